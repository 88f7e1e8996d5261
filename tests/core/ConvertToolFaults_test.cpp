// scrivlet-convert under the faults a user or a script meets, on the real binary: each case
// sets the fault up, runs the tool, and checks its exit, its message and the files it leaves.

#include "tests/support/TestFiles.h"
#include "tests/support/ToolPage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <sstream>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace scrivlet;

// GCC says so with a macro, Clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The nested #if matters: a preprocessor without __has_feature could not parse the call, even
// behind a defined() test in the same condition. The constant lets the test loop pass over cases
// that limit address space.
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

namespace {

// UTF-16 of a UTF-8 text, with its byte-order mark.
std::string Utf16(const std::u16string& text, bool bigEndian) {
    // The mark is U+FEFF in the chosen byte order, so its two bytes come out as FE FF or FF FE.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        // U+20AC splits into 20 and AC, written 20 AC in big endian and AC 20 in little endian.
        // Each code unit is written by itself, so a surrogate pair takes four bytes and an
        // unpaired surrogate passes through unchanged, as the malformed cases need.
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// Lines of prose, enough for the tool to take a noticeable while over it.
std::string LongText(std::size_t bytes) {
    // The lone bytes E9 and FC are not valid UTF-8, so this text also makes the tool deal with a
    // single-byte encoding. One line is 52 bytes.
    const std::string line = "A line of the report, caf\xE9 and M\xFCller at a.1 note.\r\n";
    std::string text;
    text.reserve(bytes + line.size());
    // Whole lines only, so the result may run past the request by up to 51 bytes: 48 MiB, or
    // 50331648, becomes 967917 lines and 50331684 bytes. The reserve above covers that extra line.
    while (text.size() < bytes)
        text += line;
    return text;
}

constexpr const char* OldPage = "the old page, which must stay as it was";

// How the tool is started for one case.
struct Launch {
    // Null gives an empty input, Closed leaves the tool without descriptor 0, and Socket ends
    // after socketData. EndlessSocket is fed by a thread in RunTool for as long as the tool keeps
    // its end open.
    enum class Input { Null, File, Closed, Socket, EndlessSocket };
    explicit Launch(std::vector<std::string> a = {}, Input from = Input::Null, fs::path file = {})
        : args(std::move(a)), stdinFrom(from), stdinFile(std::move(file)) {}

    // Without the program's name, which RunTool puts in front.
    std::vector<std::string> args;
    Input stdinFrom;
    fs::path stdinFile;
    // Used with Input::File only; RunTool seeks before the fork, so the tool inherits a descriptor
    // that already stands there.
    off_t stdinOffset = 0;
    // Written whole before the tool exists to read it, so it must fit the socket's buffer or
    // RunTool would block.
    std::string socketData;
    // Also bounds the files that catch standard output and standard error, since the limit covers
    // each regular file the tool writes.
    rlim_t fileSizeLimit = RLIM_INFINITY;
    rlim_t addressSpaceLimit = RLIM_INFINITY;
    // Each thread's stack is this large (ulimit -s), so an address-space limit refuses threads.
    rlim_t stackLimit = 0;
    // Run in the case's folder rather than the test's.
    bool inCaseFolder = false;
    // Ended with SIGKILL past this many seconds; a case that ends so has failed.
    unsigned timeLimit = 0;
    // Run as an unprivileged user when the test runs as root, so permissions apply.
    bool ordinaryUser = false;
    // Keeps what the case has already put in the file "stdout", which RunTool otherwise empties.
    bool appendStdout = false;
    // Runs while the tool does, with its process id.
    std::function<void(pid_t)> meanwhile;
};

struct Outcome {
    int status = -1; // the exit status, or 128 + the signal that ended the tool
    std::string out, err;
};

// The tool as an unprivileged user can start it: the build folder may lie where only root can
// go, so a copy is made once in a folder anyone can enter.
const std::string& ToolForOrdinaryUser() {
    // A static's initializer runs once, on the first call, so later cases share the copy.
    static const std::string copy = [] {
        const fs::path folder =
            fs::temp_directory_path() / ("scrivlet-tool-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // Set explicitly because the umask may have taken bits away when the folder was created,
        // and the other user needs to enter it.
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        const fs::path tool = folder / "scrivlet-convert";
        fs::copy_file(SCRIVLET_CONVERT_EXE, tool, fs::copy_options::overwrite_existing);
        // std::atexit takes a plain function pointer, so the lambda can capture nothing and builds
        // the path again from the process id. The path must match the one above.
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fs::temp_directory_path() /
                               ("scrivlet-tool-" + std::to_string(::getpid())),
                           ignored);
        });
        return tool.string();
    }();
    return copy;
}

