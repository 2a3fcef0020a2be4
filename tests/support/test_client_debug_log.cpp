// Client debug log: lazy opening (explicit name, auto-open name, standard
// output), refused renames, sticky open failure, close, and two threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "client_debug_log.h"
#include "support_test_files.h"
#include "test_hooks.h"

namespace {

using support_test::read_file;
using support_test::temp_dir;

// Counts matching entries, so a test can show a failure is reported once rather than once per
// message.
int count_containing(const std::string &fragment)
{
  int n = 0;
  for (const auto &e : test_log_entries())
    if (e.text.find(fragment) != std::string::npos)
      n++;
  return n;
}

// The log is process-wide and each test expects it closed at the start; closing with nothing open
// would log an error.
void close_if_open()
{
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
}

TEST(ClientDebugLog, NoNameUsesStandardOutput)
{
  close_if_open();
  temp_dir dir;
  std::string out = dir.file("stdout.txt");
  // Pending output is flushed before descriptor 1 is pointed at the file, so that nothing written
  // earlier ends up in it. The saved copy puts the real standard output back afterwards.
  fflush(stdout);
  int saved = dup(1);
  int f = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(f, 0);
  dup2(f, 1);
  close(f);
  test_log_clear();
  tesk_client_debug_printf("hello %d\n", 42);
  dup2(saved, 1);
  close(saved);
  EXPECT_TRUE(tesk_client_debug_logfile_is_open());
  EXPECT_TRUE(test_log_has("tesk_client_try_open_debug_logfile() - using STDOUT.", 256, 80));
  tesk_client_debug_logfile_close();
  EXPECT_EQ(read_file(out), "hello 42\n");
}

TEST(ClientDebugLog, ExplicitNameRenameRefusedAndClose)
{
  close_if_open();
  temp_dir dir;
  std::string path = dir.file("orvex_log.txt");
  // Setting a name does not open the file; the first message opens it.
  tesk_client_set_debug_logfile_name(path.c_str());
  EXPECT_FALSE(tesk_client_debug_logfile_is_open());
  test_log_clear();
  tesk_client_debug_printf("%s", "line one\n");
  ASSERT_TRUE(tesk_client_debug_logfile_is_open());
  EXPECT_TRUE(test_log_has("tesk_client_try_open_debug_logfile() opened logfile '" + path + "'", 256, 80));
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), path.c_str());

  // While the file is open, both kinds of rename and a second open are refused with an error, and
  // the name stays the same.
  tesk_client_set_debug_logfile_name(dir.file("other.txt").c_str());
  EXPECT_TRUE(test_log_has("Error in tesk_client_set_debug_logfile_name(), logfile already open.", 4, 80));
  tesk_client_set_autoopen_debug_logfile_name("x.txt");
  EXPECT_TRUE(test_log_has("Error in tesk_client_set_autoopen_debug_logfile_name(), logfile already open.", 4, 80));
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), path.c_str());
  tesk_client_try_open_debug_logfile();
  EXPECT_TRUE(test_log_has("Error in tesk_client_try_open_debug_logfile(), logfile already open.", 4, 80));

  tesk_client_debug_printf("line %s\n", "two");
  tesk_client_debug_logfile_close();
  EXPECT_FALSE(tesk_client_debug_logfile_is_open());
  // Closing also clears the auto-open name.
  EXPECT_EQ(tesk_client_get_autoopen_debug_logfile_name(), nullptr);
  EXPECT_EQ(read_file(path), "line one\nline two\n");

  test_log_clear();
  tesk_client_debug_logfile_close();
  EXPECT_TRUE(test_log_has("Error in tesk_client_debug_logfile_close(), no logfile open.", 4, 80));
}

TEST(ClientDebugLog, FailedOpenIsSticky)
{
  close_if_open();
  temp_dir dir;
  std::string bad = dir.path + "/no/such/dir/log.txt";
  tesk_client_set_debug_logfile_name(bad.c_str());
  test_log_clear();
  tesk_client_debug_printf("dropped\n");
  tesk_client_debug_printf("dropped too\n");
  EXPECT_FALSE(tesk_client_debug_logfile_is_open());
  EXPECT_EQ(tesk_client_debug_logfile_failed(), 1);
  // Two messages give only one report: after a failed open, later messages are dropped without
  // another attempt.
  EXPECT_EQ(count_containing("failed to open logfile '" + bad + "'"), 1);
  // A new name clears the failure.
  std::string good = dir.file("good.txt");
  tesk_client_set_debug_logfile_name(good.c_str());
  EXPECT_EQ(tesk_client_debug_logfile_failed(), 0);
  // After a failure, setting a new name opens the file at once.
  EXPECT_TRUE(tesk_client_debug_logfile_is_open());
  tesk_client_debug_printf("kept\n");
  tesk_client_debug_logfile_close();
  EXPECT_EQ(read_file(good), "kept\n");
}

TEST(ClientDebugLog, AutoOpenNameGoesUnderTmp)
{
  close_if_open();
  char name[64];
  snprintf(name, sizeof(name), "vandrel-autoopen-%d-%d.txt", (int)getpid(), rand());
  std::string full = std::string("/tmp/") + name;
  // A bare name is placed under /tmp, and the stored log name is the full path.
  tesk_client_set_autoopen_debug_logfile_name(name);
  EXPECT_STREQ(tesk_client_get_autoopen_debug_logfile_name(), name);
  tesk_client_debug_printf("auto\n");
  EXPECT_TRUE(tesk_client_debug_logfile_is_open());
  EXPECT_STREQ(tesk_client_get_debug_logfile_name(), full.c_str());
  tesk_client_debug_logfile_close();
  EXPECT_EQ(read_file(full), "auto\n");
  unlink(full.c_str());
}

