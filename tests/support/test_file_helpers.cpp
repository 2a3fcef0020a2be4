// File-system helpers over real temporary directories.
#include "file_helpers.h"
#include "fixed_string.h"
#include "random.h"
#include "test_hooks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class FileHelpers : public ::testing::Test {
protected:
  std::string dir;
  void SetUp() override
  {
    char tmpl[] = "/tmp/vandrel-core-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { (void)system(("rm -rf '" + dir + "'").c_str()); }
  std::string at(const std::string &name) const { return dir + "/" + name; }
  int entries(const std::string &path) const
  {
    int n = 0;
    DIR *d = opendir(path.c_str());
    while (d && readdir(d))
      n++;
    if (d)
      closedir(d);
    return n - 2;
  }
};
} // namespace

TEST_F(FileHelpers, RecursiveMkdirCreatesOnlyBeforeSeparators)
{
  // Only components that a separator follows are created: for "a/b/c" the calls make a and a/b,
  // and c is left as a final name that is never created.
  EXPECT_EQ(tesk_recursive_mkdir(at("a/b/c").c_str(), 0700, nullptr), 1);
  EXPECT_TRUE(tesk_is_directory(at("a/b").c_str()));
  EXPECT_FALSE(tesk_file_exists(at("a/b/c").c_str()));
  // A trailing slash turns c into a component, so the same call now creates it.
  EXPECT_EQ(tesk_recursive_mkdir(at("a/b/c/").c_str(), 0700, nullptr), 1);
  EXPECT_TRUE(tesk_is_directory(at("a/b/c").c_str()));
  // The doubled slash in "d//e/" does not add an empty component, and d/e is still made.
  EXPECT_EQ(tesk_recursive_mkdir(at("d//e/").c_str(), 0700, nullptr), 1);
  EXPECT_TRUE(tesk_is_directory(at("d/e").c_str()));
  // Backslashes separate too; the built path always uses '/'.
  std::string back = dir;
  // Every '/' in the fixture path is turned into '\', so the whole path below uses backslashes
  // only.
  for (char &c : back)
    if (c == '/')
      c = '\\';
  // As with forward slashes, x and x/y are expected to exist afterwards while z, which has no
  // separator after it, is not.
  EXPECT_EQ(tesk_recursive_mkdir((back + "\\x\\y\\z").c_str(), 0700, nullptr), 1);
  EXPECT_TRUE(tesk_is_directory(at("x/y").c_str()));
  EXPECT_FALSE(tesk_file_exists(at("x/y/z").c_str()));
}

