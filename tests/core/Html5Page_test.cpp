// Today's page form: the head it carries, the body's shape, the converter's character rules
// kept, UTF-8 throughout, and a clean bill from tidy when it is installed.
#include "app/convert/Html5Page.h"

#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace scrivlet;

namespace {

// Converts a text that must succeed and returns the page. An empty text doesn't belong here, since
// the writer returns false for it. The check is a non-fatal one because a fatal one can't be used
// in a function that returns a value.
std::string PageOf(std::string_view text, TextEncoding encoding, std::string_view lang = "en",
                   bool asciiSafe = false) {
    std::string page;
    StringSink sink(page);
    EXPECT_TRUE(WriteHtml5PageFromFile(text, encoding, lang, asciiSafe, sink));
    return page;
}

// Returns the stretch from the first opening marker to the next closing one, both included. If the
// opening marker is absent, a note naming it is returned instead, so the failed comparison says
// what was lacking.
std::string Between(const std::string& page, std::string_view from, std::string_view to) {
    const auto start = page.find(from);
    if (start == std::string::npos)
        return "(no " + std::string(from) + ")";
    const auto end = page.find(to, start);
    return page.substr(start, end + to.size() - start);
}

// The first line is used twice, as title and as heading. Its tags are escaped in the title, where
// a browser would show them as characters, and kept as markup in the heading. Each later line that
// isn't empty becomes a paragraph of its own.
TEST(Html5Page, HeadAndBodyShape) {
    const std::string page =
        PageOf("Notes <i>1</i>\r\nMail me@example.org.\r\n\r\nSee note.1 here\r\n",
               TextEncoding::Windows1252, "pt-BR");
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n<html lang=\"pt-BR\">\r\n"));
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width"), std::string::npos);
    EXPECT_NE(page.find("prefers-color-scheme: dark"), std::string::npos);
    EXPECT_EQ(Between(page, "<title>", "</title>"), "<title>Notes &lt;i&gt;1&lt;/i&gt;</title>");
    EXPECT_EQ(Between(page, "<h1>", "</h1>"), "<h1>Notes <i>1</i></h1>");
    // Empty lines make no empty paragraph; "@", "." and footnotes keep their references.
    EXPECT_EQ(Between(page, "<p>", "</body>"), "<p>Mail me&#64;example&#46;org&#46;</p>\r\n"
                                               "<p>See note&#46;<sup>1</sup> here</p>\r\n"
                                               "</body>");
    // The CR LF after the closing tag is part of the expected form, as are the ones after the
    // doctype and the opening tag.
    EXPECT_TRUE(page.ends_with("</body>\r\n</html>\r\n"));
}

// The same three characters are given once as code-page bytes and once as UTF-8, and both must
// lead to one and the same paragraph. The "T" line before them is taken up by title and heading,
// so the first paragraph holds just the characters under test.
TEST(Html5Page, CharactersComeOutAsUtf8WhateverTheInput) {
    struct Case {
        std::string text;
        TextEncoding encoding;
    };
    // "€" and "–" are code-page bytes the translation leaves as they are; "é" becomes a
    // reference; the snowman is beyond the code page.
    const Case cases[] = {
        {"T\r\n\x80 \x96 \xe9", TextEncoding::Windows1252},
        {"T\r\n\xe2\x82\xac \xe2\x80\x93 \xc3\xa9", TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        const std::string page = PageOf(c.text, c.encoding);
        EXPECT_EQ(Between(page, "<p>", "</p>"), "<p>\xe2\x82\xac \xe2\x80\x93 &#233;</p>");
        // Pure ASCII: references instead, the title among them.
        const std::string ascii = PageOf("\xc3\xa9" + c.text, c.encoding, "en", true);
        EXPECT_EQ(Between(ascii, "<p>", "</p>"), "<p>&#8364; &#8211; &#233;</p>");
        // The two bytes put in front are one character in UTF-8, number 233, but two in
        // Windows-1252, numbers 195 and 169. The title therefore shows that the input was read in
        // the encoding named by the caller.
        EXPECT_EQ(Between(ascii, "<title>", "</title>"), c.encoding == TextEncoding::Utf8
                                                             ? "<title>&#233;T</title>"
                                                             : "<title>&#195;&#169;T</title>");
    }
    // No ASCII-only output is asked for here, and still both characters come out as references:
    // the snowman as 9731, the capital letter as 196.
    EXPECT_EQ(Between(PageOf("\xe2\x98\x83 \xc3\x84", TextEncoding::Utf8), "<h1>", "</h1>"),
              "<h1>&#9731; &#196;</h1>");
}

// The bare "&" has to be escaped, while a reference already in the text must stay one. Escaping
// every "&" would turn it into "&amp;#9731;" and show its digits to the reader.
TEST(Html5Page, TitleIsPlainText) {
    EXPECT_EQ(Between(PageOf("Q&A &#9731;", TextEncoding::Windows1252), "<title>", "</title>"),
              "<title>Q&amp;A &#9731;</title>");
}

// An empty first line still gives a heading, filled with a stock line. A text with nothing in it
// gives no page at all: the writer returns false and the sink receives nothing, which is why
// PageOf isn't used for it.
TEST(Html5Page, EmptyFirstLineAndEmptyText) {
    const std::string page = PageOf("\r\nbody", TextEncoding::Windows1252);
    EXPECT_EQ(Between(page, "<h1>", "</h1>"),
              "<h1>Visit www.ozmertavik.example for Web Tools</h1>");
    std::string nothing;
    StringSink sink(nothing);
    EXPECT_FALSE(WriteHtml5PageFromFile("", TextEncoding::Windows1252, "en", false, sink));
    EXPECT_TRUE(nothing.empty());
}

// The tag ends up inside the quoted lang attribute, so a quote or an angle bracket in it would
// spoil the markup. Parts are joined by hyphens, with none at either end, and an underscore is
// refused.
TEST(Html5Page, LanguageTags) {
    for (const char* good : {"en", "pt-BR", "zh-Hant-TW", "x-klingon"})
        EXPECT_TRUE(IsLanguageTag(good)) << good;
    for (const char* bad : {"", "-en", "en-", "e n", "en\"", "<b>", "en_US"})
        EXPECT_FALSE(IsLanguageTag(bad)) << bad;
}

TEST(Html5Page, TidyFindsNothingToSay) {
    if (std::system("command -v tidy >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "tidy is not installed";
    // The process number in the name keeps test processes running at the same time out of each
    // other's files.
    const fs::path dir =
        fs::temp_directory_path() / ("scrivlet-html5-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // One text with an accented letter, a bare "&" and a snowman, one whose title has to be filled
    // in, and one that has no paragraph at all.
    const std::string texts[] = {
        "Caf\xc3\xa9 & more\r\nA line with <b>bold</b> and me@example.org.\r\n\r\n\xe2\x98\x83\r\n",
        "\r\nNo title: the maker's line stands in.",
        "Only a title",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Put(dir / "page.html", PageOf(text, TextEncoding::Utf8));
        // The error stream is joined after the output has been sent to the file, so both land
        // there; in the other order the messages would miss it.
        const std::string cmd = "tidy -q -e '" + (dir / "page.html").string() + "' >'" +
                                (dir / "said").string() + "' 2>&1";
        // Tidy's exit status is 0 only without warnings and errors, so a mere warning fails the
        // test too.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        EXPECT_EQ(Slurp(dir / "said"), "");
    }
    // The checks in the loop are non-fatal, so the directory is removed even after one of them has
    // failed.
    fs::remove_all(dir);
}

} // namespace
