// Command line: launcher version after "-l" (any case), "-n" for the old
// launcher, "-l" last, the 256-character cap, and the log line of each argument.
#include <gtest/gtest.h>

#include "debug_level_guard.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "client_debug_log.h"
#include "command_line.h"
#include "process_values.h"
#include "session_test_support.h"

namespace {

// Runs the command line with the debug log in a fresh temporary file.
struct run_result {
  // The launcher version buffer as it reads after the call.
  std::string version;
  // Everything the debug log received during the call, so a test can compare the exact lines.
  std::string log;
};

// Seeding the buffer with start_version shows which argument lists leave it untouched. The default
// level of 2 is the lowest at which the LogLines test expects lines to be written.
run_result run(std::vector<const char *> args, const char *start_version = "", int level = 2)
{
  // One byte more than the cap holds the terminating NUL.
  char version[TESK_LAUNCHER_VERSION_MAX + 1];
  snprintf(version, sizeof(version), "%s", start_version);
  std::string log = session_test::debug_log_of([&] {
    // The level applies only while the lambda runs.
    debug_level_guard guard(level);
    tesk_read_command_line((int)args.size(), args.data(), version);
  });
  return run_result{version, log};
}

TEST(CommandLine, Table)
{
  struct row {
    std::vector<const char *> args;
    const char *version;
  } rows[] = {
      {{"vandrel", "-L", "1.5"}, "1.5"},
      {{"vandrel", "-l", "2.0 beta"}, "2.0 beta"},
      {{"vandrel", "-n"}, "(old style launcher)"},
      {{"vandrel", "-N", "-l", "3"}, "3"},
      {{"vandrel", "-l", "3", "-n"}, "(old style launcher)"},
      {{"vandrel", "-l"}, "keep"},
      {{"vandrel", "--l", "x"}, "keep"},
      {{"vandrel", "-l", "-n"}, "-n"},
      {{"vandrel"}, "keep"},
      {{"vandrel", "-l extra", "v9"}, "v9"},
  };
  // A row expecting "keep" leaves the buffer untouched. Examples are "-l" with nothing after it,
  // "--l", and no arguments at all. A later "-n" overrides an earlier "-l 3", while "-l -n" takes
  // "-n" as the version.
  for (const auto &r : rows)
    EXPECT_EQ(run(r.args, "keep").version, r.version) << r.args.size();
}

TEST(CommandLine, LogLines)
{
  run_result r = run({"/usr/bin/vandrel", "-l", "1.5", "-n", "what"});
  EXPECT_EQ(r.log,
            "DEBUG - Command line executable name:  /usr/bin/vandrel\n"
            "DEBUG - Command line launcher flag:    -l\n"
            "DEBUG - Command line launcher version: 1.5\n"
            "DEBUG - Command line old launcher:     -n\n"
            "DEBUG - Unknown command line arg:      what\n");
  // Below level 2 nothing is written, but the arguments still count.
  run_result quiet = run({"vandrel", "-l", "7"}, "", 1);
  EXPECT_EQ(quiet.log, "");
  EXPECT_EQ(quiet.version, "7");
}

TEST(CommandLine, VersionIsCutAt256)
{
  std::string long_version(300, 'v');
  // A distinct first character shows that the kept part is the start of the argument, not its end.
  long_version[0] = 'A';
  run_result r = run({"vandrel", "-l", long_version.c_str()});
  EXPECT_EQ(r.version.size(), 256u);
  EXPECT_EQ(r.version, long_version.substr(0, 256));
}

TEST(CommandLine, NullArgumentsAreSafe)
{
  char version[TESK_LAUNCHER_VERSION_MAX + 1] = "x";
  // A null argument array with a count of 2 leaves the buffer as it was.
  tesk_read_command_line(2, nullptr, version);
  EXPECT_STREQ(version, "x");
  // So does a null entry inside the array.
  const char *args[] = {"vandrel", nullptr};
  tesk_read_command_line(2, args, version);
  EXPECT_STREQ(version, "x");
}

}  // namespace
