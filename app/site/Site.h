// --site: the pages of a plan tied together as a small site. Each folder's pages in natural
// name order, each with a navigation block, and an index page per folder. A page newer than its
// text is the user's: only its navigation block is rewritten. A file is written only when its
// bytes change, so adding one text touches its page, its two neighbours and the index.
#pragma once

#include "app/site/Options.h"
#include "app/site/PagePlan.h"
#include "app/site/Tally.h"

#include <atomic>
#include <cstddef>
#include <string>

namespace scrivlet {

// The index page's name in each folder: index.htm, or index.html with --ext html.
std::string IndexName(const Options& options);

// What another thread sees of a run and how it stops one: Done of All pages looked at; Stop
// asks that no new page be started. A page not started is counted in Stopped; one the last run
// made stays as it is, one that never was is left out (its neighbours link past it).
struct SiteControl {
    std::atomic<std::size_t> Done{0}, All{0};
    std::atomic<bool> Stop{false};
    unsigned Stopped = 0;
};

// Makes or updates every page of Plan (settled) and the indexes, Threads at a time. A stop
// asked by a signal (StopGently) or through Control ends it between pages.
Tally RunSite(const PagePlan& plan, const Options& options, unsigned threads,
              SiteControl* control = nullptr);

} // namespace scrivlet
