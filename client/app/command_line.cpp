// Command-line reading: the launcher flags and the log lines for every argument.
#include "command_line.h"

#include "client_debug_log.h"
#include "process_values.h"
#include "words.h"

#include <cstring>

// Keeps at most TESK_LAUNCHER_VERSION_MAX bytes and always terminates, so dest needs one byte more
// than that maximum; a longer source is cut to its first TESK_LAUNCHER_VERSION_MAX bytes.
static void copy_version(char *dest, const char *src)
{
  size_t n = strlen(src);
  if (n > TESK_LAUNCHER_VERSION_MAX)
    n = TESK_LAUNCHER_VERSION_MAX;
  memcpy(dest, src, n);
  dest[n] = 0;
}

void tesk_read_command_line(int argc, const char *const *argv, char *launcher_version)
{
  if (!argv || !launcher_version)
    return;
  // Set by "-l": the next argument is taken as the version whatever it is, even "-n". A final "-l"
  // with nothing after it leaves the version unchanged.
  int pending_version = 0;
  for (int i = 0; i < argc; i++) {
    // A null entry is treated as an empty argument.
    const char *arg = argv[i] ? argv[i] : "";
    if (i == 0) {
      TESK_DEBUG(2, "DEBUG - Command line executable name:  %s\n", arg);
    } else if (pending_version) {
      TESK_DEBUG(2, "DEBUG - Command line launcher version: %s\n", arg);
      copy_version(launcher_version, arg);
      pending_version = 0;
    } else if (same_word(arg, "-l")) {
      pending_version = 1;
      TESK_DEBUG(2, "DEBUG - Command line launcher flag:    %s\n", arg);
    } else if (same_word(arg, "-n")) {
      TESK_DEBUG(2, "DEBUG - Command line old launcher:     %s\n", arg);
      // Each "-l VERSION" or "-n" overwrites the version, so the last one on the line wins.
      copy_version(launcher_version, "(old style launcher)");
    } else {
      TESK_DEBUG(2, "DEBUG - Unknown command line arg:      %s\n", arg);
    }
  }
}
