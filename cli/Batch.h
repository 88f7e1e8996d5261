// Many inputs converted at once, each message a whole line, a progress line on a terminal.
#pragma once

#include "app/site/Convert.h"
#include "app/site/Options.h"
#include "app/site/PagePlan.h"
#include "app/site/Tally.h"

#include <vector>

namespace scrivlet {

ExistingPage ExistingPageRule(const Options& options);

// The number of conversions to run at once for these options and this many inputs.
unsigned JobsFor(const Options& options, std::size_t inputs);

// Converts every job (a refused one is reported and counts as failed), Threads at a time;
// each thread holds one input at a time. Stops taking new jobs once a stop was asked.
Tally RunJobs(const std::vector<PageJob>& jobs, const Options& options, unsigned threads);

} // namespace scrivlet
