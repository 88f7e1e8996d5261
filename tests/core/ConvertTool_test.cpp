// The command-line tool's contract: output bytes, standard input, files, exit codes.
#include "app/convert/MakePage.h"

#include "app/files/PaneTextOfFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;
using namespace scrivlet;

namespace {

struct ToolRun {
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& data) {
    std::ofstream(p, std::ios::binary) << data;
}

class ConvertTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("scrivlet-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static void AddQuoted(std::string& cmd, const std::string& word) {
        cmd += " '";
        cmd += word;
        cmd += '\'';
    }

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
    EXPECT_EQ(r.out, WebPageFor(FileBytesToPaneText(text)));
    EXPECT_EQ(r.err, "");
}

TEST_F(ConvertTool, StandardInputWithAndWithoutDash) {
    const std::string text = "caf\xC3\xA9 in UTF-8";
    for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"-"}}) {
        const ToolRun r = Invoke(args, &text);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, WebPageFor("caf\xE9 in UTF-8"));
    }
}

TEST_F(ConvertTool, OutputFileIsReplaced) {
    WriteFile(dir / "in.txt", "new text");
    WriteFile(dir / "page.htm", "an older, much longer page that must disappear entirely");
    const ToolRun r = Invoke({(dir / "in.txt").string(), "-o", (dir / "page.htm").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(dir / "page.htm"), WebPageFor("new text"));
}

TEST_F(ConvertTool, OutDirConvertsTheRestWhenOneFails) {
    WriteFile(dir / "a.txt", "first");
    WriteFile(dir / "b.log", "second");
    fs::create_directories(dir / "out");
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
    EXPECT_EQ(Invoke({"a", "b"}).status, 2);
    const ToolRun help = Invoke({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--out-dir"), std::string::npos);
    EXPECT_EQ(Invoke({"--version"}).out.rfind("scrivlet-convert ", 0), 0u);
}

} // namespace
