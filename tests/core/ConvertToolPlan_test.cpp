// The tool's option reading and page plan, on the library: the accepted forms and the usage
// errors as tables, and the pages a plan gives on small trees.
#include "app/site/PagePlan.h"
#include "cli/CommandLine.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace scrivlet;

namespace {

// Feeds word lists to ParseOptions and checks the Options it fills or the start of its error text,
// then hands options read the same way to PagePlan and checks the pages it names. Every parse
// fills a fresh Parsed, so nothing carries over from one table row to the next. The plan tests
// build a small tree in a folder of their own, construct a plan, call AddInputs and then ask for
// what they check. Settle comes before the jobs are read or further pages are claimed. No page is
// converted here, so only names, refusals and folders are compared.
struct Parsed {
    bool ok = false;
    Options options;
    std::string error;
};

// Takes the words by value because argv needs writable characters. The program's name goes in
// front, so a row's first word lands at argv[1] and {"-j4", "a"} gives a count of 3.
Parsed Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "scrivlet-convert");
    // Filled only after the insert above: growing the vector can move its strings, and pointers
    // taken earlier would dangle. The pointers stay good until Parse returns, since words lives
    // that long.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    Parsed p;
    p.ok = ParseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.error);
    return p;
}

TEST(ParseOptions, AcceptedForms) {
    struct Case {
        std::vector<std::string> words;
        // A predicate for each row, so a row names just the fields it is about and leaves the
        // others unchecked.
        std::function<bool(const Options&)> holds;
    };
    const Case cases[] = {
        {{"-j4", "--out-dir", "o", "a", "b"}, [](auto& o) { return o.Jobs == 4; }},
        {{"-j", "4", "--out-dir", "o", "a", "b"}, [](auto& o) { return o.Jobs == 4; }},
        {{"--jobs=256", "--out-dir=o", "a"},
         [](auto& o) { return o.Jobs == 256 && o.OutDir == "o" && o.HaveOutDir; }},
        {{"--ext=html", "-n", "a.txt", "-o", "p"},
         [](auto& o) { return o.PageExtension == "html" && o.NoClobber && o.Output == "p"; }},
        {{"-", "-o", "p"}, [](auto& o) { return o.Inputs == std::vector<std::string>{"-"}; }},
        {{"--out-dir", "o", "--", "-o", "--check"},
         [](auto& o) { return o.Inputs.size() == 2 && !o.HaveOutput && !o.Check; }},
        {{"--ext-in", ".MD,txt", "-r", "--out-dir", "o", "src"},
         [](auto& o) {
             // The leading dot is dropped and the case is kept: ".MD,txt" gives "MD" and "txt".
             return o.TextExtensions == std::vector<std::string>{"MD", "txt"};
         }},
        {{"--check", "--encoding", "cp1251", "--ascii-safe", "-r", "--ext-in", "md", "src"},
         [](auto& o) {
             return o.Check && o.Page.Encoding == "cp1251" && o.Page.AsciiSafe && o.Recursive;
         }},
        {{"--check", "-", "a.txt"}, [](auto& o) { return o.Check && o.Inputs.size() == 2; }},
        // Help ends the reading: what follows is never looked at.
        {{"--help", "--bogus"}, [](auto& o) { return o.Help; }},
        {{"-w", "-u", "a.txt", "-o", "p"}, [](auto& o) { return o.Watch && o.Update; }},
        {{"a.txt"}, [](auto& o) { return !o.Page.Html5 && o.Page.Lang == "en"; }},
        {{"--template", "html5", "--lang=pt-BR", "a.txt"},
         [](auto& o) { return o.Page.Html5 && o.Page.Lang == "pt-BR"; }},
        {{"--check", "--template=html5", "a.txt"}, [](auto& o) { return o.Page.Html5; }},
        {{"--site", "--out-dir", "o", "src"}, [](auto& o) { return o.Site && o.Recursive; }},
        {{"--site", "-w", "--out-dir", "o", "src"}, [](auto& o) { return o.Site && o.Watch; }},
    };
    for (const Case& c : cases) {
        // Names the row when a check fails; front() and back() need a row of at least one word.
        SCOPED_TRACE(c.words.front() + " " + c.words.back());
        const Parsed p = Parse(c.words);
        // A refused row ends the whole test here, since its options mean nothing; a predicate that
        // fails below lets the later rows run.
        ASSERT_TRUE(p.ok) << p.error;
        EXPECT_TRUE(c.holds(p.options));
    }
}

