// scrivlet-convert over many inputs, on the real binary: trees, no-clobber and update by file
// times, parallel jobs with a failure among them, and watching a tree.

#include "tests/support/TestFiles.h"
#include "tests/support/ToolPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace scrivlet;

namespace {

// Built by appending: GCC 12 warns falsely on "literal" + std::to_string.
std::string Numbered(const char* prefix, int i, const char* suffix = "") {
    std::string name = prefix;
    name += std::to_string(i);
    name += suffix;
    return name;
}

struct Finished {
    int status = -1;
    std::string err;
};

// Starts the tool with standard error into a file; Wait collects it.
class Tool {
public:
    Tool(const std::vector<std::string>& args, const fs::path& errFile) : errFile(errFile) {
        std::vector<std::string> words{SCRIVLET_CONVERT_EXE};
        words.insert(words.end(), args.begin(), args.end());
        pid = ::fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (std::string& w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            const int in = ::open("/dev/null", O_RDONLY);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            ::dup2(in, 0);
            ::dup2(err, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    Finished Wait() {
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), Slurp(errFile)};
    }
    // Ends it with SIGKILL (status 137) when it has not ended within Limit.
    Finished WaitAtMost(std::chrono::milliseconds limit) {
        int raw = 0;
        for (auto until = std::chrono::steady_clock::now() + limit;
             ::waitpid(pid, &raw, WNOHANG) == 0; std::this_thread::sleep_for(10ms)) {
            if (std::chrono::steady_clock::now() > until)
                ::kill(pid, SIGKILL);
        }
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), Slurp(errFile)};
    }
    pid_t pid;

private:
    fs::path errFile;
};

// Every line of standard error is one whole message.
void CheckLines(const std::string& err) {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with("scrivlet-convert: ") &&
                    line.find("scrivlet-convert: ", 1) == std::string::npos)
            << line;
}

class ConvertToolBatch : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("scrivlet-batch-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    Finished Convert(const std::vector<std::string>& args) {
        return Tool(args, dir / "stderr").Wait();
    }
    fs::path dir;
};

