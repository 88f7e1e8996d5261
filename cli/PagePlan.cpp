// Walking the trees given with -r and keeping pages off the inputs and off each other.
#include "cli/PagePlan.h"

#include "cli/Convert.h"
#include "cli/Messages.h"
#include "cli/WorkRanges.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace scrivlet {

namespace {

// Turns the inputs into jobs, each pairing an input with a page path, and decides which jobs are
// refused. AddInputs fills the job list, walking folders when recursion is on; Settle then looks
// up all inputs and pages on disk and lets Refusal judge them one by one. Inputs that turn up
// later go through Claim, which uses the same Refusal and the same maps of inputs and page owners,
// so late and early jobs are checked against each other. Without an out folder no clash is looked
// for.
std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

} // namespace

std::string PageNameFor(const std::string& folder, const std::string& input,
                        const std::string& extension) {
    const auto slash = input.find_last_of('/');
    std::string base = slash == std::string::npos ? input : input.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    // Only the last extension goes: "b.tar.txt" gives "b.tar.htm" for extension "htm". A dot in
    // first place starts a hidden name, so ".notes" becomes ".notes.htm" and not ".htm".
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    return Join(folder, base + '.' + extension);
}

PagePlan::PagePlan(const Options& options) : FOptions(options) {}

// Compared by device and inode, so another spelling of the path still matches. False until
// AddInputs has found the out folder on disk.
bool PagePlan::IsOutFolder(dev_t device, ino_t inode) const {
    return FHaveOutFolder && FOutFolder == FileId{device, inode};
}

void PagePlan::AddInputs() {
    if (!FOptions.HaveOutDir) {
        for (const std::string& input : FOptions.Inputs)
            FJobs.push_back(
                {input, FOptions.HaveOutput ? FOptions.Output : std::string(), {}, true});
        return;
    }
    if (FOptions.Recursive) {
        // "page" is a filler name that is never created: MakeFolderOf drops the last part and
        // makes the rest. This comes before the stat below, so that a new out folder has an
        // identity before the walks start.
        const std::string made = MakeFolderOf(Join(FOptions.OutDir, "page"));
        if (!made.empty())
            Say(made);
    }
    struct stat out {};
    if (::stat(FOptions.OutDir.c_str(), &out) == 0) {
        FOutFolder = {out.st_dev, out.st_ino};
        FHaveOutFolder = true;
    }
    for (const std::string& input : FOptions.Inputs) {
        struct stat st {};
        if (FOptions.Recursive && ::stat(input.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            FRoots.push_back({input, FOptions.OutDir});
            // The reference into FRoots holds during the walk because Walk adds no roots.
            Walk(FRoots.back(), input, FJobs, true);
        } else {
            FJobs.push_back(
                {input, PageNameFor(FOptions.OutDir, input, FOptions.PageExtension), {}, true});
        }
    }
}

// New jobs go to the end of FJobs with no refusal decided, so a caller can note the size
// beforehand and pass the new ones to Claim.
void PagePlan::AddFolder(const TreeRoot& root, const std::string& folder) {
    Walk(root, folder, FJobs, true);
}

// Leaves the job list and the passed-over count alone; an unreadable folder is still reported and
// counted.
std::vector<PageJob> PagePlan::TextsUnder(const TreeRoot& root) {
    std::vector<PageJob> found;
    Walk(root, root.Source, found, false);
    return found;
}

std::string PagePlan::PageInTree(const TreeRoot& root, const std::string& input) const {
    if (!IsTextName(FOptions, input))
        return {};
    // For source "docs", out "out" and extension "htm", "docs/a/b.txt" leaves "/a/b.txt", then
    // "a/b.txt", and gives "out/a/b.htm". The min keeps substr from throwing when the input is
    // shorter than the source.
    std::string relative = input.substr(std::min(root.Source.size(), input.size()));
    while (relative.starts_with('/'))
        relative.erase(0, 1);
    const auto slash = relative.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? root.Out : Join(root.Out, relative.substr(0, slash));
    return PageNameFor(folder, input, FOptions.PageExtension);
}

void PagePlan::Walk(const TreeRoot& root, const std::string& folder, std::vector<PageJob>& into,
                    bool tell) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) {
        Report(folder, std::strerror(errno));
        ++FUnreadable;
        return;
    }
    std::vector<std::pair<std::string, unsigned char>> entries;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..")
            entries.emplace_back(name, e->d_type);
    }
    // Named in order, so messages and pages come out the same from run to run.
    std::sort(entries.begin(), entries.end());
    for (auto& [name, type] : entries) {
        const std::string path = Join(folder, name);
        struct stat st {};
        // Some file systems give no type, so it is looked up. A known folder needs the stat too,
        // as IsOutFolder compares the device and inode in st.
        if (type == DT_UNKNOWN || type == DT_DIR) {
            if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            type = S_ISDIR(st.st_mode)   ? DT_DIR
                   : S_ISREG(st.st_mode) ? DT_REG
                   : S_ISLNK(st.st_mode) ? DT_LNK
                                         : DT_UNKNOWN;
        }
        if (type == DT_DIR) {
            // An out folder inside the tree is skipped, or its pages could be taken for inputs.
            if (!IsOutFolder(st.st_dev, st.st_ino))
                Walk(root, path, into, tell);
            continue;
        }
        if (type == DT_LNK) {
            // This stat follows the link, unlike the one above; a link to a regular file counts as
            // that file.
            const bool toFile = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
            if (!toFile) {
                if (!tell)
                    continue;
                ++FPassedOver;
                if (FOptions.Verbose)
                    Report(path, "passed over, a symbolic link to a folder is not followed");
                continue;
            }
            type = DT_REG;
        }
        if (type == DT_REG && IsTextName(FOptions, name)) {
            into.push_back({path, PageInTree(root, path), {}});
            continue;
        }
        if (!tell)
            continue;
        ++FPassedOver;
        if (FOptions.Verbose)
            Report(path, "passed over, not a text file");
    }
    ::closedir(d);
}