TEST(ParseOptions, UsageErrors) {
    struct Case {
        std::vector<std::string> words;
        std::string error; // the start of the message
    };
    // A missing FILE is reported by what else was asked: --out-dir and --check say they need one,
    // while -w with -o takes the lack as standard input, which cannot be watched.
    const Case cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"--help=x"}, "unknown option --help=x"},
        {{"a.txt", "-o"}, "-o needs a value"},
        {{"a.txt", "-o", ""}, "-o needs a file name"},
        {{"--out-dir", "", "a.txt"}, "--out-dir needs a folder name"},
        {{"--out-dir=", "a.txt"}, "--out-dir needs a folder name"},
        {{"-j", "0", "a"}, "--jobs needs a number from 1 to 256, not 0"},
        {{"--jobs=257", "a"}, "--jobs needs a number"},
        {{"-jx", "a"}, "--jobs needs a number"},
        {{"--ext", "txt", "a"}, "--ext takes htm or html"},
        {{"--ext-in", ",", "-r", "--out-dir", "o", "s"}, "--ext-in needs extensions"},
        {{"--encoding", "no-such-code-page", "a"}, "unknown encoding no-such-code-page"},
        {{"-o", "p", "--out-dir", "o", "a"}, "-o and --out-dir cannot be used together"},
        {{"-n", "-u", "a"}, "-n and -u cannot be used together"},
        {{"-r", "src"}, "-r needs --out-dir"},
        {{"--out-dir", "o"}, "--out-dir needs at least one FILE"},
        {{"a", "b"}, "several files need --out-dir"},
        {{"-w", "-o", "p"}, "--watch cannot watch standard input"},
        {{"-w", "a"}, "--watch needs -o or --out-dir"},
        {{"--check"}, "--check needs at least one FILE"},
        {{"--check", "-o", "p", "a"}, "--check writes no page and takes no -o"},
        {{"--check", "--out-dir", "o", "a"}, "--check writes no page and takes no --out-dir"},
        {{"--check", "-w", "a"}, "--check writes no page and takes no -w"},
        {{"--check", "-j2", "a"}, "--check writes no page and takes no -j"},
        {{"--template", "no-such-template", "a"},
         "--template no-such-template: No such file or directory"},
        {{"--site", "src"}, "--site needs --out-dir"},
        {{"--check", "--site", "a"}, "--check writes no page and takes no --site"},
        {{"--template", "html5", "--lang", "en US", "a"}, "--lang needs a language tag"},
        {{"--lang", "de", "a"}, "--lang needs --template html5"},
        // Values are shown escaped, never sent to the terminal as they are.
        {{"--ext", "h\x1b[2Jm", "a"}, "--ext takes htm or html, not h\\033[2Jm"},
        {{"--x\ny"}, "unknown option --x\\ny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front());
        const Parsed p = Parse(c.words);
        EXPECT_FALSE(p.ok);
        // Only the start is compared, so a row can stop before the part of a message that does not
        // matter to it; the whole message is printed on failure.
        EXPECT_TRUE(p.error.starts_with(c.error)) << p.error;
        EXPECT_EQ(p.error.find('\x1b'), std::string::npos);
    }
}

// Gives each test a folder whose name holds the process id and the test's name, so tests run at
// the same time in separate processes do not share a tree.
class PagePlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("scrivlet-plan-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A killed run can leave its folder behind, and process ids come round again; old files
        // would turn up in the tree walk. Removing a path that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Options Read(const std::vector<std::string>& words) {
        const Parsed p = Parse(words);
        // EXPECT and not ASSERT: a fatal check returns without a value, which a function returning
        // Options cannot do.
        EXPECT_TRUE(p.ok) << p.error;
        return p.options;
    }
    fs::path dir;
};

