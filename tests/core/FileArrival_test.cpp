// What becomes of a file that comes in, for each way it comes, each kind and a restored page.
#include "app/page/FileArrival.h"

#include <gtest/gtest.h>

using namespace scrivlet;

namespace {

constexpr PaneFor S = PaneFor::Source, R = PaneFor::Result;
constexpr SaveName Kept = SaveName::Kept, Whole = SaveName::Whole, Base = SaveName::Base;

} // namespace

TEST(FileArrival, PlanByWayKindAndRestoredPage) {
    const struct {
        Arrival how;
        const char* name;
        bool restored;
        ArrivalPlan plan; // Into, AskFirst, Convert, Caption, SaveFolder, Name, OpenFolder, Becomes
    } cases[] = {
        // The Open dialog: the source pane, whatever the kind; the page keeps its file name.
        {Arrival::Open, "/t/a.txt", false, {S, false, false, true, false, Kept, true, false}},
        {Arrival::Open, "/t/p.html", false, {S, false, false, true, false, Kept, true, false}},
        {Arrival::Open, "/t/README", false, {S, false, false, true, false, Kept, true, false}},
        // A drop: by kind; the whole name becomes the one to save under.
        {Arrival::Drop, "/t/a.TXT", false, {S, false, false, true, true, Whole, false, false}},
        {Arrival::Drop, "/t/b.shtml", false, {R, false, false, true, true, Whole, false, false}},
        {Arrival::Drop, "/t/c.png", false, {}},
        // Named at start-up: a text is converted at once, a page keeps its base name.
        {Arrival::StartUp, "a.txt", false, {S, false, true, true, true, Kept, false, true}},
        {Arrival::StartUp, "d/p.htm", false, {R, false, false, true, true, Base, false, true}},
        {Arrival::StartUp, "c.png", false, {}},
        // After a restored page: a text only waits in the source pane, a page asks first.
        {Arrival::StartUp, "a.txt", true, {S, false, false, false, false, Kept, true, false}},
        {Arrival::StartUp, "d/p.htm", true, {R, true, false, true, true, Base, false, true}},
        {Arrival::StartUp, "c.png", true, {}},
        // From the desktop entry a file of another kind is text.
        {Arrival::HandedOver, "c.md", false, {S, false, true, true, true, Kept, false, true}},
        {Arrival::HandedOver, "c.md", true, {S, false, false, false, false, Kept, true, false}},
        {Arrival::HandedOver, "p.html", true, {R, true, false, true, true, Base, false, true}},
    };
    for (const auto& c : cases) {
        const ArrivalPlan p = PlanArrival(c.how, c.name, c.restored);
        SCOPED_TRACE(std::string(c.name) + (c.restored ? " after a restored page" : ""));
        EXPECT_EQ(p.Into, c.plan.Into);
        EXPECT_EQ(p.AskFirst, c.plan.AskFirst);
        EXPECT_EQ(p.Convert, c.plan.Convert);
        EXPECT_EQ(p.Caption, c.plan.Caption);
        EXPECT_EQ(p.SaveFolder, c.plan.SaveFolder);
        EXPECT_EQ(p.Name, c.plan.Name);
        EXPECT_EQ(p.OpenFolder, c.plan.OpenFolder);
        EXPECT_EQ(p.BecomesPage, c.plan.BecomesPage);
    }
}