// Starts the tool in a child process, lets the case interfere, waits for the end and reads back
// what was written. Output goes to the files "stdout" and "stderr" in dir, so a case can check
// them by name or watch them grow while the tool runs.
Outcome RunTool(const Launch& l, const fs::path& dir) {
    // When the test itself is not root, permissions apply already and the tool runs from where it
    // was built.
    const bool asOrdinaryUser = l.ordinaryUser && ::geteuid() == 0;
    std::vector<std::string> words{asOrdinaryUser ? ToolForOrdinaryUser()
                                                  : std::string(SCRIVLET_CONVERT_EXE)};
    words.insert(words.end(), l.args.begin(), l.args.end());
    // The pointers lead into the strings of words, which must not change from here on. All of it
    // is built before the fork, since the child may not allocate memory.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    const fs::path outPath = dir / "stdout", errPath = dir / "stderr";
    // Opened here, before any change of user, so the child inherits descriptors it can write to
    // whatever its own rights.
    const int out =
        ::open(outPath.c_str(), O_WRONLY | O_CREAT | (l.appendStdout ? O_APPEND : O_TRUNC), 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int in = -1;
    // Stays at -1 without a socket, which tells the closing loop below to skip it.
    int pair[2] = {-1, -1};
    switch (l.stdinFrom) {
    case Launch::Input::Null:
        in = ::open("/dev/null", O_RDONLY);
        break;
    case Launch::Input::EndlessSocket:
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
        in = pair[1];
        break;
    case Launch::Input::File:
        in = ::open(l.stdinFile.c_str(), O_RDONLY);
        ::lseek(in, l.stdinOffset, SEEK_SET);
        break;
    // Shutting down the writing side gives the tool an end of input after the data; without it the
    // tool would wait for more.
    case Launch::Input::Socket:
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
        ::write(pair[0], l.socketData.data(), l.socketData.size());
        ::shutdown(pair[0], SHUT_WR);
        in = pair[1];
        break;
    case Launch::Input::Closed:
        break;
    }
    const bool dropRoot = asOrdinaryUser;

    const pid_t pid = ::fork();
    // Failures here leave through _exit, not exit, so the child does not run the parent's atexit
    // handlers, one of which deletes the copied tool. Statuses 126 and 127 are expected by no
    // case, so a failed start shows up as a wrong status.
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        if (in >= 0)
            ::dup2(in, 0);
        else
            ::close(0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        const rlimit noCore{0, 0}; // SIGQUIT's default would dump one
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Soft and hard limit are set alike, so an unprivileged tool cannot raise them again.
        const rlimit fsize{l.fileSizeLimit, l.fileSizeLimit};
        const rlimit as{l.addressSpaceLimit, l.addressSpaceLimit};
        ::setrlimit(RLIMIT_FSIZE, &fsize);
        ::setrlimit(RLIMIT_AS, &as);
        if (l.stackLimit != 0) {
            const rlimit stack{l.stackLimit, l.stackLimit};
            ::setrlimit(RLIMIT_STACK, &stack);
        }
        if (l.inCaseFolder && ::chdir(dir.c_str()) != 0)
            ::_exit(126);
        // The order counts: once the user ID is given up, the process no longer has the right to
        // change its groups.
        if (dropRoot &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const bool endless = l.stdinFrom == Launch::Input::EndlessSocket;
    // The parent must let go of its copy of the tool's input. If it kept the socket's far end
    // open, the feeder's send would not fail after the tool ended, and the join below would hang.
    // The feeder's own end is left open here and closed by the thread.
    for (const int fd : {out, err, in, endless ? -1 : pair[0]}) {
        if (fd >= 0)
            ::close(fd);
    }
    // Text that never ends, until the tool stops reading.
    std::thread feeder;
    if (endless) {
        feeder = std::thread([fd = pair[0]] {
            const std::string lines(1 << 16, 'y');
            // The send blocks while the buffer is full, so the feeder keeps pace with the tool.
            // MSG_NOSIGNAL turns a closed far end into an error return; a SIGPIPE would end the
            // whole test program.
            while (::send(fd, lines.data(), lines.size(), MSG_NOSIGNAL) > 0) {
            }
            ::close(fd);
        });
    }
    // Runs in this thread before any wait, so the process ID stays valid even if the tool has
    // ended: an unreaped child keeps its number. The time limit starts counting only once this
    // returns.
    if (l.meanwhile)
        l.meanwhile(pid);
    int raw = 0;
    // Polls about every 10 ms, so a limit of 10 seconds is 1000 rounds. The kill is sent once, on
    // the round that reaches the limit, and the loop goes on until waitpid has collected the
    // child. With no limit the condition stops before waitpid, and the blocking wait below does
    // the work.
    for (unsigned waited = 0; l.timeLimit != 0 && ::waitpid(pid, &raw, WNOHANG) == 0;
         ::usleep(10000)) {
        if (++waited == 100 * l.timeLimit)
            ::kill(pid, SIGKILL);
    }
    if (l.timeLimit == 0)
        ::waitpid(pid, &raw, 0);
    if (feeder.joinable())
        feeder.join();
    Outcome o;
    // A tool ended by SIGINT, signal 2, gives 130, as a shell would report it; one killed at the
    // time limit gives 137.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    o.out = Slurp(outPath);
    o.err = Slurp(errPath);
    return o;
}

// Reads a FIFO as a reader that is there before the tool opens it, until the tool has ended.
std::string ReadUntilExit(const fs::path& fifo, pid_t pid) {
    // Without O_NONBLOCK this open would wait for a writer, and the caller could not go on to
    // notice a tool that ended without opening the FIFO.
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    std::string got;
    char buffer[65536];
    // An empty read does not mean the end: it returns 0 before a writer has come and -1 while a
    // writer is silent. Only the tool's exit ends the loop, and after that one more round of
    // reading collects what was written between the last read and the exit.
    for (bool ended = false;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (ended)
            break;
        // Cleared first, because waitid with WNOHANG also returns 0 when the child still runs,
        // leaving si_pid at 0. WNOWAIT leaves the ended child to be collected by RunTool, which
        // needs its status.
        siginfo_t info{};
        ended = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid;
        ::usleep(1000);
    }
    ::close(fd);
    return got;
}

// Serves two ends: a hit during a run tells that the tool has begun to write its page, and a hit
// after the run is a leftover that fails the test. Subfolders are searched too, as some cases
// write there.
std::vector<fs::path> TemporaryFilesIn(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().filename().string().starts_with(".scrivlet-"))
            found.push_back(e.path());
    }
    return found;
}

// Waits until the tool has a temporary page beside Dir's files, then sends Sig.
std::function<void(pid_t)> SignalWhileWriting(const fs::path& dir, int sig) {
    // The paths are captured by value because the returned function runs later, inside RunTool,
    // when the arguments may be gone.
    return [dir, sig](pid_t pid) {
        // 100000 rounds of at least 100 microseconds give the tool some ten seconds or more. If no
        // temporary page turns up, no signal is sent, and the case fails on its exit status.
        for (int i = 0; i < 100000; ++i) {
            if (!TemporaryFilesIn(dir).empty()) {
                ::kill(pid, sig);
                return;
            }
            ::usleep(100);
        }
    };
}

// Waits until the tool has written part of its page to standard output, then cuts the input
// short for good.
std::function<void(pid_t)> CutShortWhileWriting(const fs::path& dir, const fs::path& input) {
    return [dir, input](pid_t) {
        for (int i = 0; i < 100000; ++i) {
            std::error_code none;
            // RunTool creates this file before it starts the tool, and this relies on it: for a
            // missing file file_size returns the largest value, which would pass as greater than
            // 0.
            if (fs::file_size(dir / "stdout", none) > 0) {
                ::truncate(input.c_str(), 1000);
                return;
            }
            ::usleep(100);
        }
    };
}

// Waits until the tool writes its page, then rewrites a byte of the input in place and sets
// its modification time back, as a careful copy tool would.
std::function<void(pid_t)> RewriteWithTimeSetBack(const fs::path& dir, const fs::path& input) {
    return [dir, input](pid_t) {
        // Taken as soon as the tool is started, before the rewrite, so that the old times can be
        // put back.
        struct stat before {};
        ::stat(input.c_str(), &before);
        for (int i = 0; i < 100000; ++i) {
            if (!TemporaryFilesIn(dir).empty()) {
                // Opened without O_TRUNC, so the size stays the same. The case's text begins with
                // "A", so writing "B" there is a real change. With the modification time restored
                // as well, neither size nor that time gives the change away; the inode's change
                // time still moves, as futimens cannot set it.
                const int fd = ::open(input.c_str(), O_WRONLY);
                ::pwrite(fd, "B", 1, 0);
                const timespec times[2] = {before.st_atim, before.st_mtim};
                ::futimens(fd, times);
                ::close(fd);
                return;
            }
            ::usleep(100);
        }
    };
}

// Checking line by line also catches a file name whose line break was printed raw, since the rest
// of the name would start a line without the prefix. Empty output passes.
void CheckMessages(const std::string& err, const std::string& name) {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with("scrivlet-convert: ")) << name << ": " << line;
}

