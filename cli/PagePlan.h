// Which page each input gets: the inputs named or found in folder trees, the page each one
// is written to, and the inputs refused because their page would land on an input or on the
// page of another input.
#pragma once

#include "cli/Options.h"

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace scrivlet {

struct PageJob {
    std::string input;
    std::string page;
    // Why the input is not converted, as the text after "INPUT: "; empty when it is.
    std::string refusal;
    // Named on the command line rather than found in a tree.
    bool named = false;
};

// A folder given with -r and the folder its pages go to.
struct TreeRoot {
    std::string source, out;
};

class PagePlan {
public:
    explicit PagePlan(const Options& options);

    // Each input named on the command line: a folder with -r, else a file.
    void AddInputs();
    // The text files under Folder (a folder of Root, or a new one), into its out folder.
    void AddFolder(const TreeRoot& root, const std::string& folder);
    // Refuses the inputs whose pages clash, makes the pages' folders. Call once all is added;
    // Claim then decides for each input found later.
    void Settle();
    // The page of one input found later (watch), refused or not.
    PageJob Claim(const std::string& input, const std::string& page);
    // Its page, for an input in a tree; empty when the name is not a text file's.
    std::string PageInTree(const TreeRoot& root, const std::string& input) const;

    const std::vector<PageJob>& Jobs() const { return jobs; }
    const std::vector<TreeRoot>& Roots() const { return roots; }
    // Files of other kinds passed over, and folders that could not be read (with the reason).
    unsigned PassedOver() const { return passedOver; }
    unsigned Unreadable() const { return unreadable; }
    // True when Folder is where pages go, so that a tree walk leaves it out.
    bool IsOutFolder(dev_t device, ino_t inode) const;

private:
    struct FileId {
        dev_t device;
        ino_t inode;
        bool operator==(const FileId&) const = default;
    };
    struct HashId {
        std::size_t operator()(const FileId& id) const {
            return std::hash<unsigned long long>()(id.inode * 31 + id.device);
        }
    };
    void Walk(const TreeRoot& root, const std::string& folder);
    std::string MakeFolderOf(const std::string& page);
    std::string Refusal(const std::string& input, const std::string& page);

    const Options& options;
    std::vector<PageJob> jobs;
    std::vector<TreeRoot> roots;
    unsigned passedOver = 0, unreadable = 0;
    FileId outFolder{};
    bool haveOutFolder = false;
    std::unordered_map<FileId, std::string, HashId> inputIds, pageIds;
    std::unordered_map<std::string, std::string> pageOwners;
    std::unordered_map<std::string, std::string> madeFolders;
};

// The page of a named input in Folder: Folder/<name without its last extension>.<Extension>.
std::string PageNameFor(const std::string& folder, const std::string& input,
                        const std::string& extension);

} // namespace scrivlet
