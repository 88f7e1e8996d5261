// Walking the trees given with -r and keeping pages off the inputs and off each other.
#include "app/site/PagePlan.h"

#include "app/site/Convert.h"
#include "app/site/InputText.h"
#include "app/site/Messages.h"
#include "app/site/WorkRanges.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace scrivlet {

namespace {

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
    // A dot at the very start is part of the name: ".notes" gives ".notes.htm", while "a.tar.gz"
    // loses only its last part and gives "a.tar.htm".
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    return Join(folder, base + '.' + extension);
}

PagePlan::PagePlan(const Options& options) : FOptions(options) {}

// Looked up afresh each time: a folder removed and made again is another folder, and its old
// inode may by then be a folder of the tree.
bool PagePlan::IsOutFolder(dev_t device, ino_t inode) const {
    struct stat out {};
    return FOptions.HaveOutDir && ::stat(FOptions.OutDir.c_str(), &out) == 0 &&
           out.st_dev == device && out.st_ino == inode;
}

// The out folder goes before a single output. The result is empty when neither was given, and
// NamedOntoItself skips such jobs.
std::string PagePlan::PageOfNamed(const std::string& input) const {
    if (FOptions.HaveOutDir)
        return PageNameFor(FOptions.OutDir, input, FOptions.PageExtension);
    return FOptions.HaveOutput ? FOptions.Output : std::string();
}

