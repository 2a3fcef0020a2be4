// The rest of a command line, the offline words, the debug commands' replies
// and the primary-selection clipboard (see control_commands.h).
#include "control_commands.h"

#include "client_debug_log.h"
#include "process_values.h"
#include "words.h"
#include "wx_string_convert.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The largest text, in bytes, that passes through the ASCII conversion.
const int clipboard_limit = 500000;

// Text from the GUI library as 8-bit ASCII and back, as every text entering
// the client goes.
wxString through_ascii(const wxString &text)
{
  // The converter is handed the full buffer size, so the result holds at most clipboard_limit
  // bytes. A negative count is treated as 0 and gives an empty string.
  std::string buffer((size_t)clipboard_limit, '\0');
  int n = wxstring_to_char_buffer(text, &buffer[0], clipboard_limit);
  if (n < 0)
    n = 0;
  buffer.resize((size_t)n);
  return wxString(buffer.c_str(), wxConvLibc);
}

} // namespace

// Returns the text after the first word, as next_arg finds it. For example, "connect 4000" gives
// "4000". A null line, or nothing after the first word, gives null.
const char *tesk_control_rest(const char *line)
{
  if (!line)
    return nullptr;
  const char *rest = next_arg(line);
  return rest && *rest ? rest : nullptr;
}

// min is the shortest abbreviation a row accepts, and the first matching row wins. So "c" means
// connect, "qui" means quit and "ex" means exit.
const tesk_offline_row tesk_offline_table[] = {
    {"connect", 1, TESK_OFFLINE_CONNECT, "connect <port>           - connect on a specified port"},
    {"restart", 2, TESK_OFFLINE_CONNECT, nullptr},
    {"start", 2, TESK_OFFLINE_CONNECT, nullptr},
    {"login", 4, TESK_OFFLINE_CONNECT, nullptr},
    {"quit", 3, TESK_OFFLINE_QUIT, "quit                     - quick program exit"},
    {"exit", 2, TESK_OFFLINE_QUIT, nullptr},
};
const int tesk_offline_table_size = (int)(sizeof tesk_offline_table / sizeof tesk_offline_table[0]);

int tesk_offline_word(const char *line, int *port)
{
  if (port)
    *port = 0;
  if (!line)
    return TESK_OFFLINE_NONE;
  for (const tesk_offline_row &row : tesk_offline_table) {
    if (!is_abbrev_min(line, row.word, row.min))
      continue;
    const char *rest = tesk_control_rest(line);
    // Only connect rows read a port. strtol turns a non-number into 0, which means the configured
    // port. For example, "connect 70000" and "connect -1" both give TESK_OFFLINE_BAD_PORT. With no
    // argument, port stays 0.
    if (row.action == TESK_OFFLINE_CONNECT && rest) {
      long v = strtol(rest, nullptr, 10);
      if (v < 0 || v > 65535)
        return TESK_OFFLINE_BAD_PORT;
      if (port)
        *port = (int)v;
    }
    return row.action;
  }
  return TESK_OFFLINE_NONE;
}

void tesk_refuse_port(const char *line, tesk_reply_printer &out)
{
  // The port as typed, cut short: it is only named.
  enum { shown = 24 };
  const char *rest = tesk_control_rest(line);
  std::string word;
  // Only the first word of the argument is shown, cut to 24 characters.
  for (const char *p = rest ? rest : ""; *p && !strchr(" \t\r\n", *p) && word.size() < shown; p++)
    word += *p;
  out.print("\n");
  out.print(("Port out of range: " + word + " (0 to 65535).\n").c_str());
  out.print("\n");
}

void tesk_show_debug_state(tesk_reply_printer &out)
{
  std::string name = tesk_client_get_debug_logfile_name() ? tesk_client_get_debug_logfile_name() : "";
  out.print("\n");
  // When the log failed to open, only the failed name is shown; otherwise the level and the file
  // name are shown.
  if (tesk_client_debug_logfile_failed()) {
    out.print("\n");
    out.print("Debug logging is currently DISABLED - unable to open debug file.\n");
    out.print("The failed filename is:  ");
    out.print(name.c_str());
    out.print("\n");
    out.print("\n");
    return;
  }
  char number[32];
  snprintf(number, sizeof number, "%d", tesk_debug_level.load());
  out.print("The current debug level is:     ");
  out.print(number);
  out.print("\n");
  out.print("The current debug filename is:  ");
  out.print(name.c_str());
  out.print("\n");
}

