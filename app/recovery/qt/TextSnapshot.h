// A copy of a document's raw text taken a slice at a time from the event loop, so that copying
// a large page never holds up typing. A change in the part already copied starts it again;
// a change further on is picked up when the copy gets there.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTextDocument;

namespace scrivlet {

class TextSnapshot : public QObject {
    Q_OBJECT
public:
    explicit TextSnapshot(qsizetype sliceChars = qsizetype{128} * 1024);

    // Starts a copy of a document with a layout (only such a document reports its changes),
    // as a pane's is; `done` gets the whole text as QTextDocument::toRawText would give it at
    // that moment, or null when the document went away first. A copy in progress is dropped.
    using DoneFn = std::function<void(const QString* text)>;
    void Start(QTextDocument* document, DoneFn done);
    void Cancel();
    bool Running() const { return FRunning; }

private:
    void Step(unsigned run);

    qsizetype FSlice;
    QPointer<QTextDocument> FDocument;
    DoneFn FDone;
    QMetaObject::Connection FWatch;
    QString FBuffer; // kept between copies: a large page is not allocated afresh each time
    int FNext = 0;   // document position of the first block not yet copied
    bool FRunning = false;
    unsigned FRun = 0; // a step queued for an earlier copy does nothing
};

} // namespace scrivlet
