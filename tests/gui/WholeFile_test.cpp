// Reading a whole file in slices: progress for a long read, and calling it off.
#include "app/panes/qt/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace scrivlet {
namespace {

TEST(WholeFile, LongReadsTellProgressAndCanBeCalledOff) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const auto write = [&](const char* name, qsizetype size) {
        const QString path = QDir(scratch.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(size, 'a');
        bytes[size - 1] = 'z'; // the last slice's own byte
        f.write(bytes);
        return path;
    };
    // Beyond two slices of 4 MB, so the last one is short.
    const QString large = write("large.txt", 9 * 1024 * 1024 + 7);
    const QString small = write("small.txt", 100);

    struct Case {
        const char* what;
        QString file;
        int stopAt; // the progress call that calls the read off; 0: none
        bool calledOff;
        qsizetype size;
        std::vector<int> progress;
    };
    const std::vector<Case> cases = {
        {"small file: no progress", small, 1, false, 100, {}},
        {"large file read whole", large, 0, false, 9 * 1024 * 1024 + 7, {444, 888, 1000}},
        {"called off at once", large, 1, true, 0, {444}},
        {"called off at the last slice", large, 3, true, 0, {444, 888, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> seen;
        const WholeFile read = ReadWholeFile(c.file, [&](int permille) {
            seen.push_back(permille);
            return static_cast<int>(seen.size()) != c.stopAt;
        });
        EXPECT_EQ(read.CalledOff, c.calledOff);
        EXPECT_EQ(read.Ok(), !c.calledOff);
        EXPECT_TRUE(read.ErrorString.isEmpty());
        EXPECT_EQ(read.Bytes.size(), c.size);
        if (c.size > 0) {
            EXPECT_EQ(read.Bytes.back(), 'z');
        }
        EXPECT_EQ(seen, c.progress);
    }
}

} // namespace
} // namespace scrivlet