// A tree with sub-folders, files of other kinds, a link to a folder, a clash between two texts
// of one stem, and the out folder inside the tree.
TEST_F(ConvertToolBatch, Tree) {
    const fs::path src = dir / "src";
    Put(src / "top.txt", "Top\nline.1 here");
    Put(src / "a" / "b" / "deep.LOG", "Deep");
    Put(src / "a" / "notes.md", "Markdown");
    Put(src / "a" / "picture.png", "not text");
    Put(src / "x.txt", "first x");
    Put(src / "x.ini", "second x");
    fs::create_directory_symlink("a", src / "link");

    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::vector<std::pair<std::string, std::string>> pages; // page, text it is made of
        std::vector<std::string> absent;
        std::string summary;
    };
    const Case cases[] = {
        {"default kinds",
         {},
         {{"top.htm", "Top\nline.1 here"}, {"a/b/deep.htm", "Deep"}, {"x.htm", "second x"}},
         {"a/notes.htm", "a/picture.htm", "link", "pages"},
         "3 converted, 3 skipped, 1 failed"},
        {"pages as .html",
         {"--ext", "html"},
         {{"top.html", "Top\nline.1 here"}, {"a/b/deep.html", "Deep"}},
         {"top.htm"},
         "3 converted, 3 skipped, 1 failed"},
        {"chosen kinds",
         {"--ext-in", "md,TXT"},
         {{"top.htm", "Top\nline.1 here"}, {"a/notes.htm", "Markdown"}, {"x.htm", "first x"}},
         {"a/b/deep.htm"},
         "3 converted, 4 skipped, 0 failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(src / "pages");
        std::vector<std::string> args{"-r", "-v", "--out-dir", (src / "pages").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(src.string());
        const Finished r = Convert(args);
        CheckLines(r.err);
        EXPECT_EQ(r.status, c.summary.ends_with(" 0 failed") ? 0 : 1) << r.err;
        EXPECT_NE(r.err.find(c.summary), std::string::npos) << r.err;
        for (const auto& [page, text] : c.pages)
            EXPECT_EQ(Slurp(src / "pages" / page), PageOf(text)) << page;
        for (const std::string& page : c.absent)
            EXPECT_FALSE(fs::exists(src / "pages" / page)) << page;
        EXPECT_NE(r.err.find("picture.png: passed over"), std::string::npos);
    }
    // x.ini and x.txt meet at one page: the later one in name order is refused.
    const Finished r = Convert({"-r", "--out-dir", (dir / "out").string(), src.string()});
    EXPECT_NE(r.err.find((src / "x.txt").string() + ": its page " +
                         (dir / "out" / "x.htm").string() + " would replace the page of " +
                         (src / "x.ini").string()),
              std::string::npos)
        << r.err;
    // A page never lands on its input: the tree converted into itself with pages as inputs is
    // a usage error, and nothing is written.
    Put(src / "same.htm", "I am an input");
    const Finished onto =
        Convert({"-r", "--ext-in", "htm,txt", "--out-dir", src.string(), src.string()});
    EXPECT_EQ(onto.status, 2);
    // The first such text in the walk is named (pages of the cases above are texts now too).
    EXPECT_NE(onto.err.find(".htm would overwrite the file itself"), std::string::npos) << onto.err;
    EXPECT_EQ(Slurp(src / "same.htm"), "I am an input");
    EXPECT_FALSE(fs::exists(src / "top.htm"));
}

// -n keeps every page there is; -u remakes a page only when it is older than its text.
TEST_F(ConvertToolBatch, NoClobberAndUpdateByFileTimes) {
    const auto now = fs::file_time_type::clock::now();
    struct Case {
        const char* option;
        bool pageOlder;
        bool remade;
    };
    const Case cases[] = {
        {"-n", true, false},  {"-n", false, false},          {"-u", true, true},
        {"-u", false, false}, {"--no-clobber", true, false}, {"--update", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.pageOlder ? " page older" : " page newer"));
        Put(dir / "in" / "t.txt", "text");
        Put(dir / "out" / "t.htm", "old page");
        fs::last_write_time(dir / "in" / "t.txt", now - 1h);
        fs::last_write_time(dir / "out" / "t.htm", c.pageOlder ? now - 2h : now);
        Put(dir / "in" / "new.txt", "no page yet");
        fs::remove(dir / "out" / "new.htm");
        const Finished r =
            Convert({c.option, "-r", "--out-dir", (dir / "out").string(), (dir / "in").string()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Slurp(dir / "out" / "t.htm"), c.remade ? PageOf("text") : "old page");
        EXPECT_EQ(Slurp(dir / "out" / "new.htm"), PageOf("no page yet"));
    }
    // The same with -o for one file.
    Put(dir / "one.txt", "one");
    Put(dir / "one.htm", "kept");
    EXPECT_EQ(Convert({"-n", (dir / "one.txt").string(), "-o", (dir / "one.htm").string()}).status,
              0);
    EXPECT_EQ(Slurp(dir / "one.htm"), "kept");
}

// Many conversions at once: one failing input in the middle, every other page made, every
// message a line of its own.
TEST_F(ConvertToolBatch, ParallelJobsWithFailures) {
    std::vector<std::string> args{"-j", "4", "-v", "--out-dir", (dir / "out").string()};
    fs::create_directories(dir / "out");
    constexpr int Inputs = 200;
    for (int i = 0; i < Inputs; ++i) {
        const fs::path input = dir / Numbered("f", i, ".txt");
        // Every tenth one empty, one in the middle missing: each is reported.
        if (i != Inputs / 2)
            Put(input, i % 10 == 5 ? "" : Numbered("Text ", i));
        args.push_back(input.string());
    }
    const Finished r = Convert(args);
    EXPECT_EQ(r.status, 1);
    CheckLines(r.err);
    EXPECT_NE(r.err.find("f100.txt: No such file or directory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("179 converted, 0 skipped, 21 failed"), std::string::npos) << r.err;
    for (int i = 0; i < Inputs; ++i) {
        if (i != Inputs / 2 && i % 10 != 5) {
            EXPECT_EQ(Slurp(dir / "out" / Numbered("f", i, ".htm")), PageOf(Numbered("Text ", i)));
        }
    }
}

// Waits until Page holds the page of Text; the bound only keeps a failure from hanging.
bool PageArrives(const fs::path& page, const std::string& text) {
    for (auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
        if (Slurp(page) == PageOf(text))
            return true;
    }
    return false;
}

TEST_F(ConvertToolBatch, WatchTree) {
    const fs::path src = dir / "src", out = dir / "out";
    Put(src / "first.txt", "first");
    Tool tool({"-w", "-r", "--out-dir", out.string(), src.string()}, dir / "stderr");
    ASSERT_TRUE(PageArrives(out / "first.htm", "first"));
    std::this_thread::sleep_for(100ms); // the watches are set after the first pass

    // A text written and closed; one renamed into the tree; a new sub-folder with a text.
    Put(src / "first.txt", "first, again");
    EXPECT_TRUE(PageArrives(out / "first.htm", "first, again"));
    Put(dir / "outside.txt", "moved in");
    fs::rename(dir / "outside.txt", src / "moved.txt");
    EXPECT_TRUE(PageArrives(out / "moved.htm", "moved in"));
    fs::create_directories(src / "new" / "deeper");
    std::this_thread::sleep_for(100ms);
    Put(src / "new" / "deeper" / "late.txt", "in a new folder");
    EXPECT_TRUE(PageArrives(out / "new" / "deeper" / "late.htm", "in a new folder"));
    // Other kinds stay where they are.
    Put(src / "picture.png", "png");
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(fs::exists(out / "picture.htm"));

    ::kill(tool.pid, SIGINT);
    const Finished r = tool.Wait();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const auto& e : fs::recursive_directory_iterator(dir))
        EXPECT_FALSE(e.path().filename().string().starts_with(".scrivlet-")) << e.path();
}

// The watch's event queue overflows while the tool is stopped: the writes and the folder made
// after the queue filled are never reported, so only looking through the tree again finds them.
// Pages newer than their texts stay as they are, and with -n every page that exists.
TEST_F(ConvertToolBatch, WatchAfterQueueOverflow) {
    long limit = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    if (limit <= 0 || limit > 1'000'000)
        GTEST_SKIP() << "inotify queue limit " << limit;
    struct Case {
        std::string option; // beside -w -v -r
        bool remade;        // a.htm, whose text changed
        const char* summary;
    };
    for (const Case& c : {Case{"", true, "again, 2 texts converted"},
                          Case{"-n", false, "again, 1 text converted"}}) {
        SCOPED_TRACE(c.option);
        const fs::path src = dir / ("src" + c.option), out = dir / ("out" + c.option);
        Put(src / "a.txt", "a");
        Put(src / "sub" / "b.txt", "b");
        std::vector<std::string> args{"-w", "-v", "-r", "--out-dir", out.string(), src.string()};
        if (!c.option.empty())
            args.push_back(c.option);
        Tool tool(args, dir / "stderr");
        ASSERT_TRUE(PageArrives(out / "a.htm", "a"));
        ASSERT_TRUE(PageArrives(out / "sub" / "b.htm", "b"));
        std::this_thread::sleep_for(100ms); // the watches are set after the first pass
        Put(out / "sub" / "b.htm", "newer than its text");

        ASSERT_EQ(::kill(tool.pid, SIGSTOP), 0);
        // Two names in turn, so that no event is merged with the one before it.
        for (long i = 0; i <= limit; ++i) {
            const fs::path noise = src / (i % 2 ? "noise1.bin" : "noise2.bin");
            ::close(::open(noise.c_str(), O_WRONLY | O_CREAT, 0666));
        }
        Put(src / "a.txt", "a, again");
        Put(src / "new" / "deeper" / "c.txt", "c in a new folder");
        ASSERT_EQ(::kill(tool.pid, SIGCONT), 0);

        EXPECT_TRUE(PageArrives(out / "new" / "deeper" / "c.htm", "c in a new folder"));
        // The new folder is watched from then on.
        Put(src / "new" / "deeper" / "d.txt", "d");
        EXPECT_TRUE(PageArrives(out / "new" / "deeper" / "d.htm", "d"));
        EXPECT_EQ(Slurp(out / "a.htm"), PageOf(c.remade ? "a, again" : "a"));
        EXPECT_EQ(Slurp(out / "sub" / "b.htm"), "newer than its text");

        ::kill(tool.pid, SIGINT);
        const Finished r = tool.Wait();
        EXPECT_EQ(r.status, 0) << r.err;
        CheckLines(r.err);
        EXPECT_NE(r.err.find("too many changes at once: the watched folders were looked through " +
                             std::string(c.summary)),
                  std::string::npos)
            << r.err;
    }
}

bool OnExt4(const fs::path& folder) {
    struct statfs fs {};
    return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == 0xEF53;
}

// Saved the way editors save: a new file renamed over the text, which frees the text's inode
// for the next new file.
void SaveByRename(const fs::path& text, const std::string& bytes) {
    const fs::path temp = text.parent_path() / (".save-" + text.filename().string() + ".tmp");
    Put(temp, bytes);
    fs::rename(temp, text);
}

// Watching while the tree, its root and the out folder change under it; each case on a fresh
// tree (src/a.txt, src/b.txt, src/sub/c.txt), ended with one SIGTERM that must end it at once.
TEST_F(ConvertToolBatch, WatchFaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& src, const fs::path& out)> change;
        // Words that must not be on standard error.
        std::vector<std::string> notSaid;
    };
    const fs::path src = dir / "src", out = dir / "out";
    const Case cases[] = {
        {"inode reuse on ext4",
         [&](const fs::path&, const fs::path&) {
             for (int i = 0; i < 200; ++i)
                 SaveByRename(src / (i % 2 ? "b.txt" : "a.txt"), Numbered("save ", i));
             EXPECT_TRUE(PageArrives(out / "a.htm", "save 198"));
             EXPECT_TRUE(PageArrives(out / "b.htm", "save 199"));
         },
         {"would replace", "would overwrite"}},
        {"out folder removed",
         [&](const fs::path&, const fs::path&) {
             fs::remove_all(out);
             Put(src / "sub" / "c.txt", "c, again");
             EXPECT_TRUE(PageArrives(out / "sub" / "c.htm", "c, again"));
         },
         {}},
        {"folder moved out of the tree",
         [&](const fs::path&, const fs::path&) {
             fs::rename(src / "sub", dir / "away");
             std::this_thread::sleep_for(100ms);
             Put(dir / "away" / "c.txt", "written outside");
             Put(src / "a.txt", "a, after");
             EXPECT_TRUE(PageArrives(out / "a.htm", "a, after"));
             EXPECT_EQ(Slurp(out / "sub" / "c.htm"), PageOf("c"));
         },
         {"c.txt"}},
        {"root removed and made again",
         [&](const fs::path&, const fs::path&) {
             fs::remove_all(src);
             std::this_thread::sleep_for(200ms);
             Put(src / "e.txt", "e in the new root");
             EXPECT_TRUE(PageArrives(out / "e.htm", "e in the new root"));
             Put(src / "e.txt", "e, again");
             EXPECT_TRUE(PageArrives(out / "e.htm", "e, again"));
         },
         {}},
        {"FIFO moved into the tree",
         [&](const fs::path&, const fs::path&) {
             ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0666), 0);
             fs::rename(dir / "pipe.txt", src / "pipe.txt");
             std::this_thread::sleep_for(100ms);
             Put(src / "b.txt", "b, after the FIFO");
             EXPECT_TRUE(PageArrives(out / "b.htm", "b, after the FIFO"));
         },
         {"pipe.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string_view(c.name).ends_with("ext4") && !OnExt4(dir)) {
            std::cout << "skipped: " << c.name << ", " << dir << " is not on ext4\n";
            continue;
        }
        fs::remove_all(src);
        fs::remove_all(out);
        fs::remove_all(dir / "away");
        Put(src / "a.txt", "a");
        Put(src / "b.txt", "b");
        Put(src / "sub" / "c.txt", "c");
        Tool tool({"-w", "-r", "--out-dir", out.string(), src.string()}, dir / "stderr");
        ASSERT_TRUE(PageArrives(out / "sub" / "c.htm", "c"));
        std::this_thread::sleep_for(100ms); // the watches are set after the first pass
        c.change(src, out);
        ::kill(tool.pid, SIGTERM);
        const Finished r = tool.WaitAtMost(5s);
        EXPECT_EQ(r.status, 0) << r.err;
        CheckLines(r.err);
        for (const std::string& word : c.notSaid)
            EXPECT_EQ(r.err.find(word), std::string::npos) << r.err;
    }
}

TEST_F(ConvertToolBatch, UsageErrors) {
    const std::vector<std::vector<std::string>> lines = {
        {"-r", "src"},             // no --out-dir
        {"-w"},                    // standard input
        {"-w", "a.txt"},           // nowhere to write
        {"-n", "-u", "a.txt"},     // one or the other
        {"--ext", "txt", "a.txt"}, // pages are htm or html
        {"-j", "0", "a.txt"},
        {"--jobs=x", "a.txt"},                            // a count
        {"--ext-in", ",", "-r", "--out-dir", "o", "src"}, // no extension
    };
    for (const auto& line : lines) {
        const Finished r = Convert(line);
        EXPECT_EQ(r.status, 2) << line.front();
        CheckLines(r.err);
    }
}

} // namespace
