// Run resolution against a plain per-character reference, and the invariant's own check.
#include "ColMemo/KeyRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace scrivlet {
namespace {

// Checks run resolution in two ways. The first test draws random keys from a fixed seed, works out
// the winning key of each character in plain cells, lets ResolveRuns rework the same list, then
// paints the resulting runs into a second set of cells and compares the two. Look is one such
// cell, and its defaulted equality compares coverage, colour, layer and keyword flag together. The
// second test hands small written-out lists straight to RunsAreWellFormed, the check the first
// test also relies on.
struct Look {
    bool Covered = false;
    TColor Color = 0;
    std::uint8_t ZOrder = 0;
    std::uint8_t IsKeyword = 0;
    bool operator==(const Look&) const = default;
};

TEST(ResolveRuns, AgreesWithTheTopKeyOfEachCharacter) {
    std::mt19937 rng(11);
    std::vector<TCharAttr> cells;
    for (int round = 0; round < 3000; ++round) {
        const std::int32_t length = 1 + static_cast<std::int32_t>(rng() % 40);
        TKeyDescrList list;
        std::vector<Look> expected(static_cast<std::size_t>(length));
        // Here -1 means no key yet. The low bound needs its own test for that, since a plain
        // minimum would stay at -1; the high bound does not, because key ends are never negative.
        // A round without keys passes -1 for both.
        std::int32_t low = -1, high = -1;
        const int keys = static_cast<int>(rng() % 8);
        for (std::int32_t i = 0; i < keys; ++i) {
            TKeyDescr key;
            key.KeyStart = static_cast<std::int32_t>(rng() % length);
            key.KeyEnd = key.KeyStart + static_cast<std::int32_t>(rng() % 6);
            // KeyEnd is inclusive, so it is held to the last character: with length 10, start 8
            // and 4 added, 12 becomes 9. A key therefore covers at least one character.
            key.KeyEnd = std::min(key.KeyEnd, length - 1);
            // Colour 0 on layer 0 would look like no key at all; these keys never do.
            key.KeyColor = 1 + rng() % 3;
            key.KeyZOrder = static_cast<std::uint8_t>(rng() % 3);
            key.IsKeyword = static_cast<std::uint8_t>(rng() % 2);
            // A copy of the index is passed, so the loop counter stays as it is whatever TakeSlot
            // does with its argument.
            std::int32_t slot = i;
            list.TakeSlot(slot) = key;
            low = low < 0 ? key.KeyStart : std::min(low, key.KeyStart);
            high = std::max(high, key.KeyEnd);
            // Later keys of an equal or higher layer win.
            for (std::int32_t p = key.KeyStart; p <= key.KeyEnd; ++p) {
                Look& cell = expected[static_cast<std::size_t>(p)];
                // A key on layer 1 over 2..5 followed by one on layer 0 over 4..7 leaves 4 and 5
                // with the first key and gives 6 and 7 to the second.
                if (!cell.Covered || key.KeyZOrder >= cell.ZOrder)
                    cell = {true, key.KeyColor, key.KeyZOrder, key.IsKeyword};
            }
        }
        ResolveRuns(list, low, high, cells);
        // This comes before painting, because a later run painted over an overlapping one could
        // hide the overlap from the comparison.
        ASSERT_TRUE(RunsAreWellFormed(list));

        std::vector<Look> painted(static_cast<std::size_t>(length));
        for (std::int32_t i = 0; i < list.Count() && list[i].KeyStart != VacantKey && keys; ++i)
            for (std::int32_t p = list[i].KeyStart; p <= list[i].KeyEnd; ++p)
                painted[static_cast<std::size_t>(p)] = {true, list[i].KeyColor, list[i].KeyZOrder,
                                                        list[i].IsKeyword};
        ASSERT_EQ(painted, expected) << "round " << round;
    }
}

TEST(RunsAreWellFormed, RefusesWhatTheDrawingPassCannotTake) {
    struct Case {
        const char* name;
        std::vector<TKeyDescr> runs;
        bool wellFormed;
    };
    // Ends are inclusive, so runs ending at 1 and starting at 2 touch. Touching is accepted only
    // where colour or layer differs; otherwise the two should have been one run.
    const Case cases[] = {
        {"sorted and apart", {{0, 1, clRed}, {3, 4, clRed}}, true},
        {"touching with another colour", {{0, 1, clRed}, {2, 4, clNavy}}, true},
        {"touching with another layer", {{0, 1, clRed, 0}, {2, 4, clRed, 1}}, true},
        {"touching and alike", {{0, 1, clRed}, {2, 4, clRed}}, false},
        {"overlapping", {{0, 3, clRed}, {2, 4, clNavy}}, false},
        {"out of order", {{5, 6, clRed}, {0, 1, clNavy}}, false},
        {"empty run", {{3, 2, clRed}}, false},
        {"only what comes before the vacant slot counts",
         {{0, 1, clRed}, {VacantKey, 0, 0}, {0, 1, clRed}},
         true},
    };
    for (const Case& c : cases) {
        TKeyDescrList list;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(c.runs.size()); ++i) {
            std::int32_t slot = i;
            list.TakeSlot(slot) = c.runs[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(RunsAreWellFormed(list), c.wellFormed) << c.name;
    }
}

} // namespace
} // namespace scrivlet
