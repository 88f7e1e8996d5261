// Fuzzes the colouring rules: colour texts, list preparation from arbitrary lines and the key
// scanner over arbitrary text. Every key found must lie inside the text.
#include "ColMemo/FindKeys.h"
#include "ColMemo/TDrawRules.h"
#include "ColMemo/TKeyScanHost.h"
#include "ColMemo/TextToColor.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace scrivlet;

namespace {

// The input is "lines \0 text": the lines before the first NUL fill the rule's list.
TStringList LinesOf(std::string_view head) {
    TStringList lines;
    std::size_t start = 0;
    while (start <= head.size()) {
        const std::size_t end = head.find('\n', start);
        lines.emplace_back(
            head.substr(start, end == std::string_view::npos ? head.npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = all.find('\0');
    const std::string_view head = all.substr(0, split);
    const std::string text(split == all.npos ? std::string_view() : all.substr(split + 1));

    for (const std::string& line : LinesOf(head))
        TextToColor(line);

    TKeyScanHost host;
    TDrawRules rules{&host};
    TColorRule& rule = rules.Add();
    rule.KeyDrawingType = static_cast<TKeyDrawingType>(data[0] % 4 == 1 ? 2 : data[0] % 4);
    rule.SetKeyCase(data[0] & 4);
    rule.PartWord = data[0] & 8;
    const TStringList lines = LinesOf(head);
    if (rule.KeyDrawingType == dtKeyShow)
        rule.SetKeywords(lines);
    else if (rule.KeyDrawingType == dtBeginLineEnd)
        rule.SetKeyLineEndLst(lines);
    else
        rule.SetKeyBegEndLst(lines);
    rule.PrepareLists();

    TKeyDescrList list;
    host.KeyLow = host.KeyHigh = -1;
    const auto limit = static_cast<std::int32_t>(text.size());
    const std::int32_t from = text.empty() ? 0 : static_cast<std::int32_t>(data[0]) % (limit + 1);
    const TScanText stretch{text.c_str(), 0, text.c_str() + from, limit};
    const std::int32_t next = FindKeys(rule, 0, stretch, list);
    if (next < 0 || next > list.Count())
        std::abort();
    for (std::int32_t i = 0; i < next; ++i) {
        const TKeyDescr& key = list[i];
        if (key.KeyStart == VacantKey)
            continue;
        // A line-end key whose begin key is a CR ends before it starts: empty, and harmless.
        if (key.KeyStart < 0 || key.KeyEnd < key.KeyStart - 1 || key.KeyEnd >= limit) {
            std::fprintf(stderr, "key %d..%d outside the stretch of %d from %d\n", key.KeyStart,
                         key.KeyEnd, limit, from);
            std::abort();
        }
    }
    return 0;
}
