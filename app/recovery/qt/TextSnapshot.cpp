// A piece is taken again only when an edit reached it; a piece ends at a block boundary or where
// the next piece begins, so that an edit never changes a piece it does not touch.
#include "app/recovery/qt/TextSnapshot.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

namespace scrivlet {

TextSnapshot::TextSnapshot(qsizetype sliceChars) : FSlice(std::max<qsizetype>(sliceChars, 1)) {}

void TextSnapshot::Follow(QTextDocument* document) {
    if (FDocument == document && !FPieces.empty())
        return;
    disconnect(FWatch);
    FDocument = document;
    FPieces.assign(1, Piece{0, document->characterCount(), {}, true});
    FTotal = document->characterCount();
    FResume = 0;
    FWatch =
        connect(document, &QTextDocument::contentsChange, this, &TextSnapshot::DocumentChanged);
}

void TextSnapshot::DocumentChanged(int position, int removed, int added) {
    const int delta = added - removed;
    // The pieces the edit touches, a piece that ends or begins right at it included, become one.
    std::size_t first = FPieces.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < FPieces.size(); ++i) {
        Piece& p = FPieces[i];
        if (p.Start + p.Length < position)
            continue;
        if (p.Start > position + removed) {
            p.Start += delta;
            continue;
        }
        first = std::min(first, i);
        last = i;
    }
    FTotal += delta;
    if (FResume > position)
        FResume = std::max(position, FResume + delta);
    // Counts that do not add up (a whole document replaced reports its own way): all again.
    if (first == FPieces.size() || FTotal != FDocument->characterCount()) {
        FPieces.assign(1, Piece{0, FDocument->characterCount(), {}, true});
        FTotal = FDocument->characterCount();
        return;
    }
    Piece merged{FPieces[first].Start,
                 FPieces[last].Start + FPieces[last].Length - FPieces[first].Start + delta,
                 {},
                 true};
    FPieces.erase(FPieces.begin() + static_cast<std::ptrdiff_t>(first),
                  FPieces.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    if (merged.Length > 0)
        FPieces.insert(FPieces.begin() + static_cast<std::ptrdiff_t>(first), std::move(merged));
}

void TextSnapshot::Start(QTextDocument* document, DoneFn done) {
    Cancel();
    Follow(document);
    FDone = std::move(done);
    FRunning = true;
    Step(FRun);
}

void TextSnapshot::Cancel() {
    ++FRun;
    FRunning = false;
    FDone = nullptr;
}

void TextSnapshot::Reset() {
    Cancel();
    disconnect(FWatch);
    FDocument.clear();
    FPieces.clear();
    FPieces.shrink_to_fit();
    FTotal = 0;
    FCopied = 0;
}

void TextSnapshot::Step(unsigned run) {
    if (!FRunning || run != FRun)
        return;
    if (!FDocument) {
        const DoneFn done = std::move(FDone);
        Reset();
        done(nullptr);
        return;
    }
    qsizetype budget = FSlice;
    // Each slice goes on from where the last one ended, so that a piece typed in again and again
    // cannot hold the copy back from the rest of the page.
    std::size_t i = 0;
    while (i < FPieces.size() && FPieces[i].Start + FPieces[i].Length <= FResume)
        ++i;
    for (std::size_t seen = 0; seen < FPieces.size() && budget > 0; ++seen, ++i) {
        if (i >= FPieces.size())
            i = 0;
        if (!FPieces[i].Dirty)
            continue;
        Piece& p = FPieces[i];
        const int end = p.Start + p.Length;
        // Whole blocks, until the slice is full or the piece ends; a long block goes whole.
        QString text;
        int pos = p.Start;
        for (QTextBlock b = FDocument->findBlock(pos); b.isValid() && pos < end; b = b.next()) {
            const QString blockText = b.text();
            const int from = pos - b.position();
            const int upto = std::min(end - b.position(), static_cast<int>(blockText.size()) + 1);
            if (from < blockText.size())
                text += QStringView(blockText).mid(
                    from, std::min(upto, static_cast<int>(blockText.size())) - from);
            if (upto > blockText.size() && b.next().isValid())
                text += QLatin1Char('\n');
            pos = b.position() + upto;
            if (text.size() >= budget)
                break;
        }
        const int taken = std::max(pos - p.Start, 1);
        FCopied += taken;
        budget -= std::max<qsizetype>(text.size(), 1);
        if (taken < p.Length) {
            Piece rest{p.Start + taken, p.Length - taken, {}, true};
            p.Length = taken;
            p.Bytes = text.toUtf8();
            p.Dirty = false;
            FPieces.insert(FPieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
        } else {
            p.Bytes = text.toUtf8();
            p.Dirty = false;
        }
        FResume = FPieces[i].Start + FPieces[i].Length;
    }
    for (const Piece& p : FPieces) {
        if (p.Dirty) {
            // Queued behind the events already waiting, keystrokes among them.
            QTimer::singleShot(0, this, [this, run] { Step(run); });
            return;
        }
    }
    Finish();
}

void TextSnapshot::Finish() {
    ++FRun;
    FRunning = false;
    QList<QByteArray> pieces;
    pieces.reserve(static_cast<qsizetype>(FPieces.size()));
    for (const Piece& p : FPieces)
        pieces << p.Bytes;
    const DoneFn done = std::move(FDone);
    FDone = nullptr;
    done(&pieces);
}

} // namespace scrivlet
