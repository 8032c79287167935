/*
 * Checks that a file replaced through AtomicFile shows either its old bytes or the complete new
 * ones. The tests open a target, write to it in pieces and then commit, discard or simply let the
 * object go, and afterwards read back the target's bytes, its mode and the folder listing. The
 * listing matters as much as the bytes, since a temporary file left behind would appear there.
 * Refusals are expected from open(), before anything is written.
 */
#include "geometry/AtomicFile.h"

#include "FileLimitTestUtil.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string kOld = "the old file\n";
// Larger than the 4096-byte limit set below, so it cannot be written whole under it, and long
// enough to need several pieces: 3000, 3000, 3000 and 1000 bytes.
const std::string kNew(10000, 'n');

bool writeAll(AtomicFile& file, const std::string& bytes) {
    // In pieces, as a buffered writer hands them over.
    for (size_t at = 0; at < bytes.size(); at += 3000) {
        if (!file.write(bytes.data() + at, std::min<size_t>(3000, bytes.size() - at)))
            return false;
    }
    return true;
}

// Masks off the file type and keeps the permission and set-id bits. If stat fails, the test is
// marked failed and the zeroed info gives 0.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

} // namespace

TEST(AtomicFile, CommitReplacesTheFileWithItsPermissionsAndLeavesNothingElse) {
    TestDir dir;
    const std::string path = dir.write("model.stl", kOld);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    AtomicFile file(path);
    ASSERT_TRUE(file.open()) << file.error();
    ASSERT_TRUE(writeAll(file, kNew));
    // Nothing reaches the target before the commit.
    EXPECT_EQ(readBytes(path), kOld);
    // While the file is open the folder holds the target and one temporary file; after the commit
    // only the target remains.
    EXPECT_EQ(folderEntries(dir.path("")).size(), 2);
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(readBytes(path), kNew);
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_EQ(folderEntries(dir.path("")), QStringList{"model.stl"});

    const std::string fresh = dir.path("fresh.obj");
    AtomicFile second(fresh);
    ASSERT_TRUE(second.open());
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(readBytes(fresh), "");
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a new
    // file gets 0644.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(modeOf(fresh), 0666u & ~mask);
}

TEST(AtomicFile, AbandonedOrFailedWritesKeepTheOldFileAndLeaveNoTemporaryFile) {
    TestDir dir;
    const std::string path = dir.write("model.stl", kOld);
    {
        // Leaving the scope without a commit must drop the new bytes.
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(writeAll(file, kNew));
    }
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(writeAll(file, kNew));
        file.discard();
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(writeWithFileSizeLimit(4096,
                                     [&] {
                                         AtomicFile file(path);
                                         if (!file.open())
                                             return 3;
                                         // A write past the limit fails, and so must the commit.
                                         const bool written = writeAll(file, kNew);
                                         // The commit is tried only after a failed write. The
                                         // result is 1 if both fail, 0 if either succeeds and 3 if
                                         // the file did not open.
                                         return written || file.commit() ? 0 : 1;
                                     }),
              1);
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_EQ(folderEntries(dir.path("")), QStringList{"model.stl"});
}

TEST(AtomicFile, FollowsSymbolicLinksAndRefusesFolders) {
    TestDir dir;
    const std::string real = dir.write("real.stl", kOld);
    const std::string link = dir.path("link.stl");
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    AtomicFile file(link);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(writeAll(file, kNew));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(readBytes(real), kNew);
    struct stat info {};
    // Unlike stat, lstat looks at the link itself, so a link replaced by a regular file would show
    // here.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    AtomicFile folder(dir.path(""));
    EXPECT_FALSE(folder.open());
    EXPECT_NE(folder.error().find("Is a directory"), std::string::npos) << folder.error();
    AtomicFile nowhere(dir.path("no/such/folder/x.stl"));
    EXPECT_FALSE(nowhere.open());
    EXPECT_FALSE(nowhere.error().empty());
    EXPECT_EQ(folderEntries(dir.path("")), (QStringList{"link.stl", "real.stl"}));
}

// A file the user made read-only is refused, though renaming over it in a writable folder
// would replace it; the superuser's rights are dropped, as they would overrule the mode.
TEST(AtomicFile, RefusesAFileTheUserMayNotWrite) {
    TestDir dir;
    const std::string folder = dir.path("");
    const std::string path = dir.write("model.stl", kOld);
    // Anyone may create and rename files in the folder, so a refusal can only come from the file's
    // own mode.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    if (geteuid() == 0)
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(writeUnprivileged([&] {
                  AtomicFile file(path);
                  if (file.open())
                      return 1;
                  // 0 means refused for the expected reason, 1 that the file opened and 2 that it
                  // failed with another error.
                  return file.error().find("Permission denied") == std::string::npos ? 2 : 0;
              }),
              0);
    EXPECT_EQ(readBytes(path), kOld);
    EXPECT_EQ(modeOf(path), 0444u);
    EXPECT_EQ(folderEntries(folder), QStringList{"model.stl"});
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
}
