// Watching with inotify: one watch per folder of a tree, and the folders of named files.
#include "cli/Watch.h"

#include "cli/Messages.h"
#include "cli/Signals.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#if __has_include(<sys/inotify.h>)
#include <sys/inotify.h>
#define SCRIVLET_HAVE_INOTIFY 1
#endif

namespace scrivlet {

#ifdef SCRIVLET_HAVE_INOTIFY

namespace {

constexpr std::uint32_t FileEvents = IN_CLOSE_WRITE | IN_MOVED_TO;

struct Watched {
    std::string folder;
    int root; // index into the plan's roots; -1 for the folder of named files
};

class Watcher {
public:
    Watcher(PagePlan& plan, const Options& options, Tally& tally)
        : plan(plan), options(options), tally(tally),
          fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {}
    ~Watcher() {
        if (fd >= 0)
            ::close(fd);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    void Run();

private:
    void AddTree(int root, const std::string& folder);
    void AddNamed(std::size_t job);
    void OnEvent(const inotify_event& event);
    void Convert(const PageJob& job);

    PagePlan& plan;
    const Options& options;
    Tally& tally;
    int fd;
    std::unordered_map<int, Watched> watched;
    std::map<std::pair<int, std::string>, std::size_t> namedJobs;
};

std::string Join(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

void Watcher::AddTree(int root, const std::string& folder) {
    // Added before the folder is read, so nothing made meanwhile goes unseen.
    const int wd = ::inotify_add_watch(fd, folder.c_str(),
                                       FileEvents | IN_CREATE | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (wd < 0) {
        Report(folder, std::string("cannot watch it: ") + std::strerror(errno));
        return;
    }
    watched[wd] = {folder, root};
    if (DIR* d = ::opendir(folder.c_str())) {
        std::vector<std::string> folders;
        while (const dirent* e = ::readdir(d)) {
            const std::string_view name = e->d_name;
            struct stat st {};
            if (name == "." || name == ".." ||
                ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISDIR(st.st_mode) || plan.IsOutFolder(st.st_dev, st.st_ino))
                continue;
            folders.push_back(Join(folder, e->d_name));
        }
        ::closedir(d);
        for (const std::string& sub : folders)
            AddTree(root, sub);
    }
}

void Watcher::AddNamed(std::size_t job) {
    const std::string& input = plan.Jobs()[job].input;
    const auto slash = input.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : input.substr(0, slash);
    const int wd = ::inotify_add_watch(fd, folder.c_str(), FileEvents | IN_ONLYDIR);
    if (wd < 0) {
        Report(folder, std::string("cannot watch it: ") + std::strerror(errno));
        return;
    }
    watched.emplace(wd, Watched{folder, -1});
    namedJobs[{wd, slash == std::string::npos ? input : input.substr(slash + 1)}] = job;
}

void Watcher::Convert(const PageJob& job) {
    if (!job.refusal.empty()) {
        Report(DisplayName(job.input), job.refusal);
        ++tally.failed;
        return;
    }
    switch (ConvertFile(job.input, &job.page, ExistingPageRule(options), options.verbose,
                        options.page)) {
    case Outcome::Converted:
        ++tally.converted;
        if (options.verbose)
            Report(job.input, "converted into " + Shown(job.page));
        break;
    case Outcome::Kept:
        ++tally.skipped;
        break;
    case Outcome::Failed:
        ++tally.failed;
        break;
    }
}

void Watcher::OnEvent(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
        Say("too many changes at once: some texts written just now were not converted");
        return;
    }
    const auto at = watched.find(event.wd);
    if (at == watched.end())
        return;
    if (event.mask & IN_IGNORED) {
        watched.erase(at);
        return;
    }
    const Watched where = at->second;
    const std::string name = event.len > 0 ? event.name : "";
    const std::string path = Join(where.folder, name);
    if (where.root < 0) {
        const auto job = namedJobs.find({event.wd, name});
        if (job != namedJobs.end() && (event.mask & FileEvents) && !(event.mask & IN_ISDIR))
            Convert(plan.Jobs()[job->second]);
        return;
    }
    const TreeRoot& root = plan.Roots()[static_cast<std::size_t>(where.root)];
    if (event.mask & IN_ISDIR) {
        struct stat st {};
        if (!(event.mask & (IN_CREATE | IN_MOVED_TO)) || ::lstat(path.c_str(), &st) != 0 ||
            plan.IsOutFolder(st.st_dev, st.st_ino))
            return;
        // A new folder may hold texts already, written before its watch was there.
        AddTree(where.root, path);
        const std::size_t from = plan.Jobs().size();
        plan.AddFolder(root, path);
        for (std::size_t i = from; i < plan.Jobs().size() && !StopRequested(); ++i)
            Convert(plan.Claim(plan.Jobs()[i].input, plan.Jobs()[i].page));
        return;
    }
    if (!(event.mask & FileEvents))
        return;
    const std::string page = plan.PageInTree(root, path);
    if (!page.empty())
        Convert(plan.Claim(path, page));
}

void Watcher::Run() {
    if (fd < 0) {
        Say(std::string("cannot watch: ") + std::strerror(errno));
        return;
    }
    for (std::size_t r = 0; r < plan.Roots().size(); ++r)
        AddTree(static_cast<int>(r), plan.Roots()[r].source);
    for (std::size_t j = 0; j < plan.Jobs().size(); ++j) {
        if (plan.Jobs()[j].named)
            AddNamed(j);
    }
    alignas(inotify_event) char buffer[64 * 1024];
    pollfd waits[2] = {{fd, POLLIN, 0}, {StopFd(), POLLIN, 0}};
    while (!StopRequested()) {
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            break;
        if (waits[1].revents != 0)
            break;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n && !StopRequested();) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                OnEvent(*event);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
}

} // namespace

void Watch(PagePlan& plan, const Options& options, Tally& tally) {
    Watcher(plan, options, tally).Run();
}

#else

void Watch(PagePlan&, const Options&, Tally&) {
    Say("--watch is not available on this system");
}

#endif

} // namespace scrivlet