class ConvertToolFaults : public ::testing::Test {
protected:
    void SetUp() override {
        // Process ID and test name together keep test programs running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("scrivlet-faults-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all); // the unprivileged runs write here too
    }
    void TearDown() override {
        std::error_code ignored;
        // One case leaves "ro" without write permission, and an ordinary user could not delete the
        // files in it. Where the folder does not exist, the error is ignored.
        fs::permissions(dir / "ro", fs::perms::owner_all, ignored);
        fs::remove_all(dir);
    }
    fs::path dir;
};

// One row of the table below. The functions run only when the row's turn comes: setUp before the
// tool starts, files and alsoCheck after it has ended.
struct FaultCase {
    using Files = std::function<std::map<std::string, std::string>()>;
    FaultCase(const char* n, std::function<Launch(const fs::path&)> s, int st, std::string m,
              Files f = nullptr, std::function<void(const fs::path&)> a = nullptr)
        : name(n), setUp(std::move(s)), status(st), message(std::move(m)), files(std::move(f)),
          alsoCheck(std::move(a)) {}

    // Not only a label: a name that ends in "ulimit -v" is skipped under AddressSanitizer, so
    // cases that limit address space must keep that ending.
    const char* name;
    // Fills the empty case folder and returns how to start the tool.
    std::function<Launch(const fs::path& dir)> setUp;
    int status;
    // Part of standard error; empty: standard error stays empty.
    std::string message;
    // Files (relative to the case's folder) and the bytes they must hold afterwards.
    Files files;
    std::function<void(const fs::path& dir)> alsoCheck;
};

