// Two passes: the first reads every text (its title, and its page when it is to be made), the
// second, once the order of each folder is known, places the navigation blocks and writes.
#include "app/site/Site.h"

#include "app/convert/AsciiSafeSink.h"
#include "app/convert/Html5Page.h"
#include "app/convert/MakePage.h"
#include "app/convert/PageTemplate.h"
#include "app/site/AtomicWrite.h"
#include "app/site/FileTime.h"
#include "app/site/InputText.h"
#include "app/site/Messages.h"
#include "app/site/NaturalOrder.h"
#include "app/site/OutputTarget.h"
#include "app/site/Signals.h"
#include "app/site/SiteNavigation.h"
#include "app/site/WorkRanges.h"
#include "text/Utf8.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace scrivlet {

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Unchanged: with -u, a page the last run left as it is now (its text not newer, its
// neighbours the same in the index): neither its text nor the page is read.
// NotStarted: the run was stopped before the page's turn.
enum class PageState { Failed, Made, HandFinished, Kept, Unchanged, NotStarted };

struct SitePage {
    const PageJob* Job = nullptr;
    PageState State = PageState::Failed;
    std::string Title;     // pane bytes
    std::string Made;      // the page converted alone, when State is Made
    NavigationLinks Links; // as the page was given them
    std::string Entry;     // its line of the index
};

// Reads the text; converts it unless its page is the user's (newer) or is to be kept (-n).
// Kept: the run was stopped before the page's turn, and a page there already is kept as it is.
void ReadText(SitePage& p, const Options& options, bool kept = false) {
    std::string error;
    InputText source;
    source.How = options.Page;
    // An empty block where the template wants the links, for the real block to replace.
    if (options.Page.Template && options.Page.Template->Has(TemplateSlot::Navigation))
        source.How.Navigation = NavigationBlock({}, true);
    const PageJob& job = *p.Job;
    if (!OpenInputText(job.Input, job.Named ? InputKind::Any : InputKind::RegularOnly, source,
                       error)) {
        Say(error);
        return;
    }
    p.Title = TitleLineOf(source.Text(), source.Read.Encoding);
    struct stat pageState {
    }, textState{};
    if (::stat(job.Page.c_str(), &pageState) == 0) {
        if (options.NoClobber || kept) {
            p.State = PageState::Kept;
            return;
        }
        if (::stat(job.Input.c_str(), &textState) == 0 &&
            !Older(pageState.st_mtim, textState.st_mtim)) {
            p.State = PageState::HandFinished;
            return;
        }
    }
    StringSink sink(p.Made);
    WritePage(source.How, source.Text(), source.Read.Encoding, sink);
    if (!Unchanged(source, error)) {
        Say(error);
        return;
    }
    p.State = PageState::Made;
}

// False, with the message, when the page could not be read.
bool ReadPage(const std::string& path, std::string& page, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = Shown(path) + ": " + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        page.append(buffer, static_cast<std::size_t>(got));
    const int readError = errno;
    ::close(fd);
    if (got < 0) {
        error = Shown(path) + ": " + std::strerror(readError);
        return false;
    }
    return true;
}

// Replaces Path at once; false with the message.
bool WriteWhole(const std::string& path, std::string_view bytes, std::string& error) {
    OutputTarget target;
    std::string why;
    if (!FindOutputTarget(path, target, why)) {
        error = Shown(path) + ": " + why;
        return false;
    }
    if (target.How != OutputTarget::Way::Replace) {
        error = Shown(path) + ": not a regular file, left alone";
        return false;
    }
    AtomicFileSink sink(target.Path);
    if (sink.Opened())
        sink.Write(bytes.data(), bytes.size());
    if (sink.Commit(why))
        return true;
    error = Shown(path) + ": " + why;
    return false;
}

// A folder's name as pane bytes: what lies beyond ASCII as "&#N;", from its UTF-8.
std::string NameAsText(std::string_view name) {
    std::string s;
    const auto* b = reinterpret_cast<const unsigned char*>(name.data());
    for (std::size_t i = 0; i < name.size();) {
        char32_t cp = b[i];
        unsigned length = b[i] < 0x80 ? 1 : DecodeUtf8(b + i, name.size() - i, cp);
        if (length == 0) {
            cp = 0xFFFD;
            length = 1;
        }
        if (cp < 0x80)
            s += static_cast<char>(cp);
        else
            s += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
        i += length;
    }
    return s;
}

// The line of the index for one page or folder.
// ASCII only, so that a line of the last index can be taken again as it is in any form.
void AddEntry(std::string& list, const std::string& href, std::string_view title) {
    list += "<li><a href=\"";
    list += href;
    list += "\">";
    StringSink sink(list);
    AsciiSafeSink ascii(sink);
    const std::string text = PlainText(title);
    ascii.Write(text.data(), text.size());
    list += "</a></li>\r\n";
}

// The pages the last run listed in a folder's index, in their order, with their lines.
struct LastIndex {
    std::vector<std::string> Hrefs;
    std::vector<std::string> Lines;
};

LastIndex ReadLastIndex(const std::string& path) {
    LastIndex last;
    std::string page, error;
    if (!ReadPage(path, page, error))
        return last;
    constexpr std::string_view Open = "<li><a href=\"", Close = "</a></li>\r\n";
    for (std::size_t at = page.find(Open); at != std::string::npos; at = page.find(Open, at)) {
        const auto quote = page.find('"', at + Open.size());
        const auto end = page.find(Close, at);
        if (quote == std::string::npos || end == std::string::npos)
            break;
        std::string href = page.substr(at + Open.size(), quote - at - Open.size());
        if (href.find('/') == std::string::npos) {
            last.Hrefs.push_back(std::move(href));
            last.Lines.push_back(page.substr(at, end + Close.size() - at));
        }
        at = end + Close.size();
    }
    return last;
}

// The page's line of the last index when the page had the same neighbours there; null else.
const std::string* SameInLastIndex(const LastIndex& last, const std::string& href,
                                   const NavigationLinks& links) {
    const auto found = std::find(last.Hrefs.begin(), last.Hrefs.end(), href);
    if (found == last.Hrefs.end())
        return nullptr;
    const auto j = static_cast<std::size_t>(found - last.Hrefs.begin());
    const std::string noLink;
    const std::string& back = j > 0 ? last.Hrefs[j - 1] : noLink;
    const std::string& next = j + 1 < last.Hrefs.size() ? last.Hrefs[j + 1] : noLink;
    return back == links.Back && next == links.Next ? &last.Lines[j] : nullptr;
}

// True when the page exists and its text is not newer.
bool PageUpToDate(const PageJob& job) {
    if (job.Stamped)
        return job.HavePage && !Older(job.PageTime, job.InputTime);
    struct stat pageState {
    }, textState{};
    return ::stat(job.Page.c_str(), &pageState) == 0 &&
           ::stat(job.Input.c_str(), &textState) == 0 &&
           !Older(pageState.st_mtim, textState.st_mtim);
}

std::string IndexPage(const std::string& heading, const std::string& list, const Options& o) {
    std::string page;
    if (!o.Page.Modern()) {
        // The classic head shows its title as it is.
        page = HeadBlock(heading) + "\r\n" + Headline(heading) + "\r\n<ul>\r\n" + list +
               "</ul>\r\n</FONT></BODY></HTML>\r\n";
        return page;
    }
    StringSink sink(page);
    if (o.Page.Template) {
        const std::string body =
            "<h1>" + PlainText(heading) + "</h1>\r\n<ul>\r\n" + list + "</ul>\r\n";
        FillTemplate(
            *o.Page.Template, heading, {}, o.Page.AsciiSafe,
            [&](ByteSink& out) { out.Write(body.data(), body.size()); }, sink);
        return page;
    }
    Html5Output out(sink, o.Page.AsciiSafe);
    const std::string text = Html5Head(heading, o.Page.Lang) + "<h1>" + PlainText(heading) +
                             "</h1>\r\n" + "<ul>\r\n" + list + "</ul>\r\n" + std::string(Html5Tail);
    out.Write(text.data(), text.size());
    return page;
}

} // namespace

