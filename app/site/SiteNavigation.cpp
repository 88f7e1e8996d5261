/*
 * Builds the block of Back, Index and Next links and puts it into a page held in memory. The block
 * is framed by NavigationStart and NavigationEnd, and a later run finds the old block by these two
 * marks, so both must stay in what is built. Link targets are expected to have gone through Href
 * already, as they are written into the attribute unchanged.
 */
#include "app/site/SiteNavigation.h"

#include <algorithm>

namespace scrivlet {

namespace {

void AddLink(std::string& line, const std::string& href, std::string_view label,
             std::string_view between) {
    if (href.empty())
        return;
    // The separator goes in only after an earlier link, so a first page, with no Back, starts with
    // Index.
    if (!line.empty())
        line += between;
    line += "<a href=\"";
    line += href;
    line += "\">";
    line += label;
    line += "</a>";
}

bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::size_t LastBodyEnd(std::string_view page) {
    constexpr std::string_view Tag = "</body>";
    for (std::size_t at = page.rfind('<'); at != std::string_view::npos;
         at = page.rfind('<', at - 1)) {
        if (SameLetters(page.substr(at, Tag.size()), Tag))
            return at;
        // At 0 the next search would start from at - 1, which wraps to npos, and begin again from
        // the end without stopping.
        if (at == 0)
            break;
    }
    return std::string_view::npos;
}

} // namespace

std::string NavigationBlock(const NavigationLinks& links, bool html5) {
    const std::string_view between = html5 ? " | " : " || ";
    std::string line;
    AddLink(line, links.Back, "Back", between);
    AddLink(line, links.Index, "Index", between);
    AddLink(line, links.Next, "Next", between);
    std::string block(NavigationStart);
    block += "\r\n";
    block += html5 ? "<nav>" : "<center><b>";
    block += line;
    block += html5 ? "</nav>" : "</b></center>";
    block += "\r\n";
    block += NavigationEnd;
    block += "\r\n";
    return block;
}

Placed PlaceNavigation(std::string& page, std::string_view block) {
    const auto start = page.find(NavigationStart);
    const auto end = start == std::string::npos ? start : page.find(NavigationEnd, start);
    if (end != std::string::npos) {
        std::size_t after = end + NavigationEnd.size();
        // The block brings its own line end; keeping the old one too would add an empty line and
        // change the page on every run.
        if (page.compare(after, 2, "\r\n") == 0)
            after += 2;
        page.replace(start, after - start, block);
        return Placed::Replaced;
    }
    const auto body = LastBodyEnd(page);
    if (body == std::string::npos) {
        page += block;
        return Placed::AtEnd;
    }
    page.insert(body, block);
    return Placed::Inserted;
}

std::string Href(std::string_view name) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string href;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
                           (b >= '0' && b <= '9') || b == '-' || b == '_' || b == '.' || b == '~';
        if (plain) {
            href += c;
        } else {
            // Byte by byte, high half first: a space (0x20) becomes %20. A slash is escaped too,
            // so pass one name, not a path.
            href += '%';
            href += Hex[b >> 4];
            href += Hex[b & 15];
        }
    }
    return href;
}

} // namespace scrivlet
