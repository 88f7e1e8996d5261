// Watching with inotify: one watch per folder of a tree, and the folders of named files.
#include "cli/Watch.h"

#include "app/site/Messages.h"
#include "app/site/Signals.h"
#include "app/site/Site.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#if __has_include(<sys/inotify.h>)
#include <sys/inotify.h>
#define SCRIVLET_HAVE_INOTIFY 1
#endif

namespace scrivlet {

#ifdef SCRIVLET_HAVE_INOTIFY

namespace {

constexpr std::uint32_t FileEvents = IN_CLOSE_WRITE | IN_MOVED_TO;

struct Watched {
    std::string Folder;
    int Root; // index into the plan's roots; -1 for the folder of named files
};

// A root that was removed or moved away, watched for from the folder above it.
struct RootAwaited {
    std::string Parent;
    std::vector<int> Roots;
};

class Watcher {
public:
    Watcher(PagePlan& plan, const Options& options, Tally& tally)
        : FPlan(plan), FOptions(options), FTally(tally),
          FFd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {}
    ~Watcher() {
        if (FFd >= 0)
            ::close(FFd);
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    void Run();

private:
    void AddTree(int root, const std::string& folder);
    void AddNamed(std::size_t job);
    void OnEvent(const inotify_event& event);
    void OnFolder(const Watched& where, const std::string& path, std::uint32_t mask);
    void OnRootParent(const RootAwaited& awaited, const std::string& name);
    // The folder is gone from where it was watched: its watches and those under it end.
    void Forget(const std::string& folder);
    void AwaitRoot(int root);
    // Converts the texts of a folder that came into a tree with what it held.
    void ConvertFolder(int root, const std::string& folder);
    void Rescan();
    // False when the page was left alone.
    bool Convert(const PageJob& job, ExistingPage existing, bool tellKept);
    bool Convert(const PageJob& job) {
        return Convert(job, ExistingPageRule(FOptions), FOptions.Verbose);
    }

    PagePlan& FPlan;
    const Options& FOptions;
    Tally& FTally;
    int FFd;
    std::unordered_map<int, Watched> FWatched;
    std::unordered_map<int, RootAwaited> FAwaited;
    std::map<std::pair<int, std::string>, std::size_t> FNamedJobs;
};

std::string Join(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

// Waits until Fd has events to read; false once a stop is asked or waiting fails.
bool AwaitEvents(int fd) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {StopFd(), POLLIN, 0}};
    if (StopRequested() || (::poll(waits, 2, -1) < 0 && errno != EINTR))
        return false;
    return waits[1].revents == 0;
}

// The folders in Folder, not following links, but the out folder.
std::vector<std::string> SubFolders(const PagePlan& plan, const std::string& folder) {
    std::vector<std::string> folders;
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return folders;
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
    return folders;
}

// The folder a path lies in, and its last name.
std::pair<std::string, std::string> Split(std::string path) {
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

void Watcher::AddTree(int root, const std::string& folder) {
    // Added before the folder is read, so nothing made meanwhile goes unseen.
    const int wd = ::inotify_add_watch(FFd, folder.c_str(),
                                       FileEvents | IN_CREATE | IN_MOVED_FROM | IN_MOVE_SELF |
                                           IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (wd < 0) {
        Report(folder, std::string("cannot watch it: ") + std::strerror(errno));
        return;
    }
    FWatched[wd] = {folder, root};
    for (const std::string& sub : SubFolders(FPlan, folder))
        AddTree(root, sub);
}

void Watcher::AddNamed(std::size_t job) {
    const auto [folder, name] = Split(FPlan.Jobs()[job].Input);
    const int wd = ::inotify_add_watch(FFd, folder.c_str(), FileEvents | IN_ONLYDIR);
    if (wd < 0) {
        Report(folder, std::string("cannot watch it: ") + std::strerror(errno));
        return;
    }
    FWatched.emplace(wd, Watched{folder, -1});
    FNamedJobs[{wd, name}] = job;
}

bool Watcher::Convert(const PageJob& job, ExistingPage existing, bool tellKept) {
    if (!job.Refusal.empty()) {
        Report(DisplayName(job.Input), job.Refusal);
        ++FTally.Failed;
        return false;
    }
    switch (ConvertFile(job.Input, &job.Page, existing, tellKept, FOptions.Page,
                        job.Named ? InputKind::Any : InputKind::RegularOnly)) {
    case Outcome::Converted:
        ++FTally.Converted;
        if (FOptions.Verbose)
            Report(job.Input, "converted into " + Shown(job.Page));
        return true;
    case Outcome::Kept:
        if (tellKept)
            ++FTally.Skipped;
        return false;
    case Outcome::Failed:
        ++FTally.Failed;
        return false;
    }
    return false;
}

// The queue overflowed, so writes and new folders went unseen: every text whose page is
// missing or older than it is converted again, and folders made meanwhile are watched.
void Watcher::Rescan() {
    // -n still never replaces a page; otherwise a page is as good as its text is old.
    const ExistingPage existing = FOptions.NoClobber ? ExistingPage::Keep : ExistingPage::KeepNewer;
    unsigned converted = 0;
    for (std::size_t r = 0; r < FPlan.Roots().size() && !StopRequested(); ++r) {
        const TreeRoot root = FPlan.Roots()[r];
        struct stat st {};
        if (::stat(root.Source.c_str(), &st) != 0)
            continue; // removed: watched for from above, taken up when it is back
        AddTree(static_cast<int>(r), root.Source);
        for (const PageJob& found : FPlan.TextsUnder(root)) {
            if (StopRequested())
                break;
            converted += Convert(FPlan.Claim(found.Input, found.Page), existing, false);
        }
    }
    std::set<std::size_t> named;
    for (const auto& [where, job] : FNamedJobs)
        named.insert(job);
    for (const std::size_t job : named) {
        if (StopRequested())
            break;
        // A refusal was told in the first pass.
        if (FPlan.Jobs()[job].Refusal.empty())
            converted += Convert(FPlan.Jobs()[job], existing, false);
    }
    if (FOptions.Verbose)
        Say("too many changes at once: the watched folders were looked through again, " +
            std::to_string(converted) + (converted == 1 ? " text" : " texts") + " converted");
}

void Watcher::Forget(const std::string& folder) {
    for (auto at = FWatched.begin(); at != FWatched.end();) {
        const std::string& watched = at->second.Folder;
        if (at->second.Root >= 0 &&
            (watched == folder || (watched.starts_with(folder) && watched[folder.size()] == '/'))) {
            ::inotify_rm_watch(FFd, at->first);
            at = FWatched.erase(at);
        } else {
            ++at;
        }
    }
}

// The folder above it is watched (added to whatever watch it has) for the root's name.
void Watcher::AwaitRoot(int root) {
    const std::string& source = FPlan.Roots()[static_cast<std::size_t>(root)].Source;
    const std::string parent = Split(source).first;
    const int wd = ::inotify_add_watch(FFd, parent.c_str(),
                                       IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_MASK_ADD);
    if (wd < 0) {
        Report(source, std::string("removed, and cannot be watched for: ") + std::strerror(errno));
        return;
    }
    RootAwaited& awaited = FAwaited[wd];
    awaited.Parent = parent;
    awaited.Roots.push_back(root);
    if (FOptions.Verbose)
        Report(source, "removed; watched for until it is there again");
    // Made again before the watch above it was there: no event will tell.
    OnRootParent(FAwaited[wd], Split(source).second);
}

void Watcher::OnRootParent(const RootAwaited& awaited, const std::string& name) {
    std::vector<int> back;
    for (const int root : awaited.Roots) {
        const std::string& source = FPlan.Roots()[static_cast<std::size_t>(root)].Source;
        struct stat st {};
        if (Split(source).second == name && ::stat(source.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            back.push_back(root);
    }
    for (const int root : back) {
        for (auto& [wd, waiting] : FAwaited)
            std::erase(waiting.Roots, root);
        ConvertFolder(root, FPlan.Roots()[static_cast<std::size_t>(root)].Source);
    }
}

void Watcher::ConvertFolder(int root, const std::string& folder) {
    // A new folder may hold texts already, written before its watch was there.
    AddTree(root, folder);
    const TreeRoot& tree = FPlan.Roots()[static_cast<std::size_t>(root)];
    const std::size_t from = FPlan.Jobs().size();
    FPlan.AddFolder(tree, folder);
    for (std::size_t i = from; i < FPlan.Jobs().size() && !StopRequested(); ++i)
        Convert(FPlan.Claim(FPlan.Jobs()[i].Input, FPlan.Jobs()[i].Page));
}

void Watcher::OnFolder(const Watched& where, const std::string& path, std::uint32_t mask) {
    struct stat st {};
    if (mask & IN_MOVED_FROM) {
        Forget(path);
        return;
    }
    if (!(mask & (IN_CREATE | IN_MOVED_TO)) || ::lstat(path.c_str(), &st) != 0 ||
        !S_ISDIR(st.st_mode) || FPlan.IsOutFolder(st.st_dev, st.st_ino))
        return;
    Forget(path); // a folder moved within the tree is watched under its new name alone
    ConvertFolder(where.Root, path);
}

void Watcher::OnEvent(const inotify_event& event) {
    if (event.mask & IN_Q_OVERFLOW) {
        Rescan();
        return;
    }
    const std::string name = event.len > 0 ? event.name : "";
    if (const auto awaited = FAwaited.find(event.wd);
        awaited != FAwaited.end() && (event.mask & IN_ISDIR))
        OnRootParent(awaited->second, name);
    const auto at = FWatched.find(event.wd);
    if (at == FWatched.end())
        return;
    const Watched where = at->second;
    if (event.mask & (IN_IGNORED | IN_MOVE_SELF | IN_DELETE_SELF)) {
        const bool isRoot =
            where.Root >= 0 &&
            where.Folder == FPlan.Roots()[static_cast<std::size_t>(where.Root)].Source;
        Forget(where.Folder);
        FWatched.erase(event.wd);
        if (isRoot)
            AwaitRoot(where.Root);
        return;
    }
    const std::string path = Join(where.Folder, name);
    if (where.Root < 0) {
        const auto job = FNamedJobs.find({event.wd, name});
        if (job != FNamedJobs.end() && (event.mask & FileEvents) && !(event.mask & IN_ISDIR))
            Convert(FPlan.Jobs()[job->second]);
        return;
    }
    if (event.mask & IN_ISDIR) {
        OnFolder(where, path, event.mask);
        return;
    }
    const TreeRoot& root = FPlan.Roots()[static_cast<std::size_t>(where.Root)];
    const std::string page = FPlan.PageInTree(root, path);
    struct stat st {};
    if (!(event.mask & FileEvents) || page.empty())
        return;
    // A FIFO or device given a text's name is passed over; it would wait or never end.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (FOptions.Verbose)
            Report(path, "passed over, not a regular file");
        return;
    }
    Convert(FPlan.Claim(path, page));
}

void Watcher::Run() {
    if (FFd < 0) {
        Say(std::string("cannot watch: ") + std::strerror(errno));
        return;
    }
    for (std::size_t r = 0; r < FPlan.Roots().size(); ++r)
        AddTree(static_cast<int>(r), FPlan.Roots()[r].Source);
    for (std::size_t j = 0; j < FPlan.Jobs().size(); ++j) {
        if (FPlan.Jobs()[j].Named)
            AddNamed(j);
    }
    alignas(inotify_event) char buffer[64 * 1024];
    while (AwaitEvents(FFd)) {
        for (;;) {
            const ssize_t n = ::read(FFd, buffer, sizeof buffer);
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

// --site: any change in a folder can move its neighbours' links and its index, so each burst
// of changes is one -u run over the whole site, which reads only what changed.
constexpr std::uint32_t Changes = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                  IN_CREATE | IN_ONLYDIR | IN_DONT_FOLLOW;

// Watches Folder and the folders under it but the out folder; a folder watched already is
// only looked into (inotify gives it the same watch).
void WatchTree(int fd, const PagePlan& plan, const std::string& folder,
               std::set<std::string>& watched) {
    if (::inotify_add_watch(fd, folder.c_str(), Changes) < 0) {
        if (watched.insert(folder).second)
            Report(folder, std::string("cannot watch it: ") + std::strerror(errno));
        return;
    }
    watched.insert(folder);
    for (const std::string& sub : SubFolders(plan, folder))
        WatchTree(fd, plan, sub, watched);
}

// The site made again as with -u; its folders watched, new ones too.
void Remake(int fd, const Options& options, std::set<std::string>& watched, Tally& tally) {
    PagePlan plan(options);
    plan.AddInputs();
    const unsigned threads = JobsFor(options, plan.Jobs().size());
    if (const std::string itself = plan.Settle(threads); !itself.empty()) {
        Say(itself);
        ++tally.Failed;
        return;
    }
    for (const TreeRoot& root : plan.Roots())
        WatchTree(fd, plan, root.Source, watched);
    const Tally made = RunSite(plan, options, threads);
    tally.Converted += made.Converted;
    tally.Skipped += made.Skipped;
    tally.Failed += made.Failed;
}

} // namespace

void Watch(PagePlan& plan, const Options& options, Tally& tally) {
    Watcher(plan, options, tally).Run();
}

void WatchSite(const Options& options, Tally& tally) {
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) {
        Say(std::string("cannot watch: ") + std::strerror(errno));
        return;
    }
    Options update = options;
    update.Update = true;
    std::set<std::string> watched;
    {
        PagePlan plan(update);
        plan.AddInputs();
        for (const TreeRoot& root : plan.Roots())
            WatchTree(fd, plan, root.Source, watched);
    }
    alignas(inotify_event) char buffer[64 * 1024];
    pollfd events = {fd, POLLIN, 0};
    while (AwaitEvents(fd)) {
        // A burst (an editor's save, a copy of many files) is one run: wait until it is over.
        do {
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
        } while (!StopRequested() && ::poll(&events, 1, 100) > 0);
        if (!StopRequested())
            Remake(fd, update, watched, tally);
    }
    ::close(fd);
}

#else

void Watch(PagePlan&, const Options&, Tally&) {
    Say("--watch is not available on this system");
}

void WatchSite(const Options&, Tally&) {
    Say("--watch is not available on this system");
}

#endif

} // namespace scrivlet
