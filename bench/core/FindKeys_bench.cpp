// Speed of the key scanner with the three rules of the result pane, and its heap use per paint.
#include "ColMemo/FindKeys.h"
#include "app/layout/ResultPaneRules.h"

#include "ColMemo/TDrawRules.h"
#include "ColMemo/TKeyScanHost.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// Counts every allocation of the program, so a benchmark can show that a paint makes none.
namespace {
std::atomic<long long> Allocations{0};

void* CountedAlloc(std::size_t Size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(Size ? Size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t Size) {
    return CountedAlloc(Size);
}
void* operator new[](std::size_t Size) {
    return CountedAlloc(Size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace scrivlet {
namespace {

// A generated page as the converter makes it, with hand-written markup in the body: a tag
// every few characters, references for "." and "@", the maker's name here and there.
std::string MakePage(std::size_t Size) {
    std::string Page = "<html><head>\r\n<title>A GENERATED PAGE</title>\r\n"
                       "<meta name=\"GENERATOR\" content=\"Ozmer Tavik Scrivlet\">\r\n"
                       "<meta name=\"AUTHOR\" content=\"OZMER TAVIK\">\r\n</head>\r\n"
                       "<body bgcolor=\"#ffffff\"><font face=\"verdana,helvetica\" size=-1>\r\n"
                       "<br><br>\r\n\r\n<h5><center>A generated page</center></h5>"
                       "<!--title centered as h5-->\r\n";
    static const char* const Lines[] = {
        "<P>\r\nThe <b>quick</b> brown <i>fox</i> jumps&#46; Mail <a href=\"mailto:fox&#64;"
        "example&#46;org\">the fox</a>&#46;\r\n",
        "<P>\r\n<ul><li>One</li><li>Two</li><li><b>Three</b></li></ul>\r\n",
        "<P>\r\nMade by <a href=\"http://WWW.EXAMPLE.ORG\" target=\"_new\">OZMER TAVIK</a> "
        "with Ozmer Tavik's tools&#46;\r\n",
        "<P>\r\n<img src=\"pic1&#46;jpg\"> <font color=red>Caf&#233;</font> <br> <u>end</u>\r\n",
    };
    for (std::size_t i = 0; Page.size() < Size; ++i)
        Page += Lines[i % std::size(Lines)];
    Page.resize(Size);
    return Page;
}

struct ResultPane {
    TKeyScanHost Host;
    TDrawRules Rules{&Host};
    TKeyDescrList KeyList;

    ResultPane() {
        SetResultPaneRules(Rules);
        Rules.PrepareRules();
    }

    // What a paint does with the scanner: all slots vacant, then every rule in order.
    std::int32_t Paint(const TScanText& Text) {
        KeyList.VacateAll();
        Host.KeyLow = Host.KeyHigh = -1;
        std::int32_t Index = 0;
        for (std::int32_t i = 0; i < Rules.Count(); ++i)
            Index = FindKeys(Rules.Rule(i), Index, Text, KeyList);
        return Index;
    }
};

void BM_FindKeysResultPane(benchmark::State& State) {
    const std::string Page = MakePage(static_cast<std::size_t>(State.range(0)));
    const TScanText Text{Page.c_str(), 0, Page.c_str(), static_cast<std::int32_t>(Page.size())};
    ResultPane Pane;
    const long long BeforeFirst = Allocations.load();
    std::int32_t Keys = Pane.Paint(Text); // the first paint grows the key list
    const auto FirstPaintAllocs = static_cast<double>(Allocations.load() - BeforeFirst);
    // Heap use of later paints, counted outside the timed loop so that the harness's own
    // allocations do not count.
    constexpr int CountedPaints = 100;
    const long long Before = Allocations.load();
    for (int i = 0; i < CountedPaints; ++i)
        benchmark::DoNotOptimize(Pane.Paint(Text));
    const double AllocsPerPaint = static_cast<double>(Allocations.load() - Before) / CountedPaints;

    for (auto _ : State) {
        Keys = Pane.Paint(Text);
        benchmark::DoNotOptimize(Keys);
    }
    const auto Iterations = static_cast<double>(State.iterations());
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) *
                            static_cast<std::int64_t>(Page.size()));
    State.counters["keys"] = Keys;
    State.counters["allocs/paint"] = AllocsPerPaint;
    State.counters["allocs/first"] = FirstPaintAllocs;
    State.counters["ns/byte"] =
        benchmark::Counter(Iterations * static_cast<double>(Page.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindKeysResultPane)->Arg(6 * 1024)->Arg(1024 * 1024);

} // namespace
} // namespace scrivlet
