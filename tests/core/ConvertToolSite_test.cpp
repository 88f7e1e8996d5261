// --site: the order of a folder's pages, the navigation block's bytes and where it goes, and on
// the real tool: the block taken out gives the page made alone, hand-finished pages keep every
// other byte, -u touches exactly the files a new text changes, and the faults name their file.
#include "app/site/NaturalOrder.h"
#include "app/site/PagePlan.h"
#include "app/site/Site.h"
#include "app/site/SiteNavigation.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace scrivlet;

namespace {

// Checks the making of a site from its parts up to the whole tool. The first tests call the
// library for the order of names, the block's bytes and its place in a page held in memory. The
// later ones write texts into a folder of their own, run the converter as a separate program and
// read back its pages, exit status and error output. WithoutBlock shows which bytes of a page a
// run changed, and Stamps shows which files it wrote. Two tests differ: one keeps the tool running
// in watch mode, and one calls RunSite in this process with the stop flag already set.
TEST(NaturalOrder, SortsAsPeopleCount) {
    // "\xc3\xa9" is é in UTF-8: beyond ASCII, after every letter.
    const std::vector<std::string> expected = {
        "1", "9", "10", "a", "a01", "a1", "a2", "A3", "a10", "a10b", "B", "b2c", "\xc3\xa9",
    };
    std::vector<std::string> names = expected;
    // Reversing and then rotating by five starts the sort from an order that is neither right nor
    // simply backwards. std::sort may swap equal elements, so "a01" and "a1", the same number,
    // still need a fixed order between them.
    std::reverse(names.begin(), names.end());
    std::rotate(names.begin(), names.begin() + 5, names.end());
    std::sort(names.begin(), names.end(), NaturalLess);
    EXPECT_EQ(names, expected);
    // std::sort requires that no name is less than itself; without that its behaviour is
    // undefined.
    EXPECT_FALSE(NaturalLess("a1", "a1"));
}

TEST(SiteNavigation, BlockBytes) {
    struct Case {
        // Filled in the order back, index, next. An empty name leaves out its link together with
        // the separator, so a first page starts at Index and a last one ends there.
        NavigationLinks links;
        bool html5;
        std::string line;
    };
    const Case cases[] = {
        {{"", "index.htm", "b.htm"},
         false,
         "<center><b><a href=\"index.htm\">Index</a> || <a href=\"b.htm\">Next</a></b></center>"},
        {{"a.htm", "index.htm", "c.htm"},
         false,
         "<center><b><a href=\"a.htm\">Back</a> || <a href=\"index.htm\">Index</a> || "
         "<a href=\"c.htm\">Next</a></b></center>"},
        {{"b.html", "index.html", ""},
         true,
         "<nav><a href=\"b.html\">Back</a> | <a href=\"index.html\">Index</a></nav>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NavigationBlock(c.links, c.html5), "<!-- site navigation -->\r\n" + c.line +
                                                         "\r\n<!-- end of site navigation -->\r\n");
    // Works on the bytes of UTF-8, so é becomes %C3%A9, while the tilde stays. The slash is
    // encoded too: a path passed in whole would lose its separators.
    EXPECT_EQ(Href("a b/\xc3\xa9~x.htm"), "a%20b%2F%C3%A9~x.htm");
}

TEST(SiteNavigation, PlacesTheBlockAndKeepsTheRest) {
    const std::string block =
        "<!-- site navigation -->\r\nNEW\r\n<!-- end of site navigation -->\r\n";
    struct Case {
        std::string page, placed;
        Placed where;
    };
    // The closing body tag is found in any letter case, and where the words also stand in the text
    // the later one counts. A block already there is replaced where it stands, and the bytes
    // around it stay.
    const Case cases[] = {
        {"x</FONT></BODY></HTML>\r\n", "x</FONT>" + block + "</BODY></HTML>\r\n", Placed::Inserted},
        {"<p>a </body> in text</p>\r\n</Body>\r\n",
         "<p>a </body> in text</p>\r\n" + block + "</Body>\r\n", Placed::Inserted},
        {"no end", "no end" + block, Placed::AtEnd},
        {"hand <!-- site navigation -->\r\nOLD\r\n<!-- end of site navigation -->\r\n</BODY>",
         "hand " + block + "</BODY>", Placed::Replaced},
        // Without the line break after the end marker, the block ends at the marker.
        {"<!-- site navigation -->OLD<!-- end of site navigation -->tail", block + "tail",
         Placed::Replaced},
    };
    for (const Case& c : cases) {
        // A copy, because PlaceNavigation edits the string it is given and only returns which of
        // the cases applied.
        std::string page = c.page;
        EXPECT_EQ(PlaceNavigation(page, block), c.where) << c.page;
        EXPECT_EQ(page, c.placed);
    }
}

// The status is the exit code, or -1 when the command did not exit normally.
struct ToolRun {
    int status;
    std::string err;
};

// A folder of its own for each test, named after it.
fs::path FolderForThisTest() {
    // Needs a running test: current_test_info() is null outside one. The fixture's member is set
    // while gtest constructs the fixture for its test, which is early enough.
    const fs::path dir = fs::temp_directory_path() /
                         ("scrivlet-site-" + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

class ConvertToolSite : public ::testing::Test {
protected:
    ~ConvertToolSite() override {
        // The form with an error code is used because an exception leaving a destructor would end
        // the whole test program.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // Runs the tool through the shell and waits for it. Each word is put in single quotes, so
    // spaces pass through but a word must not hold a single quote itself.
    ToolRun Tool(const std::vector<std::string>& args) {
        std::string cmd = std::string("'") + SCRIVLET_CONVERT_EXE + "'";
        for (const std::string& a : args)
            cmd += " '" + a + "'";
        // With /dev/null as input, a run that reads standard input meets its end at once and does
        // not hang the test.
        cmd += " </dev/null 2>'" + (dir / "stderr").string() + "'";
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code, so the code has to be taken out of
        // it.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir / "stderr")};
    }

    // The text files, each older than any page made of it.
    void Texts(const std::vector<std::pair<std::string, std::string>>& texts) {
        for (const auto& [name, text] : texts) {
            Put(dir / "in" / name, text);
            // An hour back keeps the order of times clear: a page written in the same clock tick
            // as its text might not count as newer.
            fs::last_write_time(dir / "in" / name, fs::file_time_type::clock::now() - 1h);
        }
    }

    const fs::path dir = FolderForThisTest();
};

std::string WithoutBlock(std::string page) {
    const auto start = page.find(NavigationStart);
    const auto end = page.find(NavigationEnd, start);
    if (start == std::string::npos || end == std::string::npos)
        return "(no block) " + page;
    // The 2 is the line break after the end marker, which belongs to the block. A page lacking
    // either marker comes back with "(no block) " in front, so a comparison with the plain page
    // fails and does not pass by chance.
    return page.erase(start, end + NavigationEnd.size() + 2 - start);
}

TEST_F(ConvertToolSite, RemovingTheBlockGivesThePageMadeAlone) {
    const fs::path data = fs::path(SCRIVLET_TEST_DATA) / "pages";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().extension() == ".txt") {
            names.push_back(entry.path().stem().string());
            fs::copy_file(entry.path(), dir / (names.back() + ".txt"));
        }
    // Guards the loops below: with an empty data folder they would compare nothing and pass.
    ASSERT_GE(names.size(), 10u);
    ToolRun r = Tool({"--site", "--out-dir", (dir / "site").string(), dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& name : names)
        EXPECT_EQ(WithoutBlock(Slurp(dir / "site" / (name + ".htm"))),
                  Slurp(data / (name + ".htm")))
            << name;

    // The same with today's page form, against the page that form gives alone.
    r = Tool({"--site", "--template", "html5", "--ext", "html", "--out-dir",
              (dir / "site5").string(), dir.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& name : names) {
        // The page made alone gets an extension of its own, beside the text and outside the site
        // folder.
        const fs::path alone = dir / (name + ".alone");
        ASSERT_EQ(
            Tool({"--template", "html5", (dir / (name + ".txt")).string(), "-o", alone.string()})
                .status,
            0);
        const std::string page = Slurp(dir / "site5" / (name + ".html"));
        EXPECT_EQ(WithoutBlock(page), Slurp(alone)) << name;
        // Shows that the block has the html5 form; the comparison above removes the block and
        // cannot tell.
        EXPECT_NE(page.find("<nav>"), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(dir / "site5" / "index.html"));
}

TEST_F(ConvertToolSite, OrderLinksAndIndex) {
    Texts({{"a10.txt", "Ten & more\r\nx"},
           {"a2.txt", "Two\r\nx"},
           {"a1.txt", "One\r\nx"},
           {"sub/z.txt", "Zed\r\nx"}});
    const ToolRun r = Tool({"--site", "--out-dir", (dir / "site").string(), (dir / "in").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Skips the start marker and its line break, two bytes, and returns the text up to the next
    // line break, which is the line of links.
    const auto line = [&](const char* page) {
        const std::string p = Slurp(dir / "site" / page);
        const auto at = p.find(NavigationStart) + NavigationStart.size() + 2;
        return p.substr(at, p.find("\r\n", at) - at);
    };
    EXPECT_EQ(line("a1.htm"), "<center><b><a href=\"index.htm\">Index</a> || <a "
                              "href=\"a2.htm\">Next</a></b></center>");
    EXPECT_EQ(line("a2.htm"),
              "<center><b><a href=\"a1.htm\">Back</a> || <a "
              "href=\"index.htm\">Index</a> || <a href=\"a10.htm\">Next</a></b></center>");
    // sub has one page, so it has neither Back nor Next, and its Index is the one in its own
    // folder.
    EXPECT_EQ(line("sub/z.htm"), "<center><b><a href=\"index.htm\">Index</a></b></center>");
    const std::string index = Slurp(dir / "site" / "index.htm");
    // Folders come before pages. Pages follow in natural order, a2 before a10, under the first
    // line of their text, with & escaped.
    EXPECT_NE(index.find("<ul>\r\n<li><a href=\"sub/index.htm\">sub/</a></li>\r\n"
                         "<li><a href=\"a1.htm\">One</a></li>\r\n"
                         "<li><a href=\"a2.htm\">Two</a></li>\r\n"
                         "<li><a href=\"a10.htm\">Ten &amp; more</a></li>\r\n</ul>"),
              std::string::npos)
        << index;
    EXPECT_NE(Slurp(dir / "site" / "sub" / "index.htm").find("<a href=\"z.htm\">Zed</a>"),
              std::string::npos);
    EXPECT_NE(index.find("<title>IN</title>"), std::string::npos);
}

TEST_F(ConvertToolSite, Html5SiteIsCleanForTidy) {
    // A nonzero result means the shell found no tidy, and the test is skipped, not failed.
    if (std::system("command -v tidy >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tidy is not installed";
    Texts({{"a1.txt", "One & all\r\nme@example.org."}, {"a2.txt", "Two"}, {"sub/b.txt", "B"}});
    const fs::path out = dir / "site";
    ASSERT_EQ(
        Tool({"--site", "--template", "html5", "--out-dir", out.string(), (dir / "in").string()})
            .status,
        0);
    for (const char* page : {"a1.htm", "a2.htm", "index.htm", "sub/b.htm", "sub/index.htm"}) {
        const std::string cmd =
            "tidy -q -e '" + (out / page).string() + "' >'" + (dir / "said").string() + "' 2>&1";
        // tidy exits with 1 for warnings and 2 for errors, so 0 demands a page without either.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << page;
        EXPECT_EQ(Slurp(dir / "said"), "") << page;
    }
}

TEST_F(ConvertToolSite, TemplateTakesTheBlockWhereItAsks) {
    Texts({{"a.txt", "A"}, {"b.txt", "B"}});
    // The tags around {{navigation}} mark the spot, so the comparison below shows that the block
    // went there and not to the end of the page.
    Put(dir / "page.tpl", "<title>{{title}}</title>{{body}}<nav-here>{{navigation}}</nav-here>\n");
    ASSERT_EQ(Tool({"--site", "--template", (dir / "page.tpl").string(), "--out-dir",
                    (dir / "site").string(), (dir / "in").string()})
                  .status,
              0);
    const std::string page = Slurp(dir / "site" / "a.htm");
    EXPECT_EQ(page, "<title>A</title><h1>A</h1>\r\n<nav-here>" +
                        NavigationBlock({"", "index.htm", "b.htm"}, true) + "</nav-here>\n");
    ASSERT_EQ(Tool({"--template", (dir / "page.tpl").string(), (dir / "in" / "a.txt").string(),
                    "-o", (dir / "alone.htm").string()})
                  .status,
              0);
    // Made alone, the page has nothing in place of {{navigation}}, so taking the block out gives
    // the same bytes.
    EXPECT_EQ(WithoutBlock(page), Slurp(dir / "alone.htm"));
    // The index goes through the same template, with its list as the body and no navigation.
    EXPECT_EQ(Slurp(dir / "site" / "index.htm"),
              "<title>in</title><h1>in</h1>\r\n<ul>\r\n<li><a href=\"a.htm\">A</a></li>\r\n"
              "<li><a href=\"b.htm\">B</a></li>\r\n</ul>\r\n<nav-here></nav-here>\n");
}

// Waits until Holds is true, for at most five seconds.
bool Eventually(const std::function<bool()>& holds) {
    // 500 rounds of 10 ms make up the five seconds. The last call after the loop catches a change
    // that came during the final sleep.
    for (int i = 0; i < 500; ++i) {
        if (holds())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return holds();
}

TEST_F(ConvertToolSite, WatchKeepsTheSiteAsTextsComeAndGo) {
    Texts({{"a1.txt", "One"}, {"a2.txt", "Two"}});
    const fs::path out = dir / "site";
    // Started without a shell, so the child's process id is the tool's own and the signal below
    // reaches it. The strings must outlive argv, which only points into them.
    std::vector<std::string> words = {SCRIVLET_CONVERT_EXE, "--site",     "-w",
                                      "--out-dir",          out.string(), (dir / "in").string()};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Must stop the test if fork failed: pid would be -1, and kill with -1 signals every process
    // the user may signal.
    ASSERT_GT(pid, 0);
    const auto next = [&] { return Slurp(out / "a2.htm"); };
    // The waiting steps use EXPECT, so a failure still gets to the signal and the wait below;
    // returning early would leave the tool running.
    EXPECT_TRUE(Eventually([&] { return fs::exists(out / "index.htm"); }));
    Put(dir / "in" / "a10.txt", "Ten");
    EXPECT_TRUE(
        Eventually([&] { return next().find("href=\"a10.htm\">Next") != std::string::npos; }));
    EXPECT_TRUE(
        Eventually([&] { return Slurp(out / "index.htm").find(">Ten<") != std::string::npos; }));
    // The folder is new as well, so the watch has to take in folders made after it started.
    Put(dir / "in" / "sub" / "s.txt", "Sub");
    EXPECT_TRUE(Eventually([&] { return fs::exists(out / "sub" / "s.htm"); }));
    fs::remove(dir / "in" / "a10.txt");
    // With a10 gone, a2 is the last page again and must lose its Next link.
    EXPECT_TRUE(Eventually([&] { return next().find(">Next") == std::string::npos; }));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The tool must end on SIGTERM by exiting with 0; being killed by the signal would make
    // WIFEXITED false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Each file's inode and modification time: an atomic rewrite changes the inode.
std::map<std::string, std::pair<ino_t, long long>> Stamps(const fs::path& folder) {
    std::map<std::string, std::pair<ino_t, long long>> stamps;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat s {};
        ::stat(entry.path().c_str(), &s);
        // Seconds and nanoseconds are joined into one number, so even a small difference in time
        // shows.
        stamps[fs::relative(entry.path(), folder).string()] = {
            s.st_ino, s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec};
    }
    return stamps;
}

TEST_F(ConvertToolSite, HandFinishedPagesAndUpdateTouchExactlyWhatChanges) {
    Texts({{"a1.txt", "One"}, {"a2.txt", "Two"}, {"a10.txt", "Ten"}, {"a20.txt", "Twenty"}});
    const std::vector<std::string> site = {"--site", "-u", "--out-dir", (dir / "site").string(),
                                           (dir / "in").string()};
    ASSERT_EQ(Tool(site).status, 0);
    // A page finished by hand: it is newer than its text, whatever it holds now.
    const fs::path a2 = dir / "site" / "a2.htm";
    std::string finished = Slurp(a2);
    finished.insert(finished.find("</h5>"), " <i>by hand</i>");
    // Written after the first run and after the texts were set an hour back, so -u sees a page
    // newer than its text and does not make it again.
    Put(a2, finished);

    const auto before = Stamps(dir / "site");
    // a3.txt is set back an hour like the others, but it has no page yet, so it is still
    // converted.
    Texts({{"a3.txt", "Three"}});
    const ToolRun r = Tool(site);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto after = Stamps(dir / "site");
    std::vector<std::string> touched;
    for (const auto& [name, stamp] : after)
        if (!before.contains(name) || before.at(name) != stamp)
            touched.push_back(name);
    // a3 goes between a2 and a10: a2 gets a new Next, a10 a new Back, and the index a new entry.
    // a1 and a20 keep their neighbours and must stay untouched. The list is in the map's byte
    // order, which puts a10 before a2.
    EXPECT_EQ(touched, (std::vector<std::string>{"a10.htm", "a2.htm", "a3.htm", "index.htm"}));
    // The hand's work stays; only the block differs.
    const std::string now = Slurp(a2);
    EXPECT_EQ(WithoutBlock(now), WithoutBlock(finished));
    EXPECT_NE(now.find("<a href=\"a3.htm\">Next</a>"), std::string::npos);

    // Nothing new: nothing is touched.
    ASSERT_EQ(Tool(site).status, 0);
    EXPECT_EQ(Stamps(dir / "site"), after);
}

TEST_F(ConvertToolSite, UpdateMakesAgainWhatIsGoneOrOlder) {
    Texts({{"a1.txt", "One"}, {"a2.txt", "Two"}, {"a3.txt", "Three"}});
    const fs::path out = dir / "site";
    const std::vector<std::string> site = {"--site", "-u", "--out-dir", out.string(),
                                           (dir / "in").string()};
    ASSERT_EQ(Tool(site).status, 0);
    const std::string a2 = Slurp(out / "a2.htm");
    fs::remove(out / "a2.htm");
    // Edited since its page was made: the page is older than the text.
    Texts({{"a3.txt", "Three again"}});
    // Texts has just set a3.txt to one hour ago, so two hours ago makes its page the older of the
    // two.
    fs::last_write_time(out / "a3.htm", fs::file_time_type::clock::now() - 2h);
    ASSERT_EQ(Tool(site).status, 0);
    // The page made again equals the lost one to the byte, its navigation block included.
    EXPECT_EQ(Slurp(out / "a2.htm"), a2);
    EXPECT_NE(Slurp(out / "a3.htm").find("Three again"), std::string::npos);
}

TEST_F(ConvertToolSite, StoppedRunLeavesTheLastSiteAsItWas) {
    Texts({{"a1.txt", "One"}, {"a2.txt", "Two"}, {"a3.txt", "Three"}});
    const fs::path out = dir / "site";
    ASSERT_EQ(Tool({"--site", "--out-dir", out.string(), (dir / "in").string()}).status, 0);
    const auto before = Stamps(out);
    const std::string index = Slurp(out / "index.htm");
    Texts({{"a10.txt", "Ten"}});
    // Newer than its page, so a run that was not stopped would have work here besides the new a10.
    fs::last_write_time(dir / "in" / "a2.txt", fs::file_time_type::clock::now());

    Options o;
    // Set by hand because the plan is built without ParseOptions; Site goes together with
    // Recursive, as --site sets both.
    o.Site = o.Recursive = o.HaveOutDir = true;
    o.OutDir = out.string();
    o.Inputs = {(dir / "in").string()};
    PagePlan plan(o);
    plan.AddInputs();
    ASSERT_EQ(plan.Settle(1), "");
    SiteControl control;
    // Set before the run starts, so the result does not depend on timing.
    control.Stop = true;
    const Tally t = RunSite(plan, o, 1, &control);
    // Each of the four texts counts as stopped: a1, a2 and a3, and a10, which never had a page.
    EXPECT_EQ(control.Stopped, 4u);
    EXPECT_EQ(t.Converted + t.Failed, 0u);
    // Neither the newer text's page nor the index changed; the new text got no page.
    EXPECT_EQ(Stamps(out), before);
    EXPECT_EQ(Slurp(out / "index.htm"), index);
    EXPECT_FALSE(fs::exists(out / "a10.htm"));
}

TEST_F(ConvertToolSite, FaultsNameTheFileAndTheRestComesOut) {
    Texts({{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}, {"index.txt", "clash"}});
    const fs::path out = dir / "site";
    // A page without </BODY> that is the user's, and one that cannot be read.
    Put(out / "a.htm", "mine, no end");
    // A folder in the page's place makes b.htm fail, whoever runs the test; a file without read
    // permission would still open for root.
    fs::create_directories(out / "b.htm");
    const ToolRun r = Tool({"--site", "--out-dir", out.string(), (dir / "in").string()});
    // One fault is enough for status 1, though the other pages are still written.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("index.txt: its page " + (out / "index.htm").string() +
                         " would be the folder's index"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find((out / "a.htm").string() + ": no </BODY> in the page"), std::string::npos);
    EXPECT_NE(r.err.find((out / "b.htm").string() + ": Is a directory"), std::string::npos);
    EXPECT_TRUE(Slurp(out / "a.htm").starts_with("mine, no end<!-- site navigation -->\r\n"));
    // The page that failed is left out: its neighbours link past it.
    EXPECT_NE(Slurp(out / "c.htm").find("<a href=\"a.htm\">Back</a>"), std::string::npos);
    EXPECT_EQ(Slurp(out / "index.htm").find("b.htm"), std::string::npos);
    EXPECT_NE(Slurp(out / "index.htm").find("<a href=\"c.htm\">C</a>"), std::string::npos);
}

} // namespace