std::string IndexName(const Options& options) {
    return "index." + options.PageExtension;
}

namespace {

NavigationLinks LinksAt(const std::vector<SitePage*>& list, std::size_t i,
                        const std::string& indexName) {
    NavigationLinks links;
    links.Index = Href(indexName);
    if (i > 0)
        links.Back = Href(BaseName(list[i - 1]->Job->Page));
    if (i + 1 < list.size())
        links.Next = Href(BaseName(list[i + 1]->Job->Page));
    return links;
}

// The page's navigation block put in place, the page written only when that changes it.
bool RewriteNavigation(const std::string& path, const std::string& block, bool& written,
                       std::string& error) {
    std::string page;
    if (!ReadPage(path, page, error))
        return false;
    std::string placed = page;
    if (PlaceNavigation(placed, block) == Placed::AtEnd)
        Report(path, "no </BODY> in the page: its navigation goes at the end");
    written = placed != page;
    return !written || WriteWhole(path, placed, error);
}

struct Counts {
    std::atomic<unsigned> Converted{0}, Skipped{0}, Failed{0};
};

// Reads the text, then makes its page or rewrites the navigation of the user's page; on a
// failure the page is left out of its folder's order.
void MakeSitePage(SitePage& p, const NavigationLinks& links, const std::string* lastEntry,
                  const Options& options, Counts& counts) {
    const std::string& path = p.Job->Page;
    std::string error;
    try {
        p.Links = links;
        if (lastEntry && PageUpToDate(*p.Job)) {
            p.State = PageState::Unchanged;
            p.Entry = *lastEntry;
            ++counts.Skipped;
            return;
        }
        ReadText(p, options);
        const std::string block = NavigationBlock(links, options.Page.Modern());
        bool written = false;
        switch (p.State) {
        case PageState::Failed:
        case PageState::NotStarted:
            ++counts.Failed;
            return;
        case PageState::Kept:
        case PageState::Unchanged:
            if (options.Verbose)
                Report(p.Job->Input, "its page " + Shown(path) + " exists, left alone");
            ++counts.Skipped;
            return;
        case PageState::Made:
            PlaceNavigation(p.Made, block);
            written = WriteWhole(path, p.Made, error);
            std::string().swap(p.Made);
            if (written) {
                ++counts.Converted;
                return;
            }
            break;
        case PageState::HandFinished:
            if (RewriteNavigation(path, block, written, error)) {
                if (options.Verbose)
                    Report(p.Job->Input, "its page " + Shown(path) +
                                             (written ? " is newer: only its navigation rewritten"
                                                      : " is newer and up to date, left alone"));
                ++counts.Skipped;
                return;
            }
            break;
        }
    } catch (const std::bad_alloc&) {
        error = Shown(path) + ": not enough memory to convert it";
    }
    Say(error);
    p.State = PageState::Failed;
    ++counts.Failed;
}

} // namespace

