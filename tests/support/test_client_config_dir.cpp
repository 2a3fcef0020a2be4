// Configuration directory: HOME unset, the four candidates in order, the
// private-directory check of every candidate after the home directory, the absolute
// stored path and the change into it. Every base name is unique to the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "client_config_dir.h"
#include "support_test_files.h"
#include "test_hooks.h"

namespace {

// Tag, process id, a random number and a per-process counter keep names from clashing between
// calls in one run and between runs sharing /tmp, where the shared temporary candidates are made.
std::string unique_base(const char *tag)
{
  static int n = 0;
  char b[96];
  snprintf(b, sizeof(b), "vandrel-cfgtest-%s-%d-%d-%d", tag, (int)getpid(), rand() % 100000, n++);
  return b;
}

using support_test::temp_dir;

// Runs each test from its own working directory and with its own HOME.
class ConfigDir : public ::testing::Test {
 protected:
  // The tests change directory and set or unset HOME, and the set-up saves both first so that a
  // later test does not start inside a temporary directory that has already been removed.
  void SetUp() override
  {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    saved_cwd = cwd;
    const char *h = getenv("HOME");
    had_home = h != nullptr;
    if (h)
      saved_home = h;
    test_log_clear();
  }
  void TearDown() override
  {
    if (chdir(saved_cwd.c_str()) != 0)
      ADD_FAILURE() << "cannot return to " << saved_cwd;
    // HOME is put back exactly as found, which includes unsetting it when it was absent at the
    // start.
    if (had_home)
      setenv("HOME", saved_home.c_str(), 1);
    else
      unsetenv("HOME");
  }
  std::string saved_cwd, saved_home;
  bool had_home = false;
};

// lstat reports a symbolic link itself rather than its target. Only permission and special bits
// are kept, so a directory made private gives 0700; -1 means the path is missing.
int mode_of(const std::string &path)
{
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    return -1;
  return st.st_mode & 07777;
}

// Counts every entry except "." and "..": a name passes if it does not start with a dot, or if it
// is longer than one character and is not exactly "..". Returns -1 when the directory cannot be
// opened.
int entries_in(const std::string &path)
{
  int n = 0;
  DIR *d = opendir(path.c_str());
  if (!d)
    return -1;
  while (struct dirent *e = readdir(d))
    if (e->d_name[0] != '.' || (e->d_name[1] && (e->d_name[1] != '.' || e->d_name[2])))
      n++;
  closedir(d);
  return n;
}

TEST_F(ConfigDir, HomeUnsetFailsAtOnce)
{
  temp_dir work;
  ASSERT_EQ(chdir(work.path.c_str()), 0);
  unsetenv("HOME");
  std::string base = unique_base("nohome");
  EXPECT_EQ(tesk_client_set_up_config_directory(base.c_str()), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_client_set_up_config_directory(), unable to fetch home directory - please "
                           "set HOME environment variable and restart.",
                           4, 81));
  // Failure comes before any candidate is tried, so nothing is created in the working directory.
  EXPECT_EQ(entries_in(work.path), 0);
  EXPECT_EQ(tesk_client_set_up_config_directory(nullptr), 0);
}

TEST_F(ConfigDir, HiddenDirectoryInHome)
{
  temp_dir home;
  setenv("HOME", home.path.c_str(), 1);
  std::string base = unique_base("home");
  ASSERT_EQ(tesk_client_set_up_config_directory(base.c_str()), 1);
  std::string want = home.path + "/." + base;
  EXPECT_STREQ(tesk_client_get_config_directory(), want.c_str());
  EXPECT_EQ(mode_of(want), 0700);
  // The directory must be empty, so whatever the set-up wrote to test that it can write there has
  // been removed again.
  EXPECT_EQ(entries_in(want), 0);  // the write probe is gone
  EXPECT_TRUE(test_log_has("Checking config directory: " + want, 256, 81));
  EXPECT_TRUE(test_log_has("tesk_client_set_up_config_directory() - got final config directory '" + want + "'", 256,
                           81));

  char before[4096];
  ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
  // The start directory is read before the change of directory so that it can be compared
  // afterwards.
  std::string start = tesk_client_get_start_directory();
  ASSERT_EQ(tesk_client_cd_to_config_directory(), 1);
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof(now)), nullptr);
  EXPECT_EQ(std::string(now), want);
  // The start directory was remembered at the first request.
  EXPECT_EQ(std::string(tesk_client_get_start_directory()), start);
}