void PagePlan::AddInputs() {
    for (const std::string& input : FOptions.Inputs) {
        struct stat st {};
        // This stat follows links, so a root that is itself a link to a folder is walked, unlike
        // links met inside a tree. Without Recursive a folder becomes a plain job like a file.
        if (FOptions.Recursive && ::stat(input.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            FRoots.push_back({input, FOptions.OutDir});
            // The reference into FRoots stays valid during the walk because Walk adds to FJobs
            // only.
            Walk(FRoots.back(), input, FJobs, true);
        } else {
            FJobs.push_back({input, PageOfNamed(input), {}, true});
        }
    }
}

std::string PagePlan::NamedOntoItself() const {
    for (const PageJob& job : FJobs) {
        struct stat in {
        }, page{};
        if (!job.Named || job.Page.empty() || ::stat(job.Page.c_str(), &page) != 0)
            continue;
        // Standard input is looked at through descriptor 0, so a page redirected in as the input
        // is found too. Only regular files count, so a device serving as both input and page is
        // let through.
        const bool haveInput =
            job.Input == "-" ? ::fstat(0, &in) == 0 : ::stat(job.Input.c_str(), &in) == 0;
        if (haveInput && S_ISREG(in.st_mode) && in.st_dev == page.st_dev &&
            in.st_ino == page.st_ino)
            return Shown(DisplayName(job.Input)) + ": " + OntoItselfText(job.Page);
    }
    return {};
}

void PagePlan::AddFolder(const TreeRoot& root, const std::string& folder) {
    Walk(root, folder, FJobs, true);
}

// Walks without telling, so repeated calls do not raise the count of files passed over; a folder
// that cannot be read is still reported and counted.
std::vector<PageJob> PagePlan::TextsUnder(const TreeRoot& root) {
    std::vector<PageJob> found;
    Walk(root, root.Source, found, false);
    return found;
}

// Expects Input to begin with the root's Source, which is cut off by length. With Source "docs"
// and Out "out", "docs/a/b.txt" leaves "a/b.txt", the folder is "out/a" and the page
// "out/a/b.htm".
std::string PagePlan::PageInTree(const TreeRoot& root, const std::string& input) const {
    if (!IsTextName(FOptions, input))
        return {};
    // The minimum keeps substr from throwing when Input is shorter than Source.
    std::string relative = input.substr(std::min(root.Source.size(), input.size()));
    while (relative.starts_with('/'))
        relative.erase(0, 1);
    const auto slash = relative.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? root.Out : Join(root.Out, relative.substr(0, slash));
    return PageNameFor(folder, input, FOptions.PageExtension);
}

namespace {

using Entries = std::vector<std::pair<std::string, unsigned char>>;

// The names in a folder, in order, so messages and pages come out the same from run to run.
Entries ReadEntries(DIR* d) {
    Entries entries;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..")
            entries.emplace_back(name, e->d_type);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

unsigned char TypeOf(const struct stat& st) {
    // FIFOs, sockets and devices end as DT_UNKNOWN, which Walk passes over as not text.
    return S_ISDIR(st.st_mode)   ? DT_DIR
           : S_ISREG(st.st_mode) ? DT_REG
           : S_ISLNK(st.st_mode) ? DT_LNK
                                 : DT_UNKNOWN;
}

// Why a symbolic link is passed over; empty when it leads to a regular file.
const char* LinkPassedOver(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "passed over, a dangling symbolic link (it points to no file)";
    if (S_ISDIR(st.st_mode))
        return "passed over, a symbolic link to a folder is not followed";
    return S_ISREG(st.st_mode) ? "" : "passed over, not a text file";
}

} // namespace

void PagePlan::PassOver(const std::string& path, const char* why, bool tell) {
    if (!tell)
        return;
    ++FPassedOver;
    if (FOptions.Verbose)
        Report(path, why);
}

void PagePlan::Walk(const TreeRoot& root, const std::string& folder, std::vector<PageJob>& into,
                    bool tell) {
    // The folder stays open while its subfolders are walked, because later entries are still
    // looked up relative to it; each level of depth holds one descriptor.
    DIR* d = ::opendir(folder.c_str());
    if (!d) {
        Report(folder, std::strerror(errno));
        ++FUnreadable;
        return;
    }
    for (auto& [name, type] : ReadEntries(d)) {
        const std::string path = Join(folder, name);
        struct stat st {};
        // Some file systems give no type in the entry, so it is asked for here. Folders are asked
        // about too, since IsOutFolder needs their device and inode.
        if (type == DT_UNKNOWN || type == DT_DIR) {
            if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            type = TypeOf(st);
        }
        if (type == DT_DIR) {
            // Leaves out an out folder lying inside the tree, so that pages are not taken as
            // inputs.
            if (!IsOutFolder(st.st_dev, st.st_ino))
                Walk(root, path, into, tell);
            continue;
        }
        if (type == DT_LNK) {
            if (const char* why = LinkPassedOver(path); *why) {
                PassOver(path, why, tell);
                continue;
            }
            // From here the link counts as a file under its own name, so its page is named after
            // the link, not after what it points to.
            type = DT_REG;
        }
        if (type == DT_REG && IsTextName(FOptions, name))
            into.push_back({path, PageInTree(root, path), {}});
        else
            PassOver(path, "passed over, not a text file", tell);
    }
    ::closedir(d);
}

// Makes the folder of Page and those above it; the reason, or empty when it stands.
std::string PagePlan::MakeFolderOf(const std::string& page) {
    const auto slash = page.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return {};
    const std::string folder = page.substr(0, slash);
    struct stat st {};
    // Made before and still there; one removed meanwhile (watch) is made again.
    if (const auto known = FMadeFolders.find(folder);
        known != FMadeFolders.end() && (FSettling || !known->second.empty() ||
                                        (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))))
        return known->second;
    std::string error;
    // For "out/a/b" the steps are "out", "out/a" and "out/a/b", the last when no slash is found.
    // Searching from 1 keeps the leading slash of an absolute path from giving an empty step.
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string step = folder.substr(0, at);
        if (::mkdir(step.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot make the folder " + Shown(step) + ": " + std::strerror(errno);
            break;
        }
        if (at == std::string::npos)
            break;
    }
    // EEXIST is also what mkdir gives when a plain file has the name, so the end of the path is
    // checked to be a folder.
    if (error.empty() && (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        error = "cannot make the folder " + Shown(folder) + ": " + std::strerror(ENOTDIR);
    return FMadeFolders[folder] = error;
}

// Only the owner of a page that still exists keeps it: records go by path, and an input
// that is gone leaves its page to whichever input comes next.
std::string PagePlan::Refusal(const std::string& input, const std::string& page, Identities* ids,
                              const FileId* existing) {
    struct stat st {};
    // In the first pass the earlier job keeps the page without a look at the disk: if "a.log"
    // comes before "a.txt" and both lead to "out/a.htm", "a.txt" is refused.
    if (const auto owner = FPageOwners.find(page); owner != FPageOwners.end() &&
                                                   owner->second != input &&
                                                   (ids || ::stat(owner->second.c_str(), &st) == 0))
        return "its page " + Shown(page) + " would replace the page of " +
               Shown(DisplayName(owner->second));
    // Comparing by device and inode finds clashes that differing paths hide, such as a page that
    // is a link to an input.
    if (existing && ids) {
        if (const auto in = ids->Inputs.find(*existing); in != ids->Inputs.end())
            return in->second == input ? OntoItselfText(page)
                                       : "its page " + Shown(page) + " would overwrite the input " +
                                             Shown(DisplayName(in->second));
        if (const auto other = ids->Pages.find(*existing);
            other != ids->Pages.end() && other->second != input)
            return "its page " + Shown(page) + " would replace the page of " +
                   Shown(DisplayName(other->second));
    }
    // An input found later has no identities to go by, so only an equal path counts here.
    if (!ids && FInputPaths.count(page) != 0 && ::stat(page.c_str(), &st) == 0)
        return page == input ? OntoItselfText(page)
                             : "its page " + Shown(page) + " would overwrite the input " +
                                   Shown(DisplayName(page));
    // In the first pass without Recursive no folder is made.
    if (FOptions.Recursive || !ids) {
        if (std::string made = MakeFolderOf(page); !made.empty())
            return made;
    }
    // Reached only when nothing refused the input, so a refused one never owns a page.
    FPageOwners[page] = input;
    if (existing && ids)
        ids->Pages[*existing] = input;
    return {};
}

std::string PagePlan::Settle(unsigned threads) {
    for (const PageJob& job : FJobs)
        FInputPaths.insert(job.Input);
    if (!FOptions.HaveOutDir)
        return {};
    // A stat of every input and page is most of the work here; they need no order, so all the
    // threads take them at once. The identities serve this pass alone: once files come and go
    // (watch), an inode may be given to another file.
    struct Found {
        FileId Input{}, Page{};
        bool HaveInput = false, HavePage = false;
        struct timespec InputTime {
        }, PageTime{};
    };
    std::vector<Found> found(FJobs.size());
    // Each call writes only its own element of found, so the threads need no lock.
    ForEachIndex(FJobs.size(), threads, [&](std::size_t i) {
        struct stat st {};
        Found& one = found[i];
        one.HaveInput = ::stat(FJobs[i].Input.c_str(), &st) == 0;
        one.Input = {st.st_dev, st.st_ino};
        one.InputTime = st.st_mtim;
        one.HavePage = ::stat(FJobs[i].Page.c_str(), &st) == 0;
        // After a failed stat, st may still hold the input's values, so Page and PageTime count
        // only when HavePage is set.
        one.Page = {st.st_dev, st.st_ino};
        one.PageTime = st.st_mtim;
    });
    Identities ids;
    for (std::size_t i = 0; i < FJobs.size(); ++i) {
        if (found[i].HaveInput && found[i].HavePage && found[i].Input == found[i].Page)
            return Shown(DisplayName(FJobs[i].Input)) + ": " + OntoItselfText(FJobs[i].Page);
        // All inputs must be entered before the first call of Refusal, since a page may land on an
        // input further down the list. For a file given twice, emplace keeps the first path.
        if (found[i].HaveInput)
            ids.Inputs.emplace(found[i].Input, FJobs[i].Input);
    }
    if (FOptions.Recursive) {
        // The name "page" is only there to be cut off again: MakeFolderOf makes what stands before
        // the last slash, here the out folder itself, even when there are no jobs.
        if (const std::string made = MakeFolderOf(Join(FOptions.OutDir, "page")); !made.empty())
            Say(made);
    }
    FSettling = true;
    for (std::size_t i = 0; i < FJobs.size(); ++i) {
        PageJob& job = FJobs[i];
        job.Refusal =
            Refusal(job.Input, job.Page, &ids, found[i].HavePage ? &found[i].Page : nullptr);
        job.Stamped = found[i].HaveInput;
        job.HavePage = found[i].HavePage;
        job.InputTime = found[i].InputTime;
        job.PageTime = found[i].PageTime;
    }
    FSettling = false;
    return {};
}

// The page's own file is compared with the input's when it is written.
PageJob PagePlan::Claim(const std::string& input, const std::string& page) {
    if (!FOptions.HaveOutDir)
        return {input, page, {}};
    // Entered before Refusal is asked, which otherwise would not notice a page whose path is this
    // very input.
    FInputPaths.insert(input);
    return {input, page, Refusal(input, page, nullptr, nullptr)};
}

} // namespace scrivlet
