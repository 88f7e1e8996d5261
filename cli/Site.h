// --site: the pages of a plan tied together as a small site. Each folder's pages in natural
// name order, each with a navigation block, and an index page per folder. A page newer than its
// text is the user's: only its navigation block is rewritten. A file is written only when its
// bytes change, so adding one text touches its page, its two neighbours and the index.
#pragma once

#include "cli/Batch.h"
#include "cli/Options.h"
#include "cli/PagePlan.h"

#include <string>

namespace scrivlet {

// The index page's name in each folder: index.htm, or index.html with --ext html.
std::string IndexName(const Options& options);

// Makes or updates every page of Plan (settled) and the indexes, Threads at a time.
Tally RunSite(const PagePlan& plan, const Options& options, unsigned threads);

} // namespace scrivlet
