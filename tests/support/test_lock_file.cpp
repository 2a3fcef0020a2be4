// Lock files contended from a child process (lockf excludes other processes
// only), and the process-wide lock.
#include "lock_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
class LockFile : public ::testing::Test {
protected:
  std::string dir, path;
  void SetUp() override
  {
    char tmpl[] = "/tmp/vandrel-core-lock-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    path = dir + "/update.lock";
  }
  void TearDown() override
  {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
  // Tries the lock from a child process: the child's exit code is 1 when it
  // got the lock, 0 when refused.
  int child_gets_lock()
  {
    pid_t pid = fork();
    if (pid == 0) {
      int fd = tesk_lock_file(path.c_str());
      _exit(fd >= 0 ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};
} // namespace

TEST_F(LockFile, OtherProcessIsRefusedUntilRelease)
{
  int fd = tesk_lock_file(path.c_str());
  ASSERT_GE(fd, 0);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(child_gets_lock(), 0);
  EXPECT_EQ(tesk_unlock_file(fd), 1);
  EXPECT_EQ(child_gets_lock(), 1);
  EXPECT_EQ(tesk_unlock_file(-1), 0);
  EXPECT_EQ(tesk_lock_file((dir + "/missing/x.lock").c_str()), -1);
  EXPECT_EQ(tesk_lock_file(nullptr), -1);
}

TEST_F(LockFile, GlobalLock)
{
  EXPECT_EQ(tesk_global_unlock(), 0);
  ASSERT_EQ(tesk_global_lock(path.c_str()), 1);
  EXPECT_EQ(child_gets_lock(), 0);
  EXPECT_EQ(tesk_global_unlock(), 1);
  EXPECT_EQ(tesk_global_unlock(), 0);
  EXPECT_EQ(child_gets_lock(), 1);
  EXPECT_EQ(tesk_global_lock((dir + "/missing/x.lock").c_str()), 0);
  EXPECT_EQ(tesk_global_unlock(), 0);
}
