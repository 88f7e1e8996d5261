// The Windows-1252 table, both directions.
#include "text/Windows1252.h"

#include <gtest/gtest.h>

using namespace scrivlet;

// Each of the 256 byte values must map to a character that maps back to that byte, 0x81 and 0x9D
// included; characters outside the table give -1.
TEST(Windows1252, EveryByteRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const char16_t u = Win1252ToUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(UnicodeToWin1252(u), b) << b;
    }
    EXPECT_EQ(Win1252ToUnicode(0x80), u'\u20AC');
    EXPECT_EQ(Win1252ToUnicode(0x83), u'\u0192');
    EXPECT_EQ(Win1252ToUnicode(0x81), u'\u0081');
    EXPECT_EQ(Win1252ToUnicode(0x9D), u'\u009D');
    EXPECT_EQ(UnicodeToWin1252(0x4E2D), -1);
    EXPECT_EQ(UnicodeToWin1252(0x1F600), -1);
}
