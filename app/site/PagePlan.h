// Which page each input gets: the inputs named or found in folder trees, the page each one
// is written to, and the inputs refused because their page would land on an input or on the
// page of another input.
#pragma once

#include "app/site/Options.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace scrivlet {

struct PageJob {
    std::string Input;
    std::string Page;
    // Why the input is not converted, as the text after "INPUT: "; empty when it is.
    std::string Refusal;
    // Named on the command line rather than found in a tree.
    bool Named = false;
    // The input's and its page's times as Settle found them, so that the run need not ask the
    // file system again; not Stamped for an input found later.
    bool Stamped = false, HavePage = false;
    struct timespec InputTime {
    }, PageTime{};
};

// A folder given with -r and the folder its pages go to.
struct TreeRoot {
    std::string Source, Out;
};

class PagePlan {
public:
    // Keeps a reference to Options, which must outlive the plan.
    explicit PagePlan(const Options& options);

    // Each input named on the command line: a folder with -r, else a file.
    void AddInputs();
    // The message when a named input's page is the input itself, through any link; empty when
    // none is. Asked before anything is written.
    std::string NamedOntoItself() const;
    // The text files under Folder (a folder of Root, or a new one), into its out folder.
    void AddFolder(const TreeRoot& root, const std::string& folder);
    // Refuses the inputs whose pages clash, makes the pages' folders, looking at the files on
    // Threads threads. Call once all is added; Claim then decides for each input found later.
    // Returns the usage error, with nothing made, when a page would be its own input.
    std::string Settle(unsigned threads);
    // The text files under Root as they are now, with their pages, unclaimed; files of other
    // kinds pass without a word.
    std::vector<PageJob> TextsUnder(const TreeRoot& root);
    // The page of one input found later (watch), refused or not.
    PageJob Claim(const std::string& input, const std::string& page);
    // Its page, for an input in a tree; empty when the name is not a text file's.
    std::string PageInTree(const TreeRoot& root, const std::string& input) const;

    const std::vector<PageJob>& Jobs() const { return FJobs; }
    const std::vector<TreeRoot>& Roots() const { return FRoots; }
    // Files of other kinds passed over, and folders that could not be read (with the reason).
    unsigned PassedOver() const { return FPassedOver; }
    unsigned Unreadable() const { return FUnreadable; }
    // True when the folder is where pages go (as it is now), so that a tree walk leaves it out.
    bool IsOutFolder(dev_t device, ino_t inode) const;

private:
    struct FileId {
        dev_t Device;
        ino_t Inode;
        bool operator==(const FileId&) const = default;
    };
    struct HashId {
        std::size_t operator()(const FileId& id) const {
            return std::hash<unsigned long long>()(id.Inode * 31 + id.Device);
        }
    };
    // Inputs and pages by file, for the first pass only.
    struct Identities {
        std::unordered_map<FileId, std::string, HashId> Inputs, Pages;
    };
    // Tell: count and, with -v, name the files passed over.
    void Walk(const TreeRoot& root, const std::string& folder, std::vector<PageJob>& into,
              bool tell);
    void PassOver(const std::string& path, const char* why, bool tell);
    std::string PageOfNamed(const std::string& input) const;
    std::string MakeFolderOf(const std::string& page);
    // Ids: the first pass's identities, null for an input found later; Existing: the page's
    // file, when there is one.
    std::string Refusal(const std::string& input, const std::string& page, Identities* ids,
                        const FileId* existing);

    const Options& FOptions;
    std::vector<PageJob> FJobs;
    std::vector<TreeRoot> FRoots;
    unsigned FPassedOver = 0, FUnreadable = 0;
    std::unordered_set<std::string> FInputPaths;
    std::unordered_map<std::string, std::string> FPageOwners;
    std::unordered_map<std::string, std::string> FMadeFolders;
    // In Settle's one pass a folder made or found once is there: it is not looked at again.
    bool FSettling = false;
};

// The page of a named input in Folder: Folder/<name without its last extension>.<Extension>.
std::string PageNameFor(const std::string& folder, const std::string& input,
                        const std::string& extension);

} // namespace scrivlet