namespace {

using SiteFolders = std::map<std::string, std::vector<SitePage*>>;

std::string PathIn(const std::string& folder, const std::string& name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder).append(1, '/').append(name);
    return path;
}

// The jobs that may have a page in the site; the others are told and counted.
std::vector<SitePage> AcceptedPages(const PagePlan& plan, const std::string& indexName,
                                    Tally& tally) {
    std::vector<SitePage> pages;
    for (const PageJob& job : plan.Jobs()) {
        if (!job.Refusal.empty()) {
            Report(DisplayName(job.Input), job.Refusal);
            ++tally.Failed;
        } else if (BaseName(job.Page) == indexName) {
            Report(job.Input, "its page " + Shown(job.Page) + " would be the folder's index");
            ++tally.Failed;
        } else {
            pages.emplace_back().Job = &job;
        }
    }
    return pages;
}

// Each out folder's pages in order, and the folders above them up to the out folder.
SiteFolders FoldersOf(const PagePlan& plan, const Options& options, std::vector<SitePage>& pages) {
    SiteFolders folders;
    for (const TreeRoot& root : plan.Roots())
        folders[root.Out];
    for (SitePage& p : pages) {
        for (std::string f = FolderOf(p.Job->Page); folders.find(f) == folders.end();
             f = FolderOf(f)) {
            folders[f];
            if (f == options.OutDir || f == "." || f == "/" || f.find('/') == std::string::npos)
                break;
        }
        folders[FolderOf(p.Job->Page)].push_back(&p);
    }
    for (auto& [folder, list] : folders)
        std::sort(list.begin(), list.end(), [](const SitePage* a, const SitePage* b) {
            return NaturalLess(BaseName(a->Job->Input), BaseName(b->Job->Input));
        });
    return folders;
}

struct SiteWork {
    SitePage* Page;
    NavigationLinks Links;
    const std::string* LastEntry = nullptr;
};

// Each page with the links of its neighbours as they stand before any of them is read. With
// -u, a page whose place in the last index is the same is not looked into.
std::vector<SiteWork> PlanWork(const SiteFolders& folders, const Options& options,
                               const std::string& indexName,
                               std::map<std::string, LastIndex>& lastIndexes) {
    std::vector<SiteWork> work;
    for (const auto& [folder, list] : folders) {
        const LastIndex* last = nullptr;
        if (options.Update)
            last = &(lastIndexes[folder] = ReadLastIndex(PathIn(folder, indexName)));
        for (std::size_t i = 0; i < list.size(); ++i) {
            SiteWork& w = work.emplace_back(SiteWork{list[i], LinksAt(list, i, indexName)});
            if (last)
                w.LastEntry = SameInLastIndex(*last, Href(BaseName(list[i]->Job->Page)), w.Links);
        }
    }
    return work;
}

