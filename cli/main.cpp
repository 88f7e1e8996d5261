// scrivlet-convert: turns plain text files into web pages from the shell, exactly as the
// "Make Web Page" button does with an empty result pane.
#include "cli/Batch.h"
#include "cli/CheckCommand.h"
#include "cli/Messages.h"
#include "cli/Options.h"
#include "cli/PagePlan.h"
#include "cli/Signals.h"
#include "cli/Watch.h"

#include <cstdio>
#include <string>

using namespace scrivlet;

int main(int argc, char** argv) {
    InstallSignalHandling();
    if (const int status = RunCheckIfAsked(argc, argv); status >= 0)
        return status;
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error)) {
        Say(error + " (see scrivlet-convert --help)");
        return 2;
    }
    if (options.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("scrivlet-convert %s\n", SCRIVLET_VERSION);
        return 0;
    }
    if (options.inputs.empty())
        options.inputs.emplace_back("-");
    if (options.watch)
        StopGently();

    PagePlan plan(options);
    plan.AddInputs();
    plan.Settle();
    Tally tally = RunJobs(plan.Jobs(), options, JobsFor(options, plan.Jobs().size()));
    tally.skipped += plan.PassedOver();
    tally.failed += plan.Unreadable();
    if (options.watch && !StopRequested())
        Watch(plan, options, tally);
    if (options.verbose)
        Say(std::to_string(tally.converted) + " converted, " + std::to_string(tally.skipped) +
            " skipped, " + std::to_string(tally.failed) + " failed");
    if (options.watch)
        return 0;
    return tally.failed > 0 ? 1 : 0;
}