TEST_F(ConfigDir, HomeIsAFileFallsBackToWorkingDirectoryAsAbsolutePath)
{
  temp_dir work;
  std::string file = work.path + "/home-file";
  FILE *f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  // HOME naming a regular file makes the home candidate fail, and the working directory is the
  // next to be tried.
  setenv("HOME", file.c_str(), 1);
  ASSERT_EQ(chdir(work.path.c_str()), 0);
  std::string base = unique_base("file");
  test_log_clear();
  ASSERT_EQ(tesk_client_set_up_config_directory(base.c_str()), 1);
  EXPECT_TRUE(test_log_has("Checking config directory: " + file + "/." + base + " [FAIL]", 256, 81));
  // The candidate is tried in the working directory, but the stored path is made absolute, so it
  // stays valid after a later change of directory.
  std::string want = work.path + "/." + base;
  EXPECT_STREQ(tesk_client_get_config_directory(), want.c_str());
  EXPECT_EQ(mode_of(want), 0700);
  // A later set-up reports the change and replaces the path.
  test_log_clear();
  std::string base2 = unique_base("again");
  // A second set-up logs an error and still returns 1 with the new path in place.
  ASSERT_EQ(tesk_client_set_up_config_directory(base2.c_str()), 1);
  EXPECT_TRUE(test_log_has("Error in tesk_client_set_up_config_directory(), attempt to change config directory path "
                           "after initial configuration.",
                           4, 81));
  EXPECT_TRUE(test_log_has("Old path '" + want + "', new base name '" + base2 + "'", 256, 81));
  EXPECT_STREQ(tesk_client_get_config_directory(), (work.path + "/." + base2).c_str());
}

// With neither the home nor the working directory usable, the shared
// temporary candidate is taken, but only when it is a private directory.
TEST_F(ConfigDir, SharedTemporaryCandidate)
{
  temp_dir home;
  std::string file = home.path + "/f";
  FILE *f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  setenv("HOME", file.c_str(), 1);
  // A working directory that no longer exists: nothing can be created in it.
  std::string gone = home.path + "/gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  ASSERT_EQ(rmdir(gone.c_str()), 0);

  std::string base = unique_base("tmp");
  std::string tmp = "/tmp/" + base;
  ASSERT_EQ(tesk_client_set_up_config_directory(base.c_str()), 1);
  EXPECT_STREQ(tesk_client_get_config_directory(), tmp.c_str());
  EXPECT_EQ(mode_of(tmp), 0700);
  rmdir(tmp.c_str());

  struct case_row {
    const char *what;
    int link;
    int mode;
  } rows[] = {{"symlink", 1, 0700}, {"group-writeable", 0, 0770}, {"world-writeable", 0, 0777}};
  for (const auto &r : rows) {
    std::string b = unique_base("bad");
    std::string t = "/tmp/" + b;
    std::string real = home.path + "/real-" + b;
    if (r.link) {
      ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
      ASSERT_EQ(symlink(real.c_str(), t.c_str()), 0);
    } else {
      ASSERT_EQ(mkdir(t.c_str(), 0700), 0);
      ASSERT_EQ(chmod(t.c_str(), r.mode), 0);
    }
    test_log_clear();
    // The last candidate, in the removed working directory, fails as well, so the whole set-up
    // returns 0.
    EXPECT_EQ(tesk_client_set_up_config_directory(b.c_str()), 0) << r.what;
    EXPECT_TRUE(test_log_has("Checking config directory: " + t + " [FAIL]", 256, 81)) << r.what;
    EXPECT_TRUE(test_log_has("tesk_client_set_up_config_directory() - Giving up.  Cannot create config directory.", 16,
                             81))
        << r.what;
    // Links are removed with unlink and directories with rmdir, because rmdir does not remove a
    // symbolic link.
    if (r.link)
      unlink(t.c_str());
    else
      rmdir(t.c_str());
  }
}

