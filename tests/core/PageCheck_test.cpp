// Check Page: each kind of finding on a small page, a clean page, line numbers; the line map
// against the real converter; the tool's --check on the real binary.
#include "app/check/ConvertedLines.h"
#include "app/check/PageCheck.h"
#include "app/convert/MakePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace scrivlet;

namespace {

// Tests the page checker at three levels: CheckPage on small pages held in memory, ConvertedLines
// against the pages WebPageFor makes from the same source, and the built tool run through a shell
// with --check. Tests that need files on disk put them in a ScratchFolder, which removes them when
// the test body ends. The parameterised cases each expect exactly one finding, so an extra finding
// fails a case just as a missing one does. The tool tests check the exit status along with the
// printed text.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp overwrites the six X's in place, so it needs this writable string. The pointer
        // it returns points into the same buffer, and Path copies the name before the buffer goes.
        std::string pattern = (fs::temp_directory_path() / "scrivlet-check-XXXXXX").string();
        Path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { fs::remove_all(Path); }
    void Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a check reads them. Binary mode keeps CR LF as given.
        std::ofstream(fs::path(Path) / name, std::ios::binary) << bytes;
    }
    std::string Path;
};

// A page together with the one finding it must give.
struct CheckCase {
    const char* name;
    std::string page;
    FindingKind kind;
    std::size_t line;
    const char* says; // a part of the message
    std::size_t until = 0;
};

class PageCheckKinds : public ::testing::TestWithParam<CheckCase> {};

// Exactly one line long, and it names a charset so that no raw-bytes finding joins the one a case
// is about. Cases about the title or the charset bring their own head.
const std::string Head = "<html><head><meta charset=windows-1252><title>T</title></head>\r\n";

