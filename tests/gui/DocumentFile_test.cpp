// Saving a document straight from its raw text, a piece at a time: the file must hold exactly
// the bytes of the pane's text in its encoding, across the pieces, and a write that fails on
// the way must leave the old file as it was.
#include "app/desktop/FileSizeSignal.h"
#include "app/panes/qt/DocumentFile.h"
#include "app/panes/qt/PaneCodec.h"
#include "app/panes/qt/PaneText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace scrivlet {
namespace {

// Line breaks of every kind, characters of one to four UTF-8 bytes, characters the code page
// lacks, lone surrogates and a no-break space.
QString RandomText(std::mt19937& rng, int length) {
    const std::u16string alphabet =
        u"ab .\r\n\u2029\u2028\u00e9\u00a0\u20ac\u0081\u4e2d\u0394\xD83D\xDE00";
    QString text;
    const unsigned density = 1 + rng() % 8;
    for (int k = length; k > 0; --k)
        text += QChar(rng() % density ? u'x' : alphabet[rng() % alphabet.size()]);
    return text;
}

QByteArray BytesOnDisk(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

TEST(DocumentFile, HoldsThePaneTextInItsEncoding) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("page.htm");
    std::mt19937 rng(21);
    QTextDocument document;
    const TextEncoding encodings[] = {TextEncoding::Windows1252, TextEncoding::Utf8,
                                      TextEncoding::Utf16LE, TextEncoding::Utf16BE};
    // Short texts for the rules, and texts of a few megabytes that cross the pieces the file
    // is written in.
    for (int round = 0; round < 122; ++round) {
        const int length = round < 120 ? static_cast<int>(rng() % 60) : 3 << 19;
        document.setPlainText(RandomText(rng, length));
        for (const TextEncoding encoding : encodings) {
            ASSERT_EQ(WriteDocumentFile(path, document, encoding), QString());
            ASSERT_EQ(BytesOnDisk(path), FileBytesFromPane(PaneText(document), encoding))
                << "round " << round << ", encoding " << static_cast<int>(encoding);
        }
    }
}

TEST(DocumentFile, FailedWriteOnTheWayKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("page.htm");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old content");
    }
    std::mt19937 rng(22);
    QTextDocument document;
    document.setPlainText(RandomText(rng, 3 << 20));
    // A full disk, stood in for by a file-size limit below the first piece.
    IgnoreFileSizeSignal();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 4096;
    for (const TextEncoding encoding : {TextEncoding::Windows1252, TextEncoding::Utf8}) {
        setrlimit(RLIMIT_FSIZE, &tiny);
        const QString reason = WriteDocumentFile(path, document, encoding);
        setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_TRUE(reason.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << reason.toStdString();
        EXPECT_EQ(BytesOnDisk(path), "old content");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"page.htm"});
    }
}

} // namespace
} // namespace scrivlet
