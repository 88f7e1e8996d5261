// The user's page template: each placeholder filled, the template's own bytes kept, and each
// fault found when it is read.
#include "app/convert/PageTemplate.h"

#include <gtest/gtest.h>

using namespace scrivlet;

namespace {

std::string Fill(std::string_view text, std::string_view source, bool asciiSafe = false,
                 std::string_view navigation = "") {
    PageTemplate page;
    std::string error, out;
    EXPECT_TRUE(ParsePageTemplate(text, page, error)) << error;
    StringSink sink(out);
    EXPECT_TRUE(
        WriteTemplatePageFromFile(page, source, TextEncoding::Utf8, asciiSafe, navigation, sink));
    return out;
}

TEST(PageTemplate, EachPlaceholderFilled) {
    // "–" in the template is UTF-8 and stays so, also when the filled parts are pure ASCII.
    const std::string text = "<meta charset=\"{{charset}}\"><title>{{ title }} \xe2\x80\x93 "
                             "site</title>\n{{body}}[{{navigation}}]{{title}}";
    const std::string source = "Caf\xc3\xa9 <i>&</i>\r\nme@x.org\r\n\r\nend";
    EXPECT_EQ(Fill(text, source),
              "<meta charset=\"utf-8\"><title>Caf\xc3\xa9 &lt;i&gt;&amp;&lt;/i&gt; \xe2\x80\x93 "
              "site</title>\n<h1>Caf&#233; <i>&</i></h1>\r\n<p>me&#64;x&#46;org</p>\r\n"
              "<p>end</p>\r\n[]Caf\xc3\xa9 &lt;i&gt;&amp;&lt;/i&gt;");
    EXPECT_EQ(Fill("{{body}}{{title}}\xe2\x80\x93{{navigation}}", "\xe2\x82\xac", true, "NAV"),
              "<h1>&#8364;</h1>\r\n&#8364;\xe2\x80\x93NAV");
    // No placeholder but the body, and one at the very start and end.
    EXPECT_EQ(Fill("{{body}}", "x"), "<h1>x</h1>\r\n");
}

TEST(PageTemplate, FaultsAreFoundWhenItIsRead) {
    struct Case {
        std::string text, error;
    };
    const Case cases[] = {
        {"{{body}}\n\n{{titel}}", "line 3: unknown placeholder {{titel}}"},
        {"{{body}} {{}}", "line 1: unknown placeholder {{}}"},
        {"{{body}}\n{{title", "line 2: \"{{\" without \"}}\""},
        {"<html>{{title}}</html>", "no {{body}} placeholder"},
        {"", "no {{body}} placeholder"},
    };
    for (const Case& c : cases) {
        PageTemplate page;
        std::string error;
        EXPECT_FALSE(ParsePageTemplate(c.text, page, error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

} // namespace
