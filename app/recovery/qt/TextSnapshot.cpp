// Slices end at block boundaries; a block longer than a slice is copied whole.
#include "app/recovery/qt/TextSnapshot.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace scrivlet {

TextSnapshot::TextSnapshot(qsizetype sliceChars) : FSlice(std::max<qsizetype>(sliceChars, 1)) {}

void TextSnapshot::Start(QTextDocument* document, DoneFn done) {
    Cancel();
    // One allocation up front: growing a large buffer as it fills would copy it in one slice.
    const qsizetype expected = document->characterCount();
    if (FBuffer.capacity() < expected)
        FBuffer.reserve(expected + expected / 64);
    FDocument = document;
    FDone = std::move(done);
    FRunning = true;
    FWatch =
        connect(document, &QTextDocument::contentsChange, this, [this](int position, int, int) {
            if (position < FNext) {
                FBuffer.resize(0);
                FNext = 0;
            }
        });
    Step(FRun);
}

void TextSnapshot::Cancel() {
    disconnect(FWatch);
    ++FRun;
    FRunning = false;
    FDone = nullptr;
    FDocument.clear();
    FBuffer.resize(0);
    FNext = 0;
}

void TextSnapshot::Step(unsigned run) {
    if (!FRunning || run != FRun)
        return;
    if (!FDocument) {
        const DoneFn done = std::move(FDone);
        Cancel();
        done(nullptr);
        return;
    }
    const qsizetype stop = FBuffer.size() + FSlice;
    QTextBlock block = FDocument->findBlock(FNext);
    while (block.isValid() && FBuffer.size() < stop) {
        FBuffer += block.text();
        const QTextBlock next = block.next();
        if (next.isValid())
            FBuffer += QChar::ParagraphSeparator;
        FNext = block.position() + block.length();
        block = next;
    }
    if (block.isValid()) {
        // Queued behind the events already waiting, keystrokes among them.
        QTimer::singleShot(0, this, [this, run] { Step(run); });
        return;
    }
    disconnect(FWatch);
    ++FRun;
    FRunning = false;
    FDocument.clear();
    FNext = 0;
    const DoneFn done = std::move(FDone);
    FDone = nullptr;
    // The buffer stays: once the receiver has let go of its share, the next copy reuses it.
    done(&FBuffer);
}

} // namespace scrivlet
