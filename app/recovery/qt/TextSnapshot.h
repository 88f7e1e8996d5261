// A copy of a document's raw text, kept in pieces between copies and brought up to date a slice
// at a time from the event loop, so that keeping a copy of a large page never holds up typing.
// An edit marks only the pieces it touches; the next copy takes those again and keeps the rest.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QTextDocument;

namespace scrivlet {

class TextSnapshot : public QObject {
    Q_OBJECT
public:
    explicit TextSnapshot(qsizetype sliceChars = qsizetype{128} * 1024);

    // Brings the copy of a document with a layout (only such a document reports its changes),
    // as a pane's is, up to date; `done` gets it in pieces that joined are RecordText of
    // QTextDocument::toRawText at that moment, or null when the document went away first. A
    // copy in progress is dropped.
    using DoneFn = std::function<void(const QList<QByteArray>* pieces)>;
    void Start(QTextDocument* document, DoneFn done);
    // Stops a copy in progress; the pieces already taken stay for the next one.
    void Cancel();
    // Stops, and lets go of the pieces too.
    void Reset();
    bool Running() const { return FRunning; }
    // Characters copied since the last Reset: how much of the document a copy had to read.
    qint64 CharsCopied() const { return FCopied; }

private:
    struct Piece {
        int Start = 0;  // document position
        int Length = 0; // characters, block separators counted as the document counts them
        QByteArray Bytes;
        bool Dirty = true;
    };
    void Follow(QTextDocument* document);
    void DocumentChanged(int position, int removed, int added);
    void Step(unsigned run);
    void Finish();

    qsizetype FSlice;
    QPointer<QTextDocument> FDocument;
    DoneFn FDone;
    QMetaObject::Connection FWatch;
    std::vector<Piece> FPieces; // in order, covering the document without gaps
    qint64 FTotal = 0;
    int FResume = 0; // document position where the last slice ended
    qint64 FCopied = 0;
    bool FRunning = false;
    unsigned FRun = 0; // a step queued for an earlier copy does nothing
};

} // namespace scrivlet
