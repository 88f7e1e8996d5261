// Between pane text and Windows-1252 bytes: the vector paths must give what a plain loop over
// the characters gives, for random texts and for bytes that come in pieces.
#include "ColMemo/qt/TColorMemo.h"
#include "app/panes/qt/PaneCodec.h"
#include "app/panes/qt/PaneText.h"
#include "text/Windows1252.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <random>

namespace scrivlet {
namespace {

// One character at a time.
std::string ReferenceBytes(const QString& text) {
    // The expected value for BytesFromPane. CR, LF, CR LF and the two Unicode separators each give
    // one CR LF; everything else goes through AppendAsWin1252 by code point.
    std::string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == '\r' || u == '\n' || u == 0x2028 || u == 0x2029) {
            // Takes CR LF as one break, so "a\r\nb" has one, whereas "\n\r" has two.
            if (u == '\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += "\r\n";
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            // The two halves of a pair are joined and passed on as one character. A half without
            // its partner falls to the last branch and is passed on as it is.
            AppendAsWin1252(out, QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else {
            AppendAsWin1252(out, u);
        }
    }
    return out;
}

QString ReferencePane(const std::string& bytes) {
    // The expected value for reading bytes: a line break of any of the three kinds becomes one LF,
    // and other bytes go through the Windows-1252 table.
    QString out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // b keeps the CR while the index moves on to the LF, so the line below adds a single LF
        // for the two bytes.
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        out += b == '\r' ? QChar(u'\n') : QChar(Win1252ToUnicode(b));
    }
    return out;
}

TEST(PaneCodec, BytesFromPaneMatchesACharacterLoop) {
    // The last two units are the halves of one emoji. They are drawn separately, so unpaired
    // halves turn up as well as whole pairs.
    const std::u16string alphabet =
        u"ab .\r\n\u2029\u2028\u00e9\u00a0\u20ac\u0081\u4e2d\xD83D\xDE00";
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        // One character in density comes from the alphabet, the others are x. At 1 every character
        // is drawn from it; at 12 there are long plain runs with a rare special character, which
        // lets it fall anywhere in a block handled at once.
        const unsigned density = 1 + rng() % 12;
        for (int k = rng() % 70; k > 0; --k)
            text += QChar(rng() % density ? u'x' : alphabet[rng() % alphabet.size()]);
        ASSERT_EQ(BytesFromPane(text), ReferenceBytes(text)) << text.toStdString();
    }
}

TEST(PaneCodec, PiecesGiveTheSameTextAsAWhole) {
    const std::string alphabet = "ab .\r\n\xE9\x80\x81\x83";
    std::mt19937 rng(12);
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        const unsigned density = 1 + rng() % 12;
        for (int k = rng() % 80; k > 0; --k)
            bytes += rng() % density ? 'x' : alphabet[rng() % alphabet.size()];
        ASSERT_EQ(PaneFromBytes(bytes), ReferencePane(bytes));
        // The same bytes in random pieces: a CR LF may be cut in two.
        PaneTextSink sink;
        for (std::size_t at = 0; at < bytes.size();) {
            // From 1 to 20 bytes, cut down to what is left, so the loop ends exactly at the end of
            // the bytes.
            const std::size_t piece = std::min<std::size_t>(1 + rng() % 20, bytes.size() - at);
            sink.Write(bytes.data() + at, piece);
            at += piece;
        }
        // "a\r" followed by "\nb" has to give "a\nb", so the sink must remember a CR at the end of
        // a piece until it sees the next one.
        ASSERT_EQ(sink.Take(), ReferencePane(bytes));
    }
}

// Texts of random characters, dense in line breaks of every kind.
QString RandomText(std::mt19937& rng) {
    const std::u16string alphabet = u"ab .\r\n\u2029\u2028\u00e9\u00a0\u20ac\xD83D\xDE00";
    QString text;
    // At most 6, so on average at least one character in six is drawn from the alphabet.
    const unsigned density = 1 + rng() % 6;
    for (int k = rng() % 60; k > 0; --k)
        text += QChar(rng() % density ? u'x' : alphabet[rng() % alphabet.size()]);
    return text;
}