// A text that failed has no page: its neighbours link past it.
void LinkPastFailed(SiteFolders& folders, const Options& options, const std::string& indexName,
                    Counts& counts) {
    for (auto& [folder, list] : folders) {
        const auto gone = std::remove_if(list.begin(), list.end(), [](const SitePage* p) {
            return p->State == PageState::Failed || p->State == PageState::NotStarted;
        });
        if (gone == list.end())
            continue;
        list.erase(gone, list.end());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const NavigationLinks links = LinksAt(list, i, indexName);
            if (list[i]->State == PageState::Kept || links == list[i]->Links)
                continue;
            bool written = false;
            std::string error;
            if (!RewriteNavigation(list[i]->Job->Page,
                                   NavigationBlock(links, options.Page.Modern()), written, error)) {
                Say(error);
                ++counts.Failed;
            }
        }
    }
}

// The index's lines: the sub-folders' indexes, then the pages in order.
std::string IndexEntries(const SiteFolders& folders, const std::string& folder,
                         const std::vector<SitePage*>& list, const std::string& indexName) {
    std::string entries;
    for (const auto& [sub, subList] : folders)
        if (sub != folder && FolderOf(sub) == folder)
            AddEntry(entries, PathIn(Href(BaseName(sub)), Href(indexName)),
                     NameAsText(BaseName(sub)) + "/");
    for (const SitePage* p : list) {
        if (p->State == PageState::Unchanged)
            entries += p->Entry;
        else
            AddEntry(entries, Href(BaseName(p->Job->Page)), p->Title);
    }
    return entries;
}

void WriteIndexes(const SiteFolders& folders, const PagePlan& plan, const Options& options,
                  const std::string& indexName, Tally& tally) {
    for (const auto& [folder, list] : folders) {
        // A tree's top index is named after the folder of texts, not the one of pages.
        std::string named = folder;
        for (const TreeRoot& root : plan.Roots())
            if (root.Out == folder)
                named = root.Source;
        while (named.size() > 1 && named.back() == '/')
            named.pop_back();
        const std::string index = PathIn(folder, indexName);
        std::string now, error;
        const std::string page = IndexPage(NameAsText(BaseName(named)),
                                           IndexEntries(folders, folder, list, indexName), options);
        if (!(ReadPage(index, now, error) && now == page) && !WriteWhole(index, page, error)) {
            Say(error);
            ++tally.Failed;
        }
    }
}

} // namespace

Tally RunSite(const PagePlan& plan, const Options& options, unsigned threads,
              SiteControl* control) {
    Tally tally;
    const std::string indexName = IndexName(options);
    std::vector<SitePage> pages = AcceptedPages(plan, indexName, tally);
    SiteFolders folders = FoldersOf(plan, options, pages);
    // One pass in the plan's order, each text read once and its page written at once.
    std::map<std::string, LastIndex> lastIndexes;
    const std::vector<SiteWork> work = PlanWork(folders, options, indexName, lastIndexes);
    Counts counts;
    std::atomic<unsigned> stopped{0};
    if (control)
        control->All = work.size();
    ForEachIndex(work.size(), threads, [&](std::size_t i) {
        if (StopRequested() || (control && control->Stop)) {
            // A page of the last run stays in the site as it is; no new one is made.
            SitePage& p = *work[i].Page;
            struct stat st {};
            if (::stat(p.Job->Page.c_str(), &st) == 0)
                ReadText(p, options, true);
            if (p.State != PageState::Kept)
                p.State = PageState::NotStarted;
            ++stopped;
            return;
        }
        MakeSitePage(*work[i].Page, work[i].Links, work[i].LastEntry, options, counts);
        if (control)
            ++control->Done;
    });
    if (control)
        control->Stopped = stopped;
    LinkPastFailed(folders, options, indexName, counts);
    tally.Converted += counts.Converted;
    tally.Skipped += counts.Skipped;
    tally.Failed += counts.Failed;
    WriteIndexes(folders, plan, options, indexName, tally);
    return tally;
}

} // namespace scrivlet