// The working-directory candidates pass the same check: an open (mode 777)
// directory there is skipped for the next candidate.
TEST_F(ConfigDir, OpenWorkingDirectoryCandidatesAreRefused)
{
  temp_dir work;
  std::string file = work.path + "/home-file";
  FILE *f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  setenv("HOME", file.c_str(), 1);
  ASSERT_EQ(chdir(work.path.c_str()), 0);
  // chmod follows mkdir because the umask could take the group and world bits off the mode given
  // to mkdir.
  auto plant_open = [](const std::string &path) { return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), 0777) == 0; };

  // "./.base" open: the shared temporary candidate is taken instead.
  std::string base = unique_base("open");
  ASSERT_TRUE(plant_open("." + base));
  test_log_clear();
  ASSERT_EQ(tesk_client_set_up_config_directory(base.c_str()), 1);
  EXPECT_TRUE(test_log_has("Checking config directory: ." + base + " [FAIL]", 256, 81));
  // The candidates run home, "./.base", "/tmp/base", then the bare base name, so refusing the
  // second one leads to the shared one.
  EXPECT_STREQ(tesk_client_get_config_directory(), ("/tmp/" + base).c_str());
  rmdir(("/tmp/" + base).c_str());

  // Every candidate after the home directory open: nothing is taken.
  std::string all = unique_base("allopen");
  ASSERT_TRUE(plant_open("." + all));
  ASSERT_TRUE(plant_open("/tmp/" + all));
  // Only the home candidate, a regular file here, is left unplanted, so the bare name is the last
  // one logged as failing.
  ASSERT_TRUE(plant_open(all));
  test_log_clear();
  EXPECT_EQ(tesk_client_set_up_config_directory(all.c_str()), 0);
  EXPECT_TRUE(test_log_has("Checking config directory: " + all + " [FAIL]", 256, 81));
  EXPECT_TRUE(
      test_log_has("tesk_client_set_up_config_directory() - Giving up.  Cannot create config directory.", 16, 81));
  rmdir(("/tmp/" + all).c_str());
}

TEST_F(ConfigDir, CdFailures)
{
  temp_dir home;
  setenv("HOME", home.path.c_str(), 1);
  std::string base = unique_base("cd");
  ASSERT_EQ(tesk_client_set_up_config_directory(base.c_str()), 1);
  std::string dir = tesk_client_get_config_directory();
  // The stored path stays as it was after the directory is removed, so the change of directory
  // reports each problem separately: first a missing path, then a regular file in its place.
  ASSERT_EQ(rmdir(dir.c_str()), 0);
  test_log_clear();
  EXPECT_EQ(tesk_client_cd_to_config_directory(), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_client_cd_to_config_directory(), target path does not exist.", 4, 81));
  FILE *f = fopen(dir.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  EXPECT_EQ(tesk_client_cd_to_config_directory(), 0);
  EXPECT_TRUE(test_log_has("Error in tesk_client_cd_to_config_directory(), target path is not a directory.", 4, 81));
}

TEST_F(ConfigDir, CheckCreatesParents)
{
  temp_dir root;
  std::string deep = root.path + "/a/b/c";
  // Missing parents are created too, each with mode 0700.
  EXPECT_EQ(tesk_client_check_config_directory(deep.c_str()), 1);
  EXPECT_EQ(mode_of(root.path + "/a"), 0700);
  EXPECT_EQ(mode_of(deep), 0700);
  EXPECT_EQ(entries_in(deep), 0);
  std::string under_file = deep + "/file";
  FILE *f = fopen(under_file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  // A path under a regular file cannot be created, and the failure is logged with the path as
  // given.
  EXPECT_EQ(tesk_client_check_config_directory((under_file + "/x").c_str()), 0);
  EXPECT_TRUE(test_log_has("Checking config directory: " + under_file + "/x [FAIL]", 256, 81));
}

}  // namespace
