// What every Files::replace does, fake or real: one table of cases, run against FakeFiles (the
// unit tests) and against the Linux and the Win32 implementations (their platform tests), so
// that the fake the unit tests stand on refuses what the real ones refuse.
//
// A world gives the suite a Files and a fresh folder, and arranges what a case needs:
//   platform::Files& files();
//   std::string path(const std::string& name);          // a file's path in the folder
//   std::string missingFolderPath(const std::string& name);  // a path in a folder that is not there
//   void makeReadOnly(const std::string& path);         // the file may be read, not written
//   bool makeLink(const std::string& link, const std::string& target);  // false: no links here
//   bool isLink(const std::string& path);
//   std::vector<std::string> entries();                 // the folder's names, sorted
//   uint32_t endedProcessId();                          // the id of a process that has ended
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/services.h"
#include "platform/temporary_name.h"

template <class World>
class FilesContract : public ::testing::Test {
protected:
    World world;
};

TYPED_TEST_SUITE_P(FilesContract);

TYPED_TEST_P(FilesContract, ReplaceWritesTheBytesExactlyAndLeavesOnlyTheFile) {
    auto& w = this->world;
    const std::string path = w.path("settings.ini");
    for (const std::string& bytes : {std::string("a long first content\r\nline 2\r\n"), std::string("new\r\n"),
                                     std::string("n\0e\xe9w\r\n", 7), std::string()}) {
        ASSERT_TRUE(w.files().replace(path, bytes));
        EXPECT_EQ(w.files().read(path), bytes);
    }
    EXPECT_EQ(w.entries(), std::vector<std::string>{"settings.ini"});
}

TYPED_TEST_P(FilesContract, ReplaceIntoAMissingFolderFailsAndCreatesNothing) {
    auto& w = this->world;
    const std::string path = w.missingFolderPath("settings.ini");
    EXPECT_FALSE(w.files().replace(path, "x"));
    EXPECT_FALSE(w.files().exists(path));
    EXPECT_EQ(w.files().read(path), std::nullopt);
    EXPECT_TRUE(w.entries().empty());
}

// A file the user marked read-only keeps its bytes, and no temporary file is left beside it.
TYPED_TEST_P(FilesContract, ReplaceOverAReadOnlyFileFailsAndKeepsIt) {
    auto& w = this->world;
    const std::string path = w.path("settings.ini");
    ASSERT_TRUE(w.files().replace(path, "kept"));
    w.makeReadOnly(path);
    EXPECT_FALSE(w.files().replace(path, "new"));
    EXPECT_EQ(w.files().read(path), "kept");
    EXPECT_EQ(w.entries(), std::vector<std::string>{"settings.ini"});
}

// A process ended in the middle of a replace leaves its temporary file: the next replace of the
// same file removes it, and leaves another file's alone.
TYPED_TEST_P(FilesContract, ReplaceRemovesALeftoverTemporaryFileOfAnEndedWriter) {
    auto& w = this->world;
    const uint32_t ended = w.endedProcessId();
    const std::string leftover = platform::TemporaryName("settings.ini", ended, 0);
    const std::string other = platform::TemporaryName("other.ini", ended, 0);
    ASSERT_TRUE(w.files().append(w.path(leftover), "half"));
    ASSERT_TRUE(w.files().append(w.path(other), "half"));
    ASSERT_TRUE(w.files().replace(w.path("settings.ini"), "new"));
    std::vector<std::string> expected{other, "settings.ini"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(w.entries(), expected);
    EXPECT_EQ(w.files().read(w.path("settings.ini")), "new");
}

// A link put where the file should be is replaced itself: the file it points to (which may be
// anybody's) keeps its bytes.
TYPED_TEST_P(FilesContract, ReplaceOfALinkReplacesTheLinkAndLeavesItsTarget) {
    auto& w = this->world;
    const std::string target = w.path("elsewhere.txt"), link = w.path("settings.ini");
    ASSERT_TRUE(w.files().replace(target, "not ours"));
    if (!w.makeLink(link, target)) GTEST_SKIP() << "this system makes no links for this user";
    ASSERT_TRUE(w.files().replace(link, "new"));
    EXPECT_FALSE(w.isLink(link));
    EXPECT_EQ(w.files().read(link), "new");
    EXPECT_EQ(w.files().read(target), "not ours");
}

// A read takes a regular file up to the size the caller allows, never more, and never a folder.
TYPED_TEST_P(FilesContract, ReadTakesRegularFilesUpToTheirLimit) {
    auto& w = this->world;
    const std::string path = w.path("settings.ini");
    ASSERT_TRUE(w.files().replace(path, std::string(100, 'x')));
    EXPECT_EQ(w.files().read(path, 100), std::string(100, 'x'));
    EXPECT_TRUE(w.files().isRegularFile(path, 100));
    EXPECT_EQ(w.files().read(path, 99), std::nullopt);
    EXPECT_FALSE(w.files().isRegularFile(path, 99));
    EXPECT_FALSE(w.files().isRegularFile(w.path("none.ini"), 100));
    EXPECT_FALSE(w.files().isRegularFile(w.missingFolderPath("settings.ini"), 100));
}

REGISTER_TYPED_TEST_SUITE_P(FilesContract, ReplaceWritesTheBytesExactlyAndLeavesOnlyTheFile, ReadTakesRegularFilesUpToTheirLimit,
                            ReplaceIntoAMissingFolderFailsAndCreatesNothing, ReplaceOverAReadOnlyFileFailsAndKeepsIt,
                            ReplaceRemovesALeftoverTemporaryFileOfAnEndedWriter,
                            ReplaceOfALinkReplacesTheLinkAndLeavesItsTarget);