TEST_F(FileHelpers, RecursiveMkdirReportsFailingComponent)
{
  // A plain file named "file" makes any directory below it impossible, so the walk must fail at
  // the component under it.
  int fd = open(at("file").c_str(), O_CREAT | O_WRONLY, 0600);
  close(fd);
  tesk_fixed_string error;
  EXPECT_EQ(tesk_recursive_mkdir(at("file/sub/").c_str(), 0700, &error), 0);
  // The error holds the path up to and including the failing component, without the trailing
  // slash: "<dir>/file/sub".
  EXPECT_EQ(std::string(error.text()), at("file/sub"));
  test_log_clear();
  EXPECT_EQ(tesk_recursive_mkdir(nullptr, 0700, &error), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_recursive_mkdir(), NULL path.", 4, 1));
}

TEST_F(FileHelpers, WriteableDirectoryProbeLeavesNothing)
{
  // Unlike tesk_recursive_mkdir, the last component is created without a trailing slash, and the
  // probe file is removed afterwards, so the new directory reads as empty.
  EXPECT_EQ(tesk_create_and_check_writeable_directory(at("new/deeper").c_str(), 0755, nullptr), 1);
  EXPECT_TRUE(tesk_is_directory(at("new/deeper").c_str()));
  EXPECT_EQ(entries(at("new/deeper")), 0);
  EXPECT_EQ(tesk_create_and_check_writeable_directory(dir.c_str(), 0700, nullptr), 1);
  // dir already holds "new", so a count of 1 shows the probe left no file of its own.
  EXPECT_EQ(entries(dir), 1);
  test_log_clear();
  EXPECT_EQ(tesk_create_and_check_writeable_directory(nullptr, 0700, nullptr), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_create_and_check_writeable_directory(), NULL path.", 4, 1));
}

TEST_F(FileHelpers, WriteableDirectoryFailureNamesProbe)
{
  // Mode bits do not stop root, so the probe in a 0500 directory would succeed and the test would
  // prove nothing.
  if (geteuid() == 0)
    GTEST_SKIP() << "permissions do not bind root";
  ASSERT_EQ(mkdir(at("ro").c_str(), 0500), 0);
  tesk_fixed_string error;
  EXPECT_EQ(tesk_create_and_check_writeable_directory(at("ro").c_str(), 0700, &error), 0);
  std::string probe = error.text();
  EXPECT_EQ(probe.rfind(at("ro/xx"), 0), 0u) << probe;
  // The probe name is "xx", then six random characters, then a four-character suffix (".qqq" in
  // the next test), so the error text is the prefix plus 6 plus 4 characters long.
  EXPECT_EQ(probe.size(), at("ro/xx").size() + 6 + 4);
}

TEST_F(FileHelpers, ProbeNeverFollowsAPlantedLink)
{
  // With the global generator on its default seed the probe name is known:
  // plant a link there aimed at a victim file. The probe must not write
  // through it (an "fopen wb" would truncate the victim).
  tesk_random expected;
  // A local generator seeded the same way as the global one yields the same six base32 characters
  // the probe will draw.
  expected.seed_default();
  tesk_fixed_string name;
  name.append("xx");
  expected.base32_string(&name, 6);
  name.append(".qqq");
  std::string victim = at("victim");
  int fd = open(victim.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_EQ(write(fd, "keep", 4), 4);
  close(fd);
  ASSERT_EQ(mkdir(at("d").c_str(), 0700), 0);
  // The symbolic link takes the exact probe name, so the probe meets an existing entry instead of
  // a fresh name.
  ASSERT_EQ(symlink(victim.c_str(), at(std::string("d/") + name.text()).c_str()), 0);
  // Reseeding the global generator just before the call makes the probe draw the name the link
  // already holds.
  tesk_random_seed_default_global();
  tesk_fixed_string error;
  EXPECT_EQ(tesk_create_and_check_writeable_directory(at("d").c_str(), 0700, &error), 0);
  // The failure names the link path, and the victim below still has its 4 bytes "keep".
  EXPECT_EQ(std::string(error.text()), at(std::string("d/") + name.text()));
  tesk_file_info info{};
  ASSERT_EQ(tesk_filename_get_file_info(victim.c_str(), &info), 1);
  EXPECT_EQ(info.size, 4);
  // The next probe has another name and succeeds.
  EXPECT_EQ(tesk_create_and_check_writeable_directory(at("d").c_str(), 0700, nullptr), 1);
}

TEST_F(FileHelpers, FileTestsAndInfo)
{
  std::string file = at("data.bin");
  int fd = open(file.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_EQ(write(fd, "hello", 5), 5);
  close(fd);
  EXPECT_TRUE(tesk_file_exists(file.c_str()));
  EXPECT_TRUE(tesk_is_regular_file(file.c_str()));
  EXPECT_FALSE(tesk_is_directory(file.c_str()));
  EXPECT_TRUE(tesk_is_directory(dir.c_str()));
  EXPECT_FALSE(tesk_is_regular_file(dir.c_str()));
  EXPECT_FALSE(tesk_file_exists(at("missing").c_str()));
  EXPECT_FALSE(tesk_file_exists(nullptr));
  tesk_file_info info{};
  EXPECT_EQ(tesk_filename_get_file_info(file.c_str(), &info), 1);
  EXPECT_EQ(info.is_file, 1);
  EXPECT_EQ(info.is_directory, 0);
  EXPECT_EQ(info.size, 5);
  EXPECT_GT(info.mtime, 1600000000);
  EXPECT_EQ(tesk_filename_get_file_info(at("missing").c_str(), &info), 0);
  test_log_clear();
  EXPECT_EQ(tesk_filename_get_file_info(file.c_str(), nullptr), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_filename_get_file_info(), NULL dest.", 4, 1));
  // tesk_unlink returns 0 when the file is removed; a second call on the now-missing file returns
  // nonzero.
  EXPECT_EQ(tesk_unlink(file.c_str()), 0);
  EXPECT_NE(tesk_unlink(file.c_str()), 0);
}

TEST_F(FileHelpers, SameFileByNameOrOnDisk)
{
  std::string file = at("one.cfg"), other = at("two.cfg");
  for (const std::string &f : {file, other}) {
    int fd = open(f.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  ASSERT_EQ(symlink(file.c_str(), at("link.cfg").c_str()), 0);
  ASSERT_EQ(mkdir(at("sub").c_str(), 0700), 0);
  struct row {
    std::string a, b;
    int same;
  } rows[] = {
      {file, file, 1},
      {file, at("link.cfg"), 1},
      {file, at("sub/../one.cfg"), 1},
      {file, other, 0},
      {at("missing"), at("missing"), 1},
      {at("missing"), at("sub/../missing"), 0},
      {file, "", 0},
  };
  for (const row &r : rows) {
    EXPECT_EQ(tesk_same_file(r.a.c_str(), r.b.c_str()), r.same) << r.a << " and " << r.b;
    // Each row is checked in both argument orders, so the result must not depend on which name
    // comes first.
    EXPECT_EQ(tesk_same_file(r.b.c_str(), r.a.c_str()), r.same) << r.b << " and " << r.a;
  }
  EXPECT_EQ(tesk_same_file(nullptr, file.c_str()), 0);
}

TEST_F(FileHelpers, WorkingDirectory)
{
  char before[PATH_MAX];
  // The current directory belongs to the whole process, so it is saved here and restored at the
  // end for the tests that follow.
  ASSERT_NE(tesk_getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(tesk_chdir(dir.c_str()), 0);
  char now[PATH_MAX];
  ASSERT_NE(tesk_getcwd(now, sizeof now), nullptr);
  char real[PATH_MAX];
  // getcwd reports the resolved path, so it is compared with realpath of dir and not with dir
  // itself.
  ASSERT_NE(realpath(dir.c_str(), real), nullptr);
  EXPECT_STREQ(now, real);
  // A 2-byte buffer cannot hold the path, so the call gives nullptr.
  EXPECT_EQ(tesk_getcwd(now, 2), nullptr);
  // An empty path puts the probe in the working directory.
  EXPECT_EQ(tesk_create_and_check_writeable_directory("", 0700, nullptr), 1);
  // The probe ran in the working directory, which is dir, and left no entry behind.
  EXPECT_EQ(entries(dir), 0);
  EXPECT_EQ(tesk_chdir(before), 0);
  EXPECT_NE(tesk_chdir(at("missing").c_str()), 0);
}