TEST(ClientDebugLog, LongMessageIsCut)
{
  close_if_open();
  temp_dir dir;
  std::string path = dir.file("long.txt");
  tesk_client_set_debug_logfile_name(path.c_str());
  std::string big(20000, 'q');
  tesk_client_debug_printf("%s", big.c_str());
  tesk_client_debug_logfile_close();
  // A 20000-character message is cut, leaving 10239 bytes in the file.
  EXPECT_EQ(read_file(path).size(), 10239u);
}

TEST(ClientDebugLog, TwoThreadsWriteWholeLines)
{
  close_if_open();
  temp_dir dir;
  std::string path = dir.file("threads.txt");
  tesk_client_set_debug_logfile_name(path.c_str());
  // Every line its own text (two letters from its number), so that none is
  // held back as a repeat.
  auto writer = [](char c) {
    std::string line(100, c);
    for (int i = 0; i < 400; i++) {
      // The first two characters encode i in base 26, so each of a thread's 400 lines differs from
      // the one before and none is held back as a repeat.
      line[0] = (char)('a' + i % 26);
      line[1] = (char)('a' + i / 26);
      tesk_client_debug_printf("%s\n", line.c_str());
    }
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  tesk_client_debug_logfile_close();
  std::istringstream in(read_file(path));
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    lines++;
    ASSERT_EQ(line.size(), 100u);
    // From the third character on, a line must be one letter throughout, so two threads never mix
    // text inside one line.
    ASSERT_EQ(line.find_first_not_of(line[2], 2), std::string::npos);
  }
  EXPECT_EQ(lines, 800);
}

// A log file past its limit is renamed to one old copy and started afresh:
// however much is written, the two files together stay within twice the
// limit plus one message.
TEST(ClientDebugLog, FileIsBoundedWithOneOldCopy)
{
  close_if_open();
  temp_dir dir;
  std::string path = dir.file("bounded.txt");
  // The small limit makes 900 lines cause several renames. It is set back to the default
  // afterwards so that later tests are not affected by it.
  tesk_client_set_debug_logfile_limit(2000);
  tesk_client_set_debug_logfile_name(path.c_str());
  std::string written;
  for (int i = 0; i < 900; i++) {
    std::string line = "line ";
    // Each line holds i in base-26 letters, so every line is distinct and the order of lines can
    // be checked.
    for (int k = i; k > 0; k /= 26)
      line.push_back((char)('a' + k % 26));
    line += "\n";
    written += line;
    tesk_client_debug_printf("%s", line.c_str());
  }
  tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_limit(TESK_DEBUG_LOG_DEFAULT_LIMIT);
  std::string now = read_file(path), old = read_file(path + ".old");
  EXPECT_GT(written.size(), 6000u);
  EXPECT_LE(now.size(), 2000u + 20);
  EXPECT_GT(old.size(), 2000u);
  EXPECT_LE(old.size(), 2000u + 20);
  // Together they are the newest lines, in order.
  EXPECT_EQ(written.substr(written.size() - old.size() - now.size()), old + now);
}

// A shared-temporary log name is opened only as this user's own regular
// file: a planted link, a second name or another user's file is refused,
// and logging is switched off instead.
TEST(ClientDebugLog, PlantedTmpLogIsRefused)
{
  close_if_open();
  temp_dir dir;
  std::string victim = dir.file("victim.txt");
  support_test::write_file(victim, "keep");
  struct {
    const char *what;
    int kind;
  } cases[] = {{"symbolic link", 0}, {"hard link", 1}, {"another user's file", 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    char name[80];
    snprintf(name, sizeof(name), "vandrel-planted-%d-%d.txt", (int)getpid(), rand());
    std::string full = std::string("/tmp/") + name;
    bool planted = false;
    if (c.kind == 0)
      planted = symlink(victim.c_str(), full.c_str()) == 0;
    else if (c.kind == 1)
      planted = link(victim.c_str(), full.c_str()) == 0;
    else if (getuid() == 0) {
      support_test::write_file(full, "theirs");
      // Changing the owner to uid 65534 needs root, so this case is planted only when running as
      // root.
      planted = chown(full.c_str(), 65534, 65534) == 0;
    }
    if (!planted) {
      unlink(full.c_str());
      continue; // another user's file needs root to plant
    }
    std::string before = read_file(full);
    tesk_client_set_autoopen_debug_logfile_name(name);
    tesk_client_debug_printf("must not land\n");
    EXPECT_FALSE(tesk_client_debug_logfile_is_open());
    EXPECT_EQ(tesk_client_debug_logfile_failed(), 1);
    // Both the planted name and the file it points to keep their earlier contents, so the message
    // was written nowhere.
    EXPECT_EQ(read_file(full), before);
    EXPECT_EQ(read_file(victim), "keep");
    // The auto-open name is cleared before the next case plants a new file.
    tesk_client_set_autoopen_debug_logfile_name(nullptr);
    unlink(full.c_str());
  }
}

}  // namespace
