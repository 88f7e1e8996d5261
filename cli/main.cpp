// scrivlet-convert: turns plain text files into web pages from the shell, exactly as the
// "Make Web Page" button does with an empty result pane.
#include "app/site/Messages.h"
#include "app/site/PagePlan.h"
#include "app/site/Signals.h"
#include "app/site/Site.h"
#include "cli/Batch.h"
#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/Watch.h"

#include <cstdio>
#include <string>

using namespace scrivlet;

// Parses the command line, fills a plan, lets the plan refuse itself, runs it once and may then go
// on watching. Help, version and check return before a plan is made. One Tally is carried from the
// first pass into watching. The exit code is 2 for a refused command line or plan, 1 for failed
// texts, else 0.
static int UsageError(const std::string& error) {
    Say(error + " (see scrivlet-convert --help)");
    return 2;
}

int main(int argc, char** argv) {
    InstallSignalHandling();
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error))
        return UsageError(error);
    if (options.Help || options.Version) {
        if (options.Help)
            std::fputs(Usage, stdout);
        else
            std::printf("scrivlet-convert %s\n", SCRIVLET_VERSION);
        return 0;
    }
    if (options.Check)
        return RunCheck(options);
    if (options.Inputs.empty())
        options.Inputs.emplace_back("-");
    if (options.Watch)
        StopGently();

    PagePlan plan(options);
    plan.AddInputs();
    const unsigned threads = JobsFor(options, plan.Jobs().size());
    std::string itself = plan.NamedOntoItself();
    // Settle runs only if the first check found nothing; an empty string means no complaint from
    // either.
    if (itself.empty())
        itself = plan.Settle(threads);
    if (!itself.empty())
        return UsageError(itself);
    Tally tally =
        options.Site ? RunSite(plan, options, threads) : RunJobs(plan.Jobs(), options, threads);
    tally.Skipped += plan.PassedOver();
    tally.Failed += plan.Unreadable();
    if (options.Watch && !StopRequested())
        options.Site ? WatchSite(options, tally) : Watch(plan, options, tally);
    if (options.Verbose)
        Say(std::to_string(tally.Converted) + " converted, " + std::to_string(tally.Skipped) +
            " skipped, " + std::to_string(tally.Failed) + " failed");
    // The condition groups as (Watch or nothing failed), so a watch ends with 0 even when the
    // tally holds failures.
    return options.Watch || tally.Failed == 0 ? 0 : 1;
}