void tesk_set_debug_level(const char *argument, tesk_reply_printer &out)
{
  if (!argument || !*argument) {
    tesk_show_debug_state(out);
    out.print("\n");
    out.print("To change the debug level, you must give a number between 0 and 3.\n");
    out.print("\n");
    return;
  }
  // Any number is accepted, even outside 0 to 3, and a non-number sets 0. The clamp keeps the
  // value in int range; where long is 32 bits it never changes anything.
  long v = strtol(argument, nullptr, 10);
  if (v > 2147483647L)
    v = 2147483647L;
  if (v < -2147483647L - 1)
    v = -2147483647L - 1;
  int old_level = tesk_debug_level.load();
  tesk_debug_level.store((int)v);
  char text[96];
  snprintf(text, sizeof text, "Debug level changed from %d to %d.\n", old_level, (int)v);
  out.print("\n");
  out.print(text);
  out.print("\n");
}

namespace {

// Opens the log under name; 1 when it is open afterwards.
int open_log_named(const char *name)
{
  tesk_client_set_debug_logfile_name(name);
  tesk_client_try_open_debug_logfile();
  return tesk_client_debug_logfile_is_open() && !tesk_client_debug_logfile_failed();
}

} // namespace

int tesk_set_debug_filename(const char *name, tesk_reply_printer &out)
{
  if (!name || !*name) {
    tesk_show_debug_state(out);
    out.print("\n");
    out.print("You must give a filename to change the debug file.\n");
    out.print("\n");
    return 0;
  }
  // The new name is the rest of the line up to its end, without the line end.
  std::string new_name(name);
  // Trailing CR and LF are stripped, so "log.txt\r\n" becomes "log.txt".
  while (!new_name.empty() && (new_name.back() == '\n' || new_name.back() == '\r'))
    new_name.pop_back();
  const char *current = tesk_client_get_debug_logfile_name();
  std::string old_name = current ? current : "";
  // The current log is closed before the new one is tried. If the new one fails, the old name is
  // reopened, so the old log may end up closed with no log set.
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  if (!open_log_named(new_name.c_str())) {
    out.print("\n");
    if (old_name.empty()) {
      out.print("Unable to open logfile.  Please try again with a different name/path.\n");
    } else if (!open_log_named(old_name.c_str())) {
      out.print("Unable to open new logfile, and could not re-open old logfile.  No logfile currently set.\n");
    } else {
      out.print("Unable to open new logfile, old logfile not changed.\n");
    }
    out.print("\n");
    return 0;
  }
  out.print("\n");
  out.print("Debug logfile changed.\n");
  out.print("\n");
  // Returns 1 only when the new log is open.
  return 1;
}

void set_clipboard_data(const wxString &text)
{
  wxString ascii = through_ascii(text);
  // wxLogNull keeps the GUI library's error messages quiet while it is in scope.
  wxLogNull quiet;
  if (!wxTheClipboard->Open()) {
    TESK_DEBUG(2, "Error in set_clipboard_data(), unable to open clipboard.\n");
    return;
  }
  // The text goes to the primary selection, and the flag is switched back afterwards so later
  // clipboard use gets the normal clipboard. The GUI library gives the flag effect only under X11.
  wxTheClipboard->UsePrimarySelection(true);
  wxTheClipboard->SetData(new wxTextDataObject(ascii));
  wxTheClipboard->UsePrimarySelection(false);
  wxTheClipboard->Close();
}

wxString get_clipboard_data()
{
  wxLogNull quiet;
  if (!wxTheClipboard->Open()) {
    TESK_DEBUG(2, "Error in get_clipboard_data(), unable to open clipboard.\n");
    return wxString();
  }
  wxTheClipboard->UsePrimarySelection(true);
  wxString text;
  bool have = false;
  // Both text formats are checked; if neither is offered, or reading fails, an empty string is
  // returned.
  if (wxTheClipboard->IsSupported(wxDF_TEXT) || wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) {
      text = data.GetText();
      have = true;
    }
  }
  // Closed on every path once it was opened.
  wxTheClipboard->UsePrimarySelection(false);
  wxTheClipboard->Close();
  if (!have)
    return wxString();
  // The text read is cut and converted through the same ASCII path as text being written.
  return through_ascii(text);
}
