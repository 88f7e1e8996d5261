// Check Page: what in a page will not come out as its writer meant, found without changing it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace scrivlet {

enum class FindingKind {
    OpenReference, // an "&" whose reference does not end on its line, or is no reference
    OpenTag,       // a "<" whose tag does not end on its line
    TextAsTag,     // "a < b > c": a "<" before no tag name, taken as a tag all the same
    MarkupInTitle, // "&" or "<" between <title> and </title>
    UnclosedTag,   // <b>, <font>, <ul> ... never closed
    UnopenedTag,   // </b>, </font>, </ul> ... never opened
    EmptyLink,     // href="" or src=""
    MissingFile,   // a local href/src naming no file
    RawBytes,      // 8-bit characters and no declared charset
};

struct Finding {
    std::size_t Line = 0; // 1-based
    FindingKind Kind{};
    std::string Message;
    // An open reference or tag: the line where the converter's state ends; 0 when it never
    // does.
    std::size_t Until = 0;
};

// Who wrote the page, which the findings' words follow: the converter from a text, or the
// user by hand (a page opened as it is).
enum class PageAuthor { Converter, User };

// Page is the pane's text as Windows-1252 bytes with CR LF breaks. Folder is where the page
// lies; empty when it has none, and local names are then not looked up. Findings come in
// line order.
std::vector<Finding> CheckPage(std::string_view page, const std::string& folder,
                               PageAuthor author = PageAuthor::Converter);

// The same findings in the same order, each handed to Found as soon as no later one can come
// before it, so that a page with many findings need not hold them all.
void CheckPageInOrder(std::string_view page, const std::string& folder,
                      const std::function<void(const Finding&)>& found,
                      PageAuthor author = PageAuthor::Converter);

// The message with the extent of an open reference or tag, its line named by LineName (the
// tool names lines of the text the page came from).
std::string FindingText(const Finding& finding,
                        const std::function<std::size_t(std::size_t)>& lineName);

} // namespace scrivlet
