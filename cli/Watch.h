// --watch: after the first pass, each text is converted again once it is written.
#pragma once

#include "app/site/Options.h"
#include "app/site/PagePlan.h"
#include "cli/Batch.h"

namespace scrivlet {

// Watches the plan's trees (new sub-folders too) and named files until SIGINT or SIGTERM,
// converting a text each time it is closed after writing or moved into place. Counts into
// Tally.
void Watch(PagePlan& plan, const Options& options, Tally& tally);

// The same for --site: every folder of the site's texts is watched, and after each burst of
// changes (texts written, added, moved or removed, folders made) the site is made again as
// with -u, so only what changed is written.
void WatchSite(const Options& options, Tally& tally);

} // namespace scrivlet