TEST_F(PagePlanTest, PageNamesOfNamedInputs) {
    struct Case {
        std::string input, extension, page;
    };
    // The input's folders are dropped and only the last extension is replaced, so "x/y/a.b.txt"
    // gives "a.b" and then "O/a.b.htm". A dot that starts the name begins no extension, so
    // ".hidden" is kept whole.
    const Case cases[] = {
        {"a.txt", "htm", "O/a.htm"},
        {"x/y/a.b.txt", "htm", "O/a.b.htm"},
        {"noext", "html", "O/noext.html"},
        {".hidden", "htm", "O/.hidden.htm"},
        {"./.notes.txt", "htm", "O/.notes.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageNameFor("O", c.input, c.extension), c.page) << c.input;
    // A folder already ending in a slash gets no second one.
    EXPECT_EQ(PageNameFor("O/", "a.txt", "htm"), "O/a.htm");
}

// A tree with a clash, other kinds, links and its own out folder inside it.
TEST_F(PagePlanTest, TreeWalk) {
    const fs::path src = dir / "src";
    Put(src / "x.txt", "x");
    Put(src / "x.ini", "x too");
    Put(src / "a" / "b.LOG", "b");
    Put(src / "pic.png", "png");
    // The out folder lies inside the source tree, yet this text must neither become a job nor be
    // counted as passed over.
    Put(src / "out" / "old.txt", "a page folder's text is not an input");
    // A relative link target is resolved from the folder the link is in, so "a" means src/a.
    fs::create_directory_symlink("a", src / "folderlink");
    fs::create_symlink("nowhere.txt", src / "dead.txt");
    fs::create_symlink("x.txt", src / "alias.txt");
    const Options options = Read({"-r", "--out-dir", (src / "out").string(), src.string()});
    PagePlan plan(options);
    plan.AddInputs();
    EXPECT_EQ(plan.Settle(2), "");

    // Relative by name: links must stay as they are named.
    const auto inSrc = [&](const std::string& path) {
        // Cuts the source folder and the slash after it, leaving "a/b.LOG". fs::relative would
        // resolve links and turn alias.txt into x.txt.
        return path.substr(src.string().size() + 1);
    };
    std::vector<std::pair<std::string, std::string>> pages;
    for (const PageJob& job : plan.Jobs()) {
        EXPECT_FALSE(job.Named);
        // A refused job shows its message in place of a page, so one list checks both outcomes.
        pages.emplace_back(inSrc(job.Input), job.Refusal.empty() ? inSrc(job.Page) : job.Refusal);
    }
    // x.ini and x.txt both lead to x.htm. x.ini comes first in the order of the jobs and gets the
    // page, and x.txt is refused with the owner's name.
    const std::string clash = "its page " + (src / "out" / "x.htm").string() +
                              " would replace the page of " + (src / "x.ini").string();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a/b.LOG", "out/a/b.htm"},
        {"alias.txt", "out/alias.htm"},
        {"x.ini", "out/x.htm"},
        {"x.txt", clash},
    };
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(plan.PassedOver(), 3u); // the picture, the link to a folder, the dangling link
    EXPECT_EQ(plan.Unreadable(), 0u);
    // The page's subfolder exists once the plan is settled, before any page is written.
    EXPECT_TRUE(fs::is_directory(src / "out" / "a"));
}

// Records go by path: once the owner of a page is gone, the page is free for the next text,
// whatever inode either file had.
TEST_F(PagePlanTest, PageOwnerGoneFreesThePage) {
    const fs::path src = dir / "src", out = dir / "out";
    Put(src / "a.txt", "a");
    const Options options = Read({"-w", "-r", "--out-dir", out.string(), src.string()});
    PagePlan plan(options);
    plan.AddInputs();
    EXPECT_EQ(plan.Settle(1), "");
    ASSERT_EQ(plan.Jobs().size(), 1u);
    // Made after the plan was settled, so the plan meets it only through Claim.
    Put(src / "a.ini", "a again");
    const std::string page = (out / "a.htm").string();
    EXPECT_NE(plan.Claim((src / "a.ini").string(), page).Refusal, "");
    fs::remove(src / "a.txt");
    // The same call that was refused above now succeeds, because a.txt no longer exists.
    EXPECT_EQ(plan.Claim((src / "a.ini").string(), page).Refusal, "");
    // The out folder removed meanwhile is made again for the page.
    fs::remove_all(out);
    // a.ini owns the page by now, and an owner claiming its own page again is not refused.
    EXPECT_EQ(plan.Claim((src / "a.ini").string(), page).Refusal, "");
    EXPECT_TRUE(fs::is_directory(out));
}

TEST_F(PagePlanTest, NamedInputOntoItself) {
    Put(dir / "in.txt", "text");
    fs::create_symlink("in.txt", dir / "link.htm");
    Put(dir / "other.htm", "page");
    struct Case {
        std::vector<std::string> words;
        bool refused;
    };
    // Files are compared, not spellings: link.htm leads to in.txt, so the pair is refused
    // whichever of them is the input. With --out-dir the page name is worked out first: in.txt
    // becomes in.html, another file, while other.htm becomes other.htm, itself. A page that does
    // not exist yet cannot be its own input.
    const Case cases[] = {
        {{(dir / "in.txt").string(), "-o", (dir / "in.txt").string()}, true},
        {{(dir / "in.txt").string(), "-o", (dir / "link.htm").string()}, true},
        {{(dir / "link.htm").string(), "-o", (dir / "in.txt").string()}, true},
        {{"--ext", "html", "--out-dir", dir.string(), (dir / "in.txt").string()}, false},
        {{"--ext-in", "htm", "--out-dir", dir.string(), (dir / "other.htm").string()}, true},
        {{(dir / "in.txt").string(), "-o", (dir / "other.htm").string()}, false},
        {{(dir / "in.txt").string(), "-o", (dir / "missing.htm").string()}, false},
    };
    for (const Case& c : cases) {
        // words[2] needs every row to have at least three words.
        SCOPED_TRACE(c.words.back() + " " + c.words[2]);
        const Options options = Read(c.words);
        PagePlan plan(options);
        plan.AddInputs();
        const std::string message = plan.NamedOntoItself();
        EXPECT_EQ(!message.empty(), c.refused) << message;
        if (c.refused) {
            EXPECT_NE(message.find("would overwrite the file itself"), std::string::npos);
        }
    }
}

} // namespace