// Makes the folder of Page and those above it; the reason, or empty when it stands.
std::string PagePlan::MakeFolderOf(const std::string& page) {
    const auto slash = page.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    const std::string folder = page.substr(0, slash);
    // Failures are remembered as well as successes, so many pages in one folder cost one attempt
    // and share one reason.
    if (const auto known = FMadeFolders.find(folder); known != FMadeFolders.end())
        return known->second;
    std::string error;
    // "out/a/b" is made as "out", "out/a", "out/a/b"; the last step has no further slash, and
    // substr with npos takes the whole. The search starts at 1 to step over the slash of an
    // absolute path.
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string step = folder.substr(0, at);
        if (::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot make the folder " + Shown(step) + ": " + std::strerror(errno);
            break;
        }
        if (at == std::string::npos)
            break;
    }
    struct stat st {};
    // EEXIST is also what mkdir gives when a plain file has the name, so the result must be
    // checked to be a folder.
    if (error.empty() && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        error = "cannot make the folder " + Shown(folder) + ": " + std::strerror(ENOTDIR);
    return FMadeFolders[folder] = error;
}

// The maps are changed only after all checks pass, so a refused input does not hold its page
// against later ones. Existing is null when the page is not on disk yet; then only its path can
// clash.
std::string PagePlan::Refusal(const std::string& input, const std::string& page,
                              const FileId* existing) {
    if (const auto owner = FPageOwners.find(page);
        owner != FPageOwners.end() && owner->second != input)
        return "its page " + Shown(page) + " would replace the page of " +
               Shown(DisplayName(owner->second));
    if (existing) {
        if (const auto in = FInputIds.find(*existing); in != FInputIds.end())
            return in->second == input
                       ? "its page " + Shown(page) + " would overwrite the file itself"
                       : "its page " + Shown(page) + " would overwrite the input " +
                             Shown(DisplayName(in->second));
        // Catches two page paths that lead to one file on disk, such as through a link, which the
        // path check above cannot see.
        if (const auto other = FPageIds.find(*existing);
            other != FPageIds.end() && other->second != input)
            return "its page " + Shown(page) + " would replace the page of " +
                   Shown(DisplayName(other->second));
    }
    if (FOptions.Recursive) {
        if (std::string made = MakeFolderOf(page); !made.empty())
            return made;
    }
    FPageOwners[page] = input;
    if (existing)
        FPageIds[*existing] = input;
    return {};
}

void PagePlan::Settle(unsigned threads) {
    if (!FOptions.HaveOutDir)
        return;
    // A stat of every input and page is most of the work here; they need no order, so all the
    // threads take them at once.
    struct Found {
        FileId Input{}, Page{};
        bool HaveInput = false, HavePage = false;
    };
    // Sized before the threads start, and each index writes only its own element, so no lock is
    // needed.
    std::vector<Found> found(FJobs.size());
    ForEachIndex(FJobs.size(), threads, [&](std::size_t i) {
        struct stat st {};
        Found& one = found[i];
        one.HaveInput = ::stat(FJobs[i].Input.c_str(), &st) == 0;
        one.Input = {st.st_dev, st.st_ino};
        one.HavePage = ::stat(FJobs[i].Page.c_str(), &st) == 0;
        one.Page = {st.st_dev, st.st_ino};
    });
    // All inputs are recorded before the first refusal is decided; otherwise the first job's page
    // could overwrite an input listed after it.
    for (std::size_t i = 0; i < FJobs.size(); ++i) {
        if (found[i].HaveInput)
            FInputIds.emplace(found[i].Input, FJobs[i].Input);
    }
    // One at a time and in job order, since Refusal changes the maps and makes folders. The
    // earlier job keeps a disputed page: with roots "x" and "y", "x/a.txt" gets "a.htm" and
    // "y/a.txt" is refused.
    for (std::size_t i = 0; i < FJobs.size(); ++i)
        FJobs[i].Refusal =
            Refusal(FJobs[i].Input, FJobs[i].Page, found[i].HavePage ? &found[i].Page : nullptr);
}

PageJob PagePlan::Claim(const std::string& input, const std::string& page) {
    if (!FOptions.HaveOutDir)
        return {input, page, {}};
    struct stat st {};
    // Recorded before Refusal runs, so a page that is the input itself is caught.
    if (::stat(input.c_str(), &st) == 0)
        FInputIds.emplace(FileId{st.st_dev, st.st_ino}, input);
    const bool exists = ::stat(page.c_str(), &st) == 0;
    const FileId id{st.st_dev, st.st_ino};
    // When the page's stat fails, id means nothing, so null is passed in its place.
    return {input, page, Refusal(input, page, exists ? &id : nullptr)};
}

} // namespace scrivlet