TEST(PaneCodec, LineBreaksAsTheReplacementsInTurnGaveThem) {
    std::mt19937 rng(13);
    for (int round = 0; round < 3000; ++round) {
        const QString text = RandomText(rng);
        // The order matters. Separators become LF first, so "a\r" followed by U+2029 counts as one
        // CR LF. CR LF is reduced to LF before LF is widened, or it would end up as CR CR LF. A
        // lone CR stays as it is.
        QString crlf = text;
        crlf.replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
            .replace(QChar::LineSeparator, QLatin1Char('\n'))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        ASSERT_EQ(Utf8FromPane(text), crlf.toUtf8()) << text.toStdString();
        // A loaded UTF-8 file: CR LF and a lone CR become LF.
        const QByteArray file = (text + QChar(u'\u00e9')).toUtf8();
        // Decoded from the bytes and not taken from text, because an unpaired surrogate does not
        // survive toUtf8. The added accented letter makes sure that the file is more than ASCII.
        QString lf = QString::fromUtf8(file);
        lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        ASSERT_EQ(PaneFromFileBytes(file), lf) << text.toStdString();
        // The byte order mark must not show up in the text.
        ASSERT_EQ(PaneFromFileBytes("\xEF\xBB\xBF" + file), lf) << text.toStdString();
    }
}

TEST(PaneCodec, PaneTextGivesEveryBlockBreakAsCrLfOrLf) {
    std::mt19937 rng(14);
    TColorMemo pane;
    for (int round = 0; round < 300; ++round) {
        pane.setPlainText(RandomText(rng));
        // toRawText marks each block break with U+2029 and keeps U+00A0 and U+2028, which
        // toPlainText would replace by a blank and a line break.
        QString crlf = pane.document()->toRawText();
        crlf.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        ASSERT_EQ(PaneText(*pane.document()), crlf);
        ASSERT_EQ(PaneTextLf(*pane.document()),
                  QString(crlf).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        pane.selectAll();
        ASSERT_EQ(pane.SelText(), crlf);
    }
}

// The window reads a file by the rule the tool follows: the same refusals in the same words,
// and the encoding the page is written back in.
TEST(PaneCodec, FilesComeInByTheToolsRule) {
    // The length is given because the data has zero bytes in it, and a plain C string would end at
    // the first one.
    const QByteArray utf16le("\xFF\xFEh\0\xE9\0\r\0\n\0", 10);
    const QByteArray utf16be("\xFE\xFF\0h\0\xE9", 6);
    const QByteArray cyrillic("\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0 \xE4\xF0\xF3\xE3");
    struct Case {
        const char* Name;
        QByteArray Bytes;
        // The same Cyrillic bytes appear twice below: without a name they are read as Windows-1252
        // and a hint is given; with the name they are read properly and the page is written as
        // UTF-8.
        QString Encoding; // named by the user; empty: the load rule
        QString Text;
        TextEncoding Written;
        std::string Hint;
    } cases[] = {
        {"Windows-1252",
         "caf\xE9\nb",
         {},
         QString::fromUtf8("caf\u00E9\nb"),
         TextEncoding::Windows1252,
         ""},
        {"UTF-8", "caf\xC3\xA9", {}, QString::fromUtf8("caf\u00E9"), TextEncoding::Utf8, ""},
        {"UTF-16 LE", utf16le, {}, QString::fromUtf8("h\u00E9\n"), TextEncoding::Utf16LE, ""},
        {"UTF-16 BE", utf16be, {}, QString::fromUtf8("h\u00E9"), TextEncoding::Utf16BE, ""},
        {"Cyrillic by the rule",
         cyrillic,
         {},
         PaneFromBytes(cyrillic.toStdString()),
         TextEncoding::Windows1252,
         "windows-1251"},
        {"Cyrillic named", cyrillic, QStringLiteral("windows-1251"),
         QString::fromUtf8("\u041F\u0440\u0438\u0432\u0435\u0442 \u043C\u0438\u0440 "
                           "\u0434\u0440\u0443\u0433"),
         TextEncoding::Utf8, ""},
    };
    for (const Case& c : cases) {
        const PaneFile file = PaneFromFile(c.Bytes, c.Encoding);
        EXPECT_TRUE(file.Refusal.isEmpty()) << c.Name << ": " << file.Refusal.toStdString();
        EXPECT_EQ(file.Text, c.Text) << c.Name;
        EXPECT_EQ(file.Encoding, c.Written) << c.Name;
        EXPECT_EQ(file.Hint.Encoding, c.Hint) << c.Name;
    }

    // In turn: a zero byte in plain text, UTF-16 with half a unit at its end, and UTF-16 with a
    // high surrogate that no low one follows.
    const QByteArray refused[] = {QByteArray("a\0b", 3), QByteArray("\xFF\xFEh", 3),
                                  QByteArray("\xFF\xFE\0\xD8h\0", 6)};
    for (const QByteArray& bytes : refused) {
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        const std::string tool = ReadFileText(FileBytes{view, {}, {}}, {}).Refusal;
        // Two empty refusals would compare equal below and prove nothing.
        ASSERT_FALSE(tool.empty());
        EXPECT_EQ(PaneFromFile(bytes, {}).Refusal.toStdString(), tool);
    }
}

} // namespace
} // namespace scrivlet