TEST_P(PageCheckKinds, FindsItOnItsLine) {
    const CheckCase& c = GetParam();
    ScratchFolder folder;
    // The folder exists and holds another name than the one MissingPicture asks for.
    folder.Write("here.gif", "GIF");
    const std::vector<Finding> found = CheckPage(c.page, folder.Path);
    // Must be an ASSERT: the checks below index found[0]. The message guards back() because that
    // is undefined on an empty vector.
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "" : found.back().Message);
    EXPECT_EQ(found[0].Kind, c.kind);
    EXPECT_EQ(found[0].Line, c.line);
    EXPECT_NE(found[0].Message.find(c.says), std::string::npos) << found[0].Message;
    EXPECT_EQ(found[0].Until, c.until);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, PageCheckKinds,
    ::testing::Values(CheckCase{"AmpersandNeverEnded", Head + "Tom & Jerry\r\nnext.\r\n",
                                FindingKind::OpenReference, 2, "never ends"},
                      CheckCase{"AmpersandEndedLater", Head + "Tom & Jerry\r\nnext;\r\n",
                                FindingKind::OpenReference, 2, "up to the next", 3},
                      CheckCase{"AmpersandAfterAReferenceBeforeAComment",
                                Head + "x &amp; y & z <!-- a; -->\r\n", FindingKind::OpenReference,
                                2, "never ends"},
                      CheckCase{"AmpersandNoReference", Head + "x\r\nTom & Jerry; ok\r\n",
                                FindingKind::OpenReference, 3, "\"& Jerry;\""},
                      CheckCase{"LessThanNeverClosed", Head + "a < b\r\nc.\r\n",
                                FindingKind::OpenTag, 2, "never ends"},
                      CheckCase{"LessThanClosedLater", Head + "a < b\r\nc\r\nd > e\r\n",
                                FindingKind::OpenTag, 2, "up to the next", 4},
                      CheckCase{"LessThanBeforeNoTagName", Head + "x\r\na < b > c\r\n",
                                FindingKind::TextAsTag, 3, "took \"< b >\" for a tag"},
                      CheckCase{"LessThanBeforeADigit", Head + "I <3 you > me\r\n",
                                FindingKind::TextAsTag, 2, "\"<3 you >\""},
                      CheckCase{"AmpersandInTitle",
                                "<html><head><meta charset=x><title>TOM & JERRY</title></head>\r\n",
                                FindingKind::MarkupInTitle, 1, "\"&\""},
                      CheckCase{"BoldNeverClosed", Head + "<b>bold\r\n<i>it</i>\r\n",
                                FindingKind::UnclosedTag, 2, "<b>"},
                      CheckCase{"ListClosedNeverOpened", Head + "<LI>x\r\n</UL>\r\n",
                                FindingKind::UnopenedTag, 3, "</ul>"},
                      CheckCase{"EmptyHref", Head + "<a href=\"\">x</a>\r\n",
                                FindingKind::EmptyLink, 2, "href is empty"},
                      CheckCase{"MissingPicture", Head + "<p>\r\n<img src=gone&#46;gif>\r\n",
                                FindingKind::MissingFile, 3, "\"gone.gif\""},
                      CheckCase{"RawBytesWithoutCharset",
                                "<html><head><title>T</title></head>\r\n\x80 5\r\n\xa9\r\n",
                                FindingKind::RawBytes, 2, "1 more lines"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageCheck, CleanPageHasNoFindings) {
    ScratchFolder folder;
    folder.Write("here.gif", "GIF");
    // Each part comes close to a finding: a picture that is there though its name holds a
    // reference, a web address with a query, a link within the page to a name it lacks, a list
    // item without an end tag, and a bare "&" and "<" inside a comment.
    const std::string page =
        Head + "<b>Tom &amp; Jerry&#46;</b> &#233;\r\n<img src=here&#46;gif alt=x>\r\n"
               "<a href=\"http://example.org/x?a=1\">web</a> <a href=#top>top</a>\r\n"
               "<ul><li>one</ul><!-- a & b < c -->\r\n";
    const std::vector<Finding> found = CheckPage(page, folder.Path);
    // The streamed message is evaluated only when the check fails, and then there is a front
    // element.
    EXPECT_TRUE(found.empty()) << found.front().Message;
}

TEST(PageCheck, UnsavedPageLooksUpNoLocalNames) {
    // An empty folder name means there is nowhere to look, so the absent picture is not reported.
    EXPECT_TRUE(CheckPage(Head + "<img src=gone.gif>\r\n", "").empty());
}

// A page opened as it is was written by hand: its findings speak of what a browser does, not
// of the converter, and a "<" a browser shows as text is no finding.
TEST(PageCheck, APageWrittenByHandIsToldInAWritersWords) {
    const std::string page = Head + "Tom & Jerry\r\n&bogus x;\r\na < b\r\nc <d\r\ne> f\r\n";
    const struct {
        PageAuthor author;
        std::vector<std::size_t> lines;
        const char* says;
    } cases[] = {
        {PageAuthor::Converter, {2, 3, 4, 5}, "copied untranslated"},
        {PageAuthor::User, {2, 3, 5}, "browser"},
    };
    for (const auto& c : cases) {
        const std::vector<Finding> found = CheckPage(page, "", c.author);
        std::vector<std::size_t> lines;
        for (const Finding& f : found) {
            lines.push_back(f.Line);
            // Asked of every finding, so a single message worded for the other author fails.
            EXPECT_NE(f.Message.find(c.says), std::string::npos) << f.Message;
            if (c.author == PageAuthor::User) {
                // The stem matches "converter" as well as "converted".
                EXPECT_EQ(f.Message.find("convert"), std::string::npos) << f.Message;
            }
        }
        // Compares the order of the findings too, not just which lines have one.
        EXPECT_EQ(lines, c.lines);
    }
}

// A text that ends with a line break has as many lines as an editor shows: a finding that
// runs to the page's end names the last of them.
TEST(ConvertedLines, NamesNoLineBeyondTheText) {
    for (const std::string source :
         {"Title\r\nTom\r\nx < y\r\nlast\r\n", "Title\r\nTom\r\nx < y\r\nlast"}) {
        SCOPED_TRACE(source);
        const std::string page = WebPageFor(source);
        const ConvertedLines map(source);
        // One more than the number of breaks, so that the piece after the last break, possibly
        // empty, is asked about as well.
        const std::size_t pageLines = std::count(page.begin(), page.end(), '\n') + 1;
        std::size_t highest = 0;
        for (std::size_t line = 1; line <= pageLines; ++line)
            highest = std::max(highest, map.SourceLine(line));
        EXPECT_EQ(highest, 4u);
    }
}

TEST(PageCheck, ConvertedPitfallsComeInLineOrder) {
    const std::string page = WebPageFor("Title\r\nTom & Jerry\r\nA.1 note\r\na < b\r\nend.");
    const std::vector<Finding> found = CheckPage(page, "");
    ASSERT_FALSE(found.empty());
    // The comparison is strict, so several findings on one line still count as sorted.
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                               [](const Finding& a, const Finding& b) { return a.Line < b.Line; }));
    EXPECT_EQ(found[0].Kind, FindingKind::OpenReference);
}