TEST_F(ConvertToolFaults, ContractUnderFaults) {
    const std::string text = "Title\r\nA line with caf\xE9 and a.1 note\r\n";
    const std::string page = PageOf(text);
    // Covers UTF-8 lengths of one to four bytes; U+1F600 is a surrogate pair in UTF-16 and the
    // four bytes F0 9F 98 80 in UTF-8.
    const std::u16string unicode = u"Caf\u00E9 \u20AC\n\U0001F600 \u4E2D";
    const std::string unicodeUtf8 = "Caf\xC3\xA9 \xE2\x82\xAC\n\xF0\x9F\x98\x80 \xE4\xB8\xAD";
    // Large enough that the functions run meanwhile can catch the tool in the middle of its work.
    const std::string big = LongText(48u << 20);
    // Past the size read whole, so the tool reads it in pieces: a pair across the first edge.
    const std::u16string filler(256 * 1024 / 2 - 8, u'a');
    // "Title" with its line end is 7 units and the filler 131064, so the pair begins 262142 bytes
    // after the byte-order mark. Its first half fills the last two bytes of the first 256 KiB
    // counted from there, and its second half falls into the next piece. Changing the title or the
    // filler moves the pair off the edge.
    const std::u16string mappedUnicode = u"Title\r\n" + filler + u"\U0001F600 tail.";
    const std::string mappedUtf8 =
        "Title\r\n" + std::string(filler.size(), 'a') + "\xF0\x9F\x98\x80 tail.";
    // The usual setting: an input to convert and an old page at the target, so that a failed run
    // can be checked with oldKept for having left that page alone.
    const auto in = [&](const fs::path& d, const std::string& bytes) {
        Put(d / "in.txt", bytes);
        Put(d / "out.htm", OldPage);
        return Launch{{(d / "in.txt").string(), "-o", (d / "out.htm").string()}};
    };
    const auto oldKept = [] { return std::map<std::string, std::string>{{"out.htm", OldPage}}; };
    const auto pageIn = [](const std::string& file, const std::string& bytes) {
        // Captured by value, since the returned function is called long after the arguments of
        // pageIn are gone.
        return [=] { return std::map<std::string, std::string>{{file, bytes}}; };
    };
    // Filled by the FIFO case while the tool runs and read by its check afterwards, so it has to
    // live outside both functions.
    std::string fifoRead;

    // Messages that contain dir are put together here, when the table is built, so the folder's
    // path must stay the same for the whole test; the loop below empties and remakes it under the
    // same name.
    std::vector<FaultCase> cases = {
        // Not text.
        {"NUL bytes", [&](auto d) { return in(d, std::string("ab\0cd", 5)); }, 1,
         "in.txt: not a text file (it holds NUL bytes)", oldKept},
        {"UTF-16 little endian", [&](auto d) { return in(d, Utf16(unicode, false)); }, 0, "",
         pageIn("out.htm", PageOf(unicodeUtf8))},
        {"UTF-16 big endian", [&](auto d) { return in(d, Utf16(unicode, true)); }, 0, "",
         pageIn("out.htm", PageOf(unicodeUtf8))},
        {"UTF-16 of odd length", [&](auto d) { return in(d, Utf16(u"ab", false) + "c"); }, 1,
         "in.txt: not valid UTF-16 little endian (an odd number of bytes)", oldKept},
        {"UTF-16 unpaired surrogate",
         [&](auto d) {
             // The literal is split because a \x escape takes in all hex digits that follow, and
             // "b" is one. The mark takes bytes 0 and 1 and "a" bytes 2 and 3, so the surrogate is
             // at byte 4, as the message says.
             return in(d, Utf16(u"a\xD800"
                                u"b",
                                true));
         },
         1, "in.txt: not valid UTF-16 big endian (an unpaired surrogate at byte 4)", oldKept},
        {"UTF-16 holding U+0000",
         [&](auto d) { return in(d, Utf16(std::u16string(u"a\0b", 3), false)); }, 1,
         "in.txt: not a text file (its UTF-16 little endian holds U+0000 at byte 4)", oldKept},
        {"UTF-16 read in pieces", [&](auto d) { return in(d, Utf16(mappedUnicode, true)); }, 0, "",
         pageIn("out.htm", PageOf(mappedUtf8))},
        {"UTF-16 read in pieces, U+0000 in the second",
         [&](auto d) { return in(d, Utf16(mappedUnicode + std::u16string(1, 0), false)); }, 1,
         "in.txt: not a text file (its UTF-16 little endian holds U+0000 at byte " +
             std::to_string(2 + 2 * mappedUnicode.size()) + ")",
         oldKept},
        {"UTF-16 read in pieces, a pair cut off at the end",
         [&](auto d) {
             // Keeps the mark, the whole text and 2 bytes more, which is the first half of the
             // added pair. The text has 131079 units, so the cut leaves 262162 bytes and the lone
             // half is reported at byte 262160.
             return in(d, Utf16(mappedUnicode + u"\U0001F600", false)
                              .substr(0, 2 * mappedUnicode.size() + 4));
         },
         1,
         "in.txt: not valid UTF-16 little endian (an unpaired surrogate at byte " +
             std::to_string(2 + 2 * mappedUnicode.size()) + ")",
         oldKept},
        // Standard input.
        {"standard input read from where it stands",
         [&](auto d) {
             Put(d / "in.txt", "skipped first line\n" + text);
             Launch l{{"-"}, Launch::Input::File, d / "in.txt"};
             // "skipped first line" and its line feed are 19 bytes, so the tool starts at the
             // title. A tool that went back to the beginning, or opened the file anew, would
             // convert the skipped line too.
             l.stdinOffset = 19;
             return l;
         },
         0, "", pageIn("stdout", page)},
        {"standard input closed",
         [](auto) {
             return Launch{{"-"}, Launch::Input::Closed};
         },
         1, "scrivlet-convert: standard input: it is closed (Bad file descriptor)", nullptr},
        {"standard input a socket",
         [&](auto) {
             Launch l{{}, Launch::Input::Socket};
             l.socketData = text;
             return l;
         },
         0, "", pageIn("stdout", page)},
        {"standard input empty", [](auto) { return Launch{{"-"}}; }, 1,
         "scrivlet-convert: standard input: No Text to Convert", nullptr},
        {"endless device of NUL bytes", [](auto) { return Launch{{"/dev/zero"}}; }, 1,
         "scrivlet-convert: /dev/zero: not a text file (it holds NUL bytes)", nullptr},
        {"endless text",
         [](auto d) {
             return Launch{{"-o", (d / "out.htm").string()}, Launch::Input::EndlessSocket};
         },
         1, "standard input: more than 1 GiB and not at its end", nullptr},
        {"endless text under ulimit -v",
         [](auto) {
             Launch l{{}, Launch::Input::EndlessSocket};
             // 256 MiB is well below the 1 GiB at which the previous case is refused, so memory
             // runs out first.
             l.addressSpaceLimit = 256u << 20;
             return l;
         },
         1, "standard input: not enough memory to hold it", nullptr},
        // Where the page goes.
        {"symbolic link: its file replaced, the link kept",
         [&](auto d) {
             Put(d / "real.htm", OldPage);
             // The page is put in place of the link's target, and the check below wants the
             // target's own mode to survive that.
             fs::permissions(d / "real.htm", fs::perms(0640));
             fs::create_symlink("real.htm", d / "link.htm");
             Put(d / "in.txt", text);
             return Launch{{(d / "in.txt").string(), "-o", (d / "link.htm").string()}};
         },
         0, "", pageIn("real.htm", page),
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "link.htm"));
             EXPECT_EQ(fs::status(d / "real.htm").permissions(), fs::perms(0640));
         }},
        {"dangling symbolic link: its file made",
         [&](auto d) {
             fs::create_symlink("made.htm", d / "link.htm");
             Put(d / "in.txt", text);
             return Launch{{(d / "in.txt").string(), "-o", (d / "link.htm").string()}};
         },
         0, "", pageIn("made.htm", page),
         [](const fs::path& d) { EXPECT_TRUE(fs::is_symlink(d / "link.htm")); }},
        {"set-user-ID and set-group-ID not carried over",
         [&](auto d) {
             Launch l = in(d, text);
             // The set-ID bits 06000 must go while the ordinary bits 0754 stay.
             fs::permissions(d / "out.htm", fs::perms(06754));
             return l;
         },
         0, "", pageIn("out.htm", page),
         [](const fs::path& d) {
             EXPECT_EQ(fs::status(d / "out.htm").permissions(), fs::perms(0754));
         }},
        {"FIFO written through",
         [&](auto d) {
             ::mkfifo((d / "fifo").c_str(), 0666);
             Put(d / "in.txt", text);
             Launch l{{(d / "in.txt").string(), "-o", (d / "fifo").string()}};
             // The reader has to run beside the tool, because opening a FIFO for writing normally
             // waits for a reader. The folder is copied into the callback, which outlives the
             // parameter d.
             l.meanwhile = [&fifoRead, d](pid_t pid) { fifoRead = ReadUntilExit(d / "fifo", pid); };
             return l;
         },
         0, "", nullptr,
         [&](const fs::path& d) {
             EXPECT_EQ(fifoRead, page);
             EXPECT_TRUE(fs::is_fifo(d / "fifo"));
         }},
        {"device written through",
         [&](auto d) {
             Put(d / "in.txt", text);
             Launch l{{(d / "in.txt").string(), "-o", "/dev/null"}};
             l.ordinaryUser = true; // had it replaced the device, it did so in /dev
             return l;
         },
         0, "", nullptr, [](auto) { EXPECT_TRUE(fs::is_character_file("/dev/null")); }},
        {"standard output named by path",
         [&](auto d) {
             Put(d / "in.txt", text);
             // Written before RunTool opens the file for appending. The page must follow this
             // line; a tool that truncated or replaced the file would lose it.
             Put(d / "stdout", "kept\n");
             Launch l{{(d / "in.txt").string(), "-o", "/dev/stdout"}};
             l.appendStdout = true;
             l.ordinaryUser = true; // had it replaced the link, it did so in /dev
             return l;
         },
         0, "", pageIn("stdout", "kept\n" + page)},
        {"a folder as OUT",
         [&](auto d) {
             fs::create_directory(d / "folder");
             Put(d / "in.txt", text);
             return Launch{{(d / "in.txt").string(), "-o", (d / "folder").string()}};
         },
         1, "folder: Is a directory", nullptr},
        // Writing fails.
        {"ulimit -f",
         [&](auto d) {
             Launch l = in(d, big.substr(0, 1 << 20));
             // Exceeding this limit raises SIGXFSZ, whose default action ends the process. The
             // expected status 1 with a message shows that the tool gets the write error instead
             // of dying of the signal.
             l.fileSizeLimit = 4096;
             return l;
         },
         1, "out.htm: File too large", oldKept},
        {"read-only folder",
         [&](auto d) {
             fs::create_directory(d / "ro");
             Put(d / "ro" / "out.htm", OldPage);
             // The page itself is writable and only its folder is not. The tool must report that
             // it cannot create a file there, and must not fall back to writing over the old page
             // directly.
             fs::permissions(d / "ro" / "out.htm", fs::perms(0666));
             // Comes after the file is made, since an ordinary user could not create it in the
             // folder any more.
             fs::permissions(d / "ro", fs::perms(0555));
             Put(d / "in.txt", text);
             Launch l{{(d / "in.txt").string(), "-o", (d / "ro" / "out.htm").string()}};
             l.ordinaryUser = true;
             return l;
         },
         1,
         (dir / "ro" / "out.htm").string() + ": cannot create a file in the folder " +
             (dir / "ro").string() + ": Permission denied",
         pageIn("ro/out.htm", OldPage)},
        // Changed while it was read.
        {"cut short while the page goes to standard output",
         [&](auto d) {
             Put(d / "in.txt", big);
             Launch l{{(d / "in.txt").string()}};
             l.meanwhile = CutShortWhileWriting(d, d / "in.txt");
             return l;
         },
         1, "in.txt: changed while it was read", nullptr,
         [&](const fs::path& d) {
             // Part of the page is already out and cannot be taken back, so it must at least be a
             // true beginning of the full page: shorter, the same up to where it stops, and
             // without NUL bytes standing in for text that vanished.
             const std::string out = Slurp(d / "stdout");
             const std::string full = PageOf(big);
             EXPECT_EQ(out.find('\0'), std::string::npos);
             EXPECT_LT(out.size(), full.size());
             EXPECT_TRUE(full.starts_with(out));
         }},
        {"rewritten in place, its time set back",
         [&](auto d) {
             Launch l = in(d, big);
             l.meanwhile = RewriteWithTimeSetBack(d, d / "in.txt");
             return l;
         },
         1, "in.txt: changed while it was read", oldKept},
        {"a kernel file whose size is made up",
         [&](auto) { return Launch{{"/sys/kernel/mm/transparent_hugepage/enabled"}}; },
         fs::exists("/sys/kernel/mm/transparent_hugepage/enabled") ? 0 : 1, "", nullptr,
         [&](const fs::path& d) {
             const std::string text = Slurp("/sys/kernel/mm/transparent_hugepage/enabled");
             if (!text.empty()) {
                 // The page must hold the bytes a read delivers, not as many as the file's stated
                 // size promises.
                 EXPECT_EQ(Slurp(d / "stdout"), PageOf(text));
             }
         }},
        {"control characters in a name",
         [&](auto d) { return Launch{{(d / "a\nb\x1b[31m\\c.txt").string()}}; }, 1,
         "a\\nb\\033[31m\\\\c.txt: No such file or directory", nullptr},
        {"usage error", [](auto) { return Launch{{"--bogus"}}; }, 2,
         "scrivlet-convert: unknown option --bogus", nullptr},
        // Several inputs into one folder.
        {"--out-dir with two inputs of one base name",
         [&](auto d) {
             fs::create_directories(d / "a");
             fs::create_directories(d / "b");
             fs::create_directories(d / "pages");
             Put(d / "a" / "x.txt", "first");
             Put(d / "b" / "x.log", "second");
             // Both inputs would become pages/x.htm. The first one named gets the page, and the
             // second is refused without touching it, so the run still ends with status 1.
             return Launch{{"--out-dir", (d / "pages").string(), (d / "a" / "x.txt").string(),
                            (d / "b" / "x.log").string()}};
         },
         1,
         (dir / "b" / "x.log").string() + ": its page " + (dir / "pages" / "x.htm").string() +
             " would replace the page of " + (dir / "a" / "x.txt").string(),
         pageIn("pages/x.htm", PageOf("first"))},
        {"--out-dir onto the input itself",
         [&](auto d) {
             Put(d / "page.htm", text);
             return Launch{{"--out-dir", d.string(), (d / "page.htm").string()}};
         },
         2, "page.htm would overwrite the file itself", pageIn("page.htm", text)},
        // A page that is its input, by name or through a link: refused before any writing, or
        // watching would convert its own page again and again.
        {"watching its own output",
         [&](auto d) {
             Put(d / "in.txt", text);
             Launch l{{"-w", (d / "in.txt").string(), "-o", (d / "in.txt").string()}};
             // Watching has no end of its own, so a tool that failed to refuse would hang the
             // test; killed at the limit it gives 137, not 2.
             l.timeLimit = 10;
             return l;
         },
         2, "in.txt: its page " + (dir / "in.txt").string() + " would overwrite the file itself",
         pageIn("in.txt", text)},
        {"watching with -o a link to the input",
         [&](auto d) {
             Put(d / "in.txt", text);
             fs::create_symlink("in.txt", d / "link.htm");
             Launch l{{"-w", (d / "in.txt").string(), "-o", (d / "link.htm").string()}};
             l.timeLimit = 10;
             return l;
         },
         2, "would overwrite the file itself", pageIn("in.txt", text)},
        {"-o a link to the input",
         [&](auto d) {
             Put(d / "in.txt", text);
             fs::create_symlink("in.txt", d / "link.htm");
             return Launch{{(d / "in.txt").string(), "-o", (d / "link.htm").string()}};
         },
         2, "would overwrite the file itself", pageIn("in.txt", text)},
        // Empty names are no names: not standard output, not the working folder.
        {"empty -o",
         [&](auto d) {
             Put(d / "in.txt", text);
             return Launch{{(d / "in.txt").string(), "-o", ""}};
         },
         2, "scrivlet-convert: -o needs a file name", pageIn("stdout", "")},
        {"empty --out-dir",
         [&](auto d) {
             Put(d / "in.txt", text);
             // The input is named relative to the case's folder. Were the empty name taken for the
             // working folder, in.htm would appear there, which the check below looks for.
             Launch l{{"--out-dir", "", "in.txt"}};
             l.inCaseFolder = true;
             return l;
         },
         2, "scrivlet-convert: --out-dir needs a folder name", nullptr,
         [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "in.htm")); }},
        // Threads refused: a stack as large as the address space allows only the first.
        {"threads refused under ulimit -v",
         [&](auto d) {
             std::vector<std::string> args{"-v", "-j", "4", "--out-dir", (d / "out").string()};
             for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) {
                 Put(d / name, text);
                 args.push_back((d / name).string());
             }
             fs::create_directory(d / "out");
             Launch l{args};
             l.addressSpaceLimit = 768u << 20;
             // A new thread's default stack size follows this limit, so each thread asks for 1
             // GiB, more than the 768 MiB of address space allowed. The first thread's stack grows
             // as needed and is not affected. All five inputs must still be converted, and the
             // checks take the first and the last.
             l.stackLimit = 1024u << 20;
             return l;
         },
         0, "the system refused", pageIn("out/e.htm", page),
         [&](const fs::path& d) { EXPECT_EQ(Slurp(d / "out" / "a.htm"), page); }},
        // --check reads as conversion does and shows names as conversion does.
        {"--check: control characters in a name",
         [&](auto d) {
             Put(d / "n\x1b[31m.txt", "Title\r\nTom & Jerry\r\n");
             return Launch{{"--check", (d / "n\x1b[31m.txt").string()}};
         },
         1, "", nullptr,
         [](const fs::path& d) {
             const std::string out = Slurp(d / "stdout");
             EXPECT_NE(out.find("n\\033[31m.txt:2: \"&\" starts a reference"), std::string::npos)
                 << out;
             EXPECT_EQ(out.find('\x1b'), std::string::npos);
         }},
        {"--check --encoding",
         [&](auto d) {
             // "Privet" in Cyrillic, Windows-1251: with the code page named, no raw bytes.
             Put(d / "in.txt", "Title\r\n\xCF\xF0\xE8\xE2\xE5\xF2\r\n");
             return Launch{{"--check", "--encoding", "windows-1251", (d / "in.txt").string()}};
         },
         0, "", pageIn("stdout", "")},
        {"--check --ascii-safe",
         [&](auto d) {
             Put(d / "in.txt", text);
             return Launch{{"--check", "--ascii-safe", (d / "in.txt").string()}};
         },
         0, "", pageIn("stdout", "")},
        {"--check -r --ext-in",
         [&](auto d) {
             Put(d / "src" / "sub" / "a.md", "Title\r\nAT&T\r\n");
             Put(d / "src" / "b.txt", "Title\r\nAT&T\r\n");
             // Both files hold the same fault, so only the extension filter can keep b.txt out of
             // the report, and only the recursion can find a.md in its subfolder.
             return Launch{{"--check", "-r", "--ext-in", "md", (d / "src").string()}};
         },
         1, "", nullptr,
         [&](const fs::path& d) {
             const std::string out = Slurp(d / "stdout");
             EXPECT_TRUE(out.starts_with((d / "src" / "sub" / "a.md").string() + ":2: ")) << out;
             EXPECT_EQ(out.find("b.txt"), std::string::npos) << out;
         }},
        // Links that lead nowhere are named so.
        {"dangling link named as the input",
         [&](auto d) {
             fs::create_symlink("nowhere.txt", d / "dead.txt");
             return Launch{{(d / "dead.txt").string()}};
         },
         1, "dead.txt: a dangling symbolic link", nullptr},
        {"dangling link in a tree",
         [&](auto d) {
             Put(d / "src" / "a.txt", text);
             fs::create_symlink("nowhere.txt", d / "src" / "dead.txt");
             // Inside a tree a dangling link is passed over with a note and status 0, whereas one
             // named as the input, in the case above, is an error.
             return Launch{{"-v", "-r", "--out-dir", (d / "out").string(), (d / "src").string()}};
         },
         0, "dead.txt: passed over, a dangling symbolic link", pageIn("out/a.htm", page)},
        {"control characters in an option value",
         [&](auto d) {
             Put(d / "in.txt", text);
             return Launch{
                 {"--ext", "h\x1b[2Jm", "--out-dir", d.string(), (d / "in.txt").string()}};
         },
         2, "--ext takes htm or html, not h\\033[2Jm", nullptr,
         [](const fs::path& d) { EXPECT_EQ(Slurp(d / "stderr").find('\x1b'), std::string::npos); }},
    };

    // Stopped while writing by any signal that ends it: the temporary page goes, OUT stays.
    const std::pair<int, const char*> stops[] = {
        {SIGINT, "SIGINT while writing"},   {SIGTERM, "SIGTERM while writing"},
        {SIGHUP, "SIGHUP while writing"},   {SIGQUIT, "SIGQUIT while writing"},
        {SIGUSR1, "SIGUSR1 while writing"}, {SIGUSR2, "SIGUSR2 while writing"},
        {SIGALRM, "SIGALRM while writing"},
    };
    for (const auto& stop : stops) {
        const int sig = stop.first;
        cases.emplace_back(
            stop.second,
            [&, sig](const fs::path& d) {
                Launch l = in(d, big);
                l.meanwhile = SignalWhileWriting(d, sig);
                return l;
            },
            128 + sig, "", oldKept);
    }

    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The sanitizer's shadow memory alone is beyond any address-space limit.
        if (AddressSanitizer && std::string_view(c.name).ends_with("ulimit -v"))
            continue;
        // Each case starts from an empty folder, so nothing a former case left can satisfy or
        // spoil its checks.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);
        // Must follow the remaking of the folder, since setUp puts its files there.
        const Launch launch = c.setUp(dir);
        const Outcome o = RunTool(launch, dir);
        EXPECT_EQ(o.status, c.status);
        if (c.message.empty())
            EXPECT_EQ(o.err, "");
        else
            EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        CheckMessages(o.err, c.name);
        if (c.files) {
            for (const auto& [file, bytes] : c.files())
                EXPECT_TRUE(Slurp(dir / file) == bytes) << file;
        }
        if (c.alsoCheck)
            c.alsoCheck(dir);
        // Holds for success, failure and signals alike: no temporary page may stay behind.
        EXPECT_EQ(TemporaryFilesIn(dir), std::vector<fs::path>{});
        std::error_code ignored;
        // Makes "ro" writable again, or the remove_all at the start of the next case would fail
        // for an ordinary user.
        fs::permissions(dir / "ro", fs::perms::owner_all, ignored);
    }
}

