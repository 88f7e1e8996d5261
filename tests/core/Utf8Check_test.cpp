// The UTF-8 check that decides a file's encoding: the edges of every sequence length, at every
// offset from the sixteen-byte steps of the search.
#include "app/convert/FileText.h"

#include <gtest/gtest.h>

using namespace scrivlet;

namespace {

TEST(Utf8Check, SequenceEdgesAtEveryOffset) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"\xC2\x80", true},
        {"\xC1\xBF", false},
        {"\xDF\xBF", true},
        {"\xE0\xA0\x80", true},
        {"\xE0\x9F\xBF", false},
        {"\xED\x9F\xBF", true},
        {"\xED\xA0\x80", false},
        {"\xEF\xBF\xBF", true},
        {"\xF0\x90\x80\x80", true},
        {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x8F\xBF\xBF", true},
        {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false},
        {"\x80", false},
        {"\xC3", false},
        {"\xE2\x82", false},
        {"\xF0\x9F\x98", false},
        {"\xC3\x41", false},
        {"\xE2\x82\xAC\xC3\xA9", true},
    };
    for (const auto& c : cases) {
        for (std::size_t offset = 0; offset < 40; ++offset) {
            for (const std::string& after : {std::string(), std::string(30, 'z')}) {
                const std::string bytes = std::string(offset, 'a') + c.bytes + after;
                EXPECT_EQ(IsValidUtf8(bytes), c.valid) << offset << ": " << c.bytes;
                EXPECT_EQ(DetectEncoding(bytes),
                          c.valid ? TextEncoding::Utf8 : TextEncoding::Windows1252)
                    << offset << ": " << c.bytes;
            }
        }
    }
    EXPECT_EQ(DetectEncoding(std::string(100, 'a')), TextEncoding::Windows1252);
    EXPECT_EQ(DetectEncoding(""), TextEncoding::Windows1252);
}

} // namespace