// The map must agree with the page the converter really makes: the line it names holds the
// source line's text, however the tag and reference states run.
TEST(ConvertedLines, NamesTheSourceLineOfEachPageLine) {
    // In order: plain lines, a reference that is never closed, a tag closed two lines later, a tag
    // split by a break, a reference opened inside a tag, and an empty first line.
    const std::vector<std::string> sources = {
        "one\r\ntwo\r\nthree",      "Tom & Jerry\r\nnext\r\nlast",
        "a < b\r\nc\r\nd > e\r\nf", "x &amp; y\r\n<b\r\n>z\r\nw",
        "<a&b>c\r\nd;e\r\nf",       "\r\nafter an empty first line\r\nlast",
    };
    for (const std::string& source : sources) {
        const std::string page = WebPageFor(source);
        const ConvertedLines map(source);
        std::vector<std::string> pageLines, sourceLines;
        // Splits at CR LF. For "one\r\ntwo\r\nthree", 15 bytes long, at is 0, 5 and 10; the last
        // piece ends at 15, which sets at to 17 and stops the loop. Because at may equal the size,
        // a text that ends with a break yields a final empty piece.
        for (std::size_t at = 0, eol; at <= page.size(); at = eol + 2) {
            eol = std::min(page.find("\r\n", at), page.size());
            pageLines.push_back(page.substr(at, eol - at));
        }
        for (std::size_t at = 0, eol; at <= source.size(); at = eol + 2) {
            eol = std::min(source.find("\r\n", at), source.size());
            sourceLines.push_back(source.substr(at, eol - at));
        }
        // The first line becomes the headline; every other source line stands on the page
        // line that maps to it (the converter changes none of these letters).
        for (std::size_t s = 2; s <= sourceLines.size(); ++s) {
            const std::string& text = sourceLines[s - 1];
            bool found = false;
            // The search goes on after a match, so every page line with this text must map to s. A
            // new source must therefore not repeat a line after its first: two equal lines would
            // fail here even with a correct map.
            for (std::size_t p = 1; p <= pageLines.size(); ++p) {
                if (pageLines[p - 1] == text) {
                    found = true;
                    EXPECT_EQ(map.SourceLine(p), s) << source << " / page line " << p;
                }
            }
            EXPECT_TRUE(found) << source << " / " << text;
        }
        // Both ends are pinned as well: the page's first line belongs to the first source line and
        // its last to the last.
        EXPECT_EQ(map.SourceLine(1), 1u);
        EXPECT_EQ(map.SourceLine(pageLines.size()), sourceLines.size()) << source;
    }
}

// What one run of the tool left behind. The status stays -1 unless the process exited by itself,
// which none of the expected codes 0, 1 and 2 can match.
struct ToolResult {
    int status = -1;
    std::string out;
};

ToolResult RunTool(const std::string& args) {
    ToolResult r;
    // The program's path is quoted here, but args goes to the shell as it is, so callers quote
    // their own paths. Error output is merged into the same pipe, and a test sees messages from
    // either stream.
    const std::string command = std::string("'") + SCRIVLET_CONVERT_EXE + "' " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    // Reads to the end of the pipe before it is closed, so the tool can write all its output
    // however long it is.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    // pclose returns a wait status, not the exit code. WEXITSTATUS has a meaning only after
    // WIFEXITED; a run ended by a signal becomes -1.
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CheckTool, PrintsFileAndLineOfEachPitfall) {
    ScratchFolder folder;
    folder.Write("notes.txt", "Notes\r\nfine line.\r\nTom & Jerry\r\nmore\r\na < b\r\n");
    // Present for the picture that clean.txt names, which would otherwise be a missing file.
    folder.Write("a.gif", "GIF");
    folder.Write("clean.txt", "Clean\r\n<img src=a.gif> and <b>bold</b>.\r\n");
    folder.Write("sums.txt", "Sums\r\n1 < 2\r\n3 > 2\r\n2 < 3 > 1\r\n");
    const std::string notes = folder.Path + "/notes.txt", clean = folder.Path + "/clean.txt";

    // One file with findings among several is enough for status 1.
    const ToolResult dirty = RunTool("--check '" + notes + "' '" + clean + "'");
    EXPECT_EQ(dirty.status, 1);
    EXPECT_EQ(dirty.out.rfind(notes + ":3: \"&\" starts a reference that never ends", 0), 0u)
        << dirty.out;
    EXPECT_NE(dirty.out.find(notes + ":5: \"<\" starts a tag that does not end on its line"),
              std::string::npos)
        << dirty.out;
    // A file without findings is not even named when others have some.
    EXPECT_EQ(dirty.out.find(clean), std::string::npos) << dirty.out;

    // Only the "<" whose ">" is on its own line is the new finding; the one before it keeps
    // its open-tag finding alone.
    const std::string sums = folder.Path + "/sums.txt";
    const ToolResult tags = RunTool("--check '" + sums + "'");
    EXPECT_EQ(tags.status, 1);
    // The whole output is compared, so a further finding, another order or a changed word fails.
    EXPECT_EQ(tags.out, sums +
                            ":2: \"<\" starts a tag that does not end on its line: the lines "
                            "up to the next \">\" were copied untranslated (no <P>, no "
                            "references) (through line 3)\n" +
                            sums +
                            ":4: \"<\" is followed by no tag name, yet the converter "
                            "took \"< 3 >\" for a tag: it was copied untranslated (no "
                            "references, no footnotes)\n");

    const ToolResult ok = RunTool("--check '" + clean + "'");
    EXPECT_EQ(ok.status, 0) << ok.out;
    // A clean run prints nothing at all, not even a summary.
    EXPECT_EQ(ok.out, "");
}

TEST(CheckTool, UsageErrorsAndUnreadableFiles) {
    // A wrong command line gives 2. A file that cannot be read gives 1, the same status as
    // findings, and its message tells the two apart.
    EXPECT_EQ(RunTool("--check").status, 2);
    // --check does not go together with an output file.
    EXPECT_EQ(RunTool("--check -o x.htm a.txt").status, 2);
    const ToolResult missing = RunTool("--check /nonexistent/none.txt");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("none.txt: "), std::string::npos) << missing.out;
}

} // namespace