// Another program cuts the input short and writes it back, over and over, while the tool reads
// and converts it: the tool must never die of it, and either make the page of what it read or
// say that the file changed, leaving the old page in place.
TEST_F(ConvertToolFaults, InputCutShortWhileConverted) {
    const std::string text = LongText(48u << 20);
    const fs::path input = dir / "in.txt", out = dir / "out.htm";
    Put(input, text);
    Put(out, OldPage);
    Launch l{{input.string(), "-o", out.string()}};
    l.meanwhile = [&](pid_t pid) {
        const int fd = ::open(input.c_str(), O_WRONLY);
        siginfo_t info{};
        // Goes on until the tool has ended, but does not collect it, so that RunTool can still
        // read its status. Between the two calls below the file is 1000 bytes long or partly
        // written back, and the tool may look at any such moment.
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid != pid) {
            ASSERT_EQ(::ftruncate(fd, 1000), 0);
            ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
        }
        ::close(fd);
    };
    const Outcome o = RunTool(l, dir);
    if (o.status == 0) {
        const std::string page = Slurp(out);
        // Two results are honest: the page of the whole text, or that of the 1000 bytes left by a
        // cut. A page of anything in between would mix two states of the file.
        EXPECT_TRUE(page == PageOf(text) || page == PageOf(text.substr(0, 1000)));
    } else {
        // Reading a mapped file beyond its new end raises SIGBUS; a tool that died of it would
        // show a status above 128 here.
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find("in.txt: changed while it was read"), std::string::npos) << o.err;
        EXPECT_EQ(Slurp(out), OldPage);
    }
    CheckMessages(o.err, "cut short");
    EXPECT_EQ(TemporaryFilesIn(dir), std::vector<fs::path>{});
}

} // namespace
