// File kinds by extension.
#include "app/files/FileKind.h"

#include <gtest/gtest.h>

using namespace scrivlet;

// Checks that the last extension of a name decides its kind, whatever its case: "notes.txt.bak" is
// Other although it contains ".txt". A dot in a folder name does not count, while a name that is
// nothing but ".txt" is still Text.
TEST(FileKind, ByExtension) {
    const struct {
        const char* name;
        FileKind kind;
    } cases[] = {
        {"/home/u/notes.txt", FileKind::Text},
        {"/home/u/NOTES.TXT", FileKind::Text},
        {"a.Asc", FileKind::Text},
        {"server.log", FileKind::Text},
        {"setup.ini", FileKind::Text},
        {"page.htm", FileKind::Page},
        {"page.HTML", FileKind::Page},
        {"inc.shtml", FileKind::Page},
        {"archive.tar", FileKind::Other},
        {"README", FileKind::Other},
        {"/home/u/my.folder/README", FileKind::Other},
        {"notes.txt.bak", FileKind::Other},
        {"page.html~", FileKind::Other},
        {".txt", FileKind::Text},
        {"", FileKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOfFileName(c.name), c.kind) << c.name;
}
