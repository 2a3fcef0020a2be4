// The client's command line: "-l VERSION" gives the launcher version, "-n"
// marks an old-style launcher, anything else is logged and ignored. Works on
// 8-bit texts (already converted from the GUI library's strings), so it needs
// no display.
#pragma once

// Reads argc arguments in order; argument 0 is the executable name. The
// launcher version is written into launcher_version (at most 256 characters
// and always terminated; the buffer holds 257 bytes). Log lines go to the
// debug log at debug level 2 or more.
void tesk_read_command_line(int argc, const char *const *argv, char *launcher_version);
