// The command-line tool's contract: output bytes, standard input, files, exit codes.
#include "app/convert/MakePage.h"
#include "text/Utf8.h"
#include "text/Windows1252.h"

#include "tests/support/ToolPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using namespace scrivlet;

namespace {

// Runs the converter program as a child process and holds its exit status, its two output streams
// and the files it writes against pages made in-process by PageOf and WebPageFor. The fixture
// gives each test a scratch folder; a test writes its inputs there and calls Invoke, which builds
// a shell command, sends the streams to files in that folder and reads them back into a ToolRun.
// Statuses follow one scheme: 0 for success, 1 for input or output that fails, 2 for a wrong
// command line. ShownText reduces a page to its characters, so pages spelled with different bytes
// can still be compared.
struct ToolRun {
    // Stays -1 unless the command exited normally, so it equals none of the statuses 0, 1 and 2
    // that the tests expect.
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, just as an empty file does. A test that
// needs a file to be absent must ask fs::exists.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are on file before a
// child process is started to read them. Earlier content is truncated.
void WriteFile(const fs::path& p, const std::string& data) {
    std::ofstream(p, std::ios::binary) << data;
}

class ConvertTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel out of each other's
        // folder. What an earlier process with the same id left behind is removed before the
        // folder is made.
        dir = fs::temp_directory_path() /
              ("scrivlet-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Single quotes keep the shell from splitting a word at spaces or expanding it. The word
    // itself must hold no single quote, since that would end the quoting early.
    static void AddQuoted(std::string& cmd, const std::string& word) {
        cmd += " '";
        cmd += word;
        cmd += '\'';
    }

    // Each call overwrites the same stdout and stderr files, but their content is copied into the
    // returned ToolRun, so a test may keep several results side by side. Without stdinData the
    // child reads /dev/null and meets the end of input at once instead of waiting on the terminal.
    ToolRun Invoke(const std::vector<std::string>& args, const std::string* stdinData = nullptr) {
        const fs::path out = dir / "stdout", err = dir / "stderr", in = dir / "stdin";
        std::string cmd;
        AddQuoted(cmd, SCRIVLET_CONVERT_EXE);
        for (const std::string& a : args)
            AddQuoted(cmd, a);
        if (stdinData)
            WriteFile(in, *stdinData);
        cmd += " <";
        AddQuoted(cmd, stdinData ? in.string() : "/dev/null");
        cmd += " >";
        AddQuoted(cmd, out.string());
        cmd += " 2>";
        AddQuoted(cmd, err.string());
        ToolRun r;
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 512, and WEXITSTATUS turns it back into 2.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }

    fs::path dir;
};

TEST_F(ConvertTool, FileToStandardOutput) {
    const std::string text = "Title\nA line with caf\xE9 and a.1 note\r\n";
    WriteFile(dir / "notes.txt", text);
    const ToolRun r = Invoke({(dir / "notes.txt").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, PageOf(text));
    EXPECT_EQ(r.err, "");
}

TEST_F(ConvertTool, StandardInputWithAndWithoutDash) {
    const std::string text = "caf\xC3\xA9 in UTF-8";
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
        const ToolRun r = Invoke(args, &text);
        EXPECT_EQ(r.status, 0);
        // The expected text is given in Windows-1252: the UTF-8 pair C3 A9 must have become the
        // single byte E9.
        EXPECT_EQ(r.out, WebPageFor("caf\xE9 in UTF-8"));
    }
}

TEST_F(ConvertTool, OutputFileIsReplaced) {
    WriteFile(dir / "in.txt", "new text");
    WriteFile(dir / "page.htm", "an older, much longer page that must disappear entirely");
    const ToolRun r = Invoke({(dir / "in.txt").string(), "-o", (dir / "page.htm").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // Comparing the whole file also catches bytes of the older page left behind the end of the new
    // one.
    EXPECT_EQ(ReadFile(dir / "page.htm"), WebPageFor("new text"));
}

TEST_F(ConvertTool, OutDirConvertsTheRestWhenOneFails) {
    WriteFile(dir / "a.txt", "first");
    WriteFile(dir / "b.log", "second");
    fs::create_directories(dir / "out");
    // The missing file stands between two good ones, so b.htm can exist only if the run went on
    // after the failure. The status still reports that failure, and each page takes its input's
    // base name with .htm.
    const ToolRun r = Invoke({"--out-dir", (dir / "out").string(), (dir / "a.txt").string(),
                              (dir / "missing.txt").string(), (dir / "b.log").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(dir / "out" / "a.htm"), WebPageFor("first"));
    EXPECT_EQ(ReadFile(dir / "out" / "b.htm"), WebPageFor("second"));
    EXPECT_NE(r.err.find("missing.txt"), std::string::npos);
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos);
}

TEST_F(ConvertTool, EmptyInputWritesNothing) {
    WriteFile(dir / "empty.txt", "");
    const ToolRun r = Invoke({(dir / "empty.txt").string(), "-o", (dir / "page.htm").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No Text to Convert"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "page.htm"));
    // A pointer to an empty string is not nullptr, so Invoke redirects a real empty file here
    // rather than /dev/null.
    const std::string nothing;
    EXPECT_EQ(Invoke({}, &nothing).status, 1);
}

TEST_F(ConvertTool, FailuresAndUsage) {
    WriteFile(dir / "in.txt", "text");
    // A folder is not a readable file; an output in a missing folder cannot be written.
    const ToolRun folder = Invoke({dir.string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("Is a directory"), std::string::npos);
    const ToolRun unwritable =
        Invoke({(dir / "in.txt").string(), "-o", (dir / "no" / "such" / "p.htm").string()});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("p.htm"), std::string::npos);
    EXPECT_EQ(Invoke({"--bogus"}).status, 2);
    // Two inputs without --out-dir are a mistake in the command line, hence 2 and not the 1 of a
    // file that cannot be read.
    EXPECT_EQ(Invoke({"a", "b"}).status, 2);
    const ToolRun help = Invoke({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--out-dir"), std::string::npos);
    // With position 0, rfind can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(Invoke({"--version"}).out.rfind("scrivlet-convert ", 0), 0u);
}

} // namespace

namespace {

// The characters a page shows: numeric references decoded, the other bytes as Windows-1252.
std::u32string ShownText(const std::string& page) {
    std::u32string shown;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page.compare(i, 2, "&#") == 0) {
            const std::size_t semi = page.find(';', i);
            // For "&#8364;" at i the semicolon is at i + 6, so 4 digits are taken. With no
            // semicolon the length wraps to a huge value and substr stops at the end of the page;
            // the test of semi below then rejects the result.
            const std::string digits = page.substr(i + 2, semi - i - 2);
            if (semi != std::string::npos && !digits.empty() &&
                digits.find_first_not_of("0123456789") == std::string::npos) {
                shown += static_cast<char32_t>(std::stoul(digits));
                // The loop's own increment steps past the semicolon. A sequence that is no decimal
                // reference falls through instead, and its "&" counts as an ordinary character.
                i = semi;
                continue;
            }
        }
        // Without the cast, a byte from 0x80 up would be negative where char is signed.
        shown += Win1252ToUnicode(static_cast<unsigned char>(page[i]));
    }
    return shown;
}

TEST_F(ConvertTool, AsciiSafePagesShowTheSameText) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"signs and quotes", "Price \x80 5 \xA9 2024\r\n\x93quoted\x94 \x96 dash, caf\xE9"},
        {"title beyond ASCII", "\xC0 la carte \x85\nbody"},
        {"utf-8 beyond the code page", "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xE2\x82\xAC"},
        {"undefined bytes", "a\x81\x8D\x8F\x90\x9D z"},
        {"inside a tag", "<img alt=\"\xA9\xE9\"> &copy\xAE;"},
    };
    for (const auto& c : cases) {
        WriteFile(dir / "in.txt", c.text);
        const ToolRun plain = Invoke({(dir / "in.txt").string()});
        const ToolRun safe = Invoke({"--ascii-safe", (dir / "in.txt").string()});
        ASSERT_EQ(safe.status, 0) << c.name;
        EXPECT_TRUE(std::all_of(safe.out.begin(), safe.out.end(), [](char b) {
            return static_cast<unsigned char>(b) < 128;
        })) << c.name;
        // Byte 0x80 in one page and "&#8364;" in the other both become U+20AC here. Named
        // references are not decoded, so they have to match letter by letter.
        EXPECT_EQ(ShownText(safe.out), ShownText(plain.out)) << c.name;
    }
}

TEST_F(ConvertTool, NamedEncodingsGiveThePageOfTheirUtf8Form) {
    const struct {
        const char* encoding;
        std::string bytes, utf8;
    } cases[] = {
        {"windows-1250", "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2.\r\n\xBF\xF3\xB3w",
         "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD "
         "k\xC5\xAF\xC5\x88.\r\n\xC5\xBC\xC3\xB3\xC5\x82w"},
        {"cp1251", "\xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8.\n",
         "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 "
         "\xD0\xB5\xD1\x89\xD1\x91.\n"},
        {"ISO-8859-2", "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 @ ja\xBC\xF1.",
         "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 @ "
         "ja\xC5\xBA\xC5\x84."},
        {"koi8-r", "\xF3\xDF\xC5\xDB\xD8 caf\xC5",
         "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C caf\xD0\xB5"},
    };
    // Each text is stored twice, in the named encoding and in UTF-8, and the UTF-8 page serves as
    // the expected one. In koi8-r, for example, byte C5 is the letter that UTF-8 writes as D0 B5.
    for (const auto& c : cases) {
        WriteFile(dir / "coded.txt", c.bytes);
        WriteFile(dir / "utf8.txt", c.utf8);
        const ToolRun coded = Invoke({"--encoding", c.encoding, (dir / "coded.txt").string()});
        EXPECT_EQ(coded.status, 0) << c.encoding;
        EXPECT_EQ(coded.err, "") << c.encoding;
        EXPECT_EQ(coded.out, Invoke({(dir / "utf8.txt").string()}).out) << c.encoding;
    }
}

TEST_F(ConvertTool, NamedEncodingFailures) {
    WriteFile(dir / "in.txt", "text");
    const ToolRun unknown = Invoke({"--encoding", "no-such-code-page", (dir / "in.txt").string()});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("no-such-code-page"), std::string::npos);
    EXPECT_EQ(Invoke({"--encoding"}).status, 2);
    // 0x98 is no character of windows-1250; a multi-byte encoding cut short.
    WriteFile(dir / "bad.txt", "ok \x98 no");
    const ToolRun bad = Invoke({"--encoding", "windows-1250", (dir / "bad.txt").string()});
    EXPECT_EQ(bad.status, 1);
    // The offset counts from 0: "o", "k" and the space take 0 to 2, so the bad byte is at 3.
    EXPECT_NE(bad.err.find("0x98 at 3"), std::string::npos) << bad.err;
    WriteFile(dir / "cut.txt", "ab\xC3");
    EXPECT_EQ(Invoke({"--encoding", "UTF-8", (dir / "cut.txt").string()}).status, 1);
    // Named UTF-16 has no mark to go by; its NUL halves are no sign of a binary file.
    WriteFile(dir / "u16.txt", std::string("h\0i\0", 4));
    // The file holds 68 00 69 00. UTF-16LE puts the low byte first, which gives "h" and "i".
    const ToolRun u16 = Invoke({"--encoding", "UTF-16LE", (dir / "u16.txt").string()});
    EXPECT_EQ(u16.status, 0);
    EXPECT_EQ(u16.out, WebPageFor("hi"));
}

TEST_F(ConvertTool, HintOnStandardErrorLeavesThePage) {
    const struct {
        std::string text;
        const char* tryThis; // nullptr: no hint
    } cases[] = {
        {"\xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8 \xFD\xF2\xE8\xF5.", "--encoding windows-1251"},
        {"Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1.", "--encoding windows-1250"},
        {"Cr\xE8me br\xFBl\xE9"
         "e, c\x9Cur \xE0 l'\xE9t\xE9 \x80",
         nullptr},
    };
    for (const auto& c : cases) {
        WriteFile(dir / "in.txt", c.text);
        const ToolRun r = Invoke({(dir / "in.txt").string()});
        EXPECT_EQ(r.status, 0);
        // The hint is advice only: the page is still that of the Windows-1252 reading, even where
        // another code page is suggested.
        EXPECT_EQ(r.out, WebPageFor(c.text));
        if (c.tryThis)
            EXPECT_NE(r.err.find(c.tryThis), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err, "");
    }
}

// UTF-16 past the size read whole is decoded a piece at a time straight into Windows-1252
// with references: its page must still be that of the same text in UTF-8, its mark standing
// for the UTF-8 mark, and decoded text gets no hint (the first case reads like Russian in the
// wrong code page).
TEST_F(ConvertTool, Utf16InPiecesGivesThePageOfItsUtf8) {
    const std::u16string cases[] = {
        u"\u00D1\u00FA\u00E5\u00F8\u00FC \u00E6\u00E5 \u00E5\u00F9\u00B8 \u00FD\u00F2.",
        u"\uFEFFCaf\u00E9 \u20AC \u201Cq\u201D\r\nlone\rCR\nLF a.1 note \U0001F600 \u4E2D.1 x",
        u"<a title=\"\u4E2D&\u00E9.\">x</a> &#8364; &\u4E2D; a.\u4E2D <\u20AC> mail@\u0192.",
    };
    for (const std::u16string& c : cases) {
        std::u16string text;
        // 140 * 1024 units are 286,720 bytes, more than the 262,144 of one piece, so the text has
        // to cross a piece edge.
        while (text.size() < 140 * 1024) // past a piece of 256 KiB
            text += c + u"\n";
        std::string utf8 = "\xEF\xBB\xBF";
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t cp = text[i];
            // Joins a surrogate pair and steps over its second half: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600. The cases hold no unpaired half, so text[++i] stays inside
            // the text.
            if (cp >= 0xD800 && cp < 0xDC00)
                cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
            char seq[4];
            utf8.append(seq, WriteUtf8(seq, cp));
        }
        WriteFile(dir / "utf8.txt", utf8);
        const std::string page = Invoke({(dir / "utf8.txt").string()}).out;
        for (const bool big : {false, true}) {
            std::string wide = big ? "\xFE\xFF" : "\xFF\xFE";
            for (const char16_t u : text) {
                // U+20AC splits into 20 and AC, written in that order for big endian and as AC 20
                // for little endian.
                const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
                wide += big ? hi : lo;
                wide += big ? lo : hi;
            }
            WriteFile(dir / "wide.txt", wide);
            const ToolRun r = Invoke({(dir / "wide.txt").string()});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            // A plain truth test keeps a failure from printing two very long pages. The message
            // skips the 3 bytes of the mark and shows the start of the case instead.
            EXPECT_TRUE(r.out == page)
                << "big endian " << big << ", case starting " << utf8.substr(3, 12);
        }
    }
}

} // namespace
