// The client control table, the offline words, the debug commands' replies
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
#include <string>

namespace {

enum { by_abbrev, by_word };

struct control_entry {
  const char *word;
  int match;    // by_abbrev: is_abbrev_min with min; by_word: same_word
  int min;
  int playing;  // only while logged in
};

// Indexed by tesk_control_id - 1.
const control_entry control_table[TESK_CC_COUNT] = {
    {"//commands", by_abbrev, 3, 0},     {"//help", by_abbrev, 3, 0},       {"//version", by_abbrev, 3, 0},
    {"//break", by_abbrev, 3, 0},        {"//history", by_abbrev, 3, 0},    {"//quit", by_abbrev, 6, 0},
    {"//exit", by_abbrev, 6, 0},         {"//disconnect", by_abbrev, 6, 0}, {"//clear", by_abbrev, 4, 0},
    {"//chanclear", by_abbrev, 4, 0},    {"//cclear", by_abbrev, 4, 0},     {"ovping", by_word, 0, 1},
    {"//ping", by_abbrev, 3, 1},         {"//echo", by_abbrev, 3, 0},       {"//debuglevel", by_abbrev, 5, 0},
    {"//debugfilename", by_abbrev, 8, 0}, {"//debugfill", by_word, 0, 0},   {"//icons", by_word, 0, 0},
    {"//soundtest", by_word, 0, 0},      {"//colorflash", by_word, 0, 0},
};

const int clipboard_limit = 500000;

// Text from the GUI library as 8-bit ASCII and back, as every text entering
// the client goes.
wxString through_ascii(const wxString &text)
{
  std::string buffer((size_t)clipboard_limit, '\0');
  int n = wxstring_to_char_buffer(text, &buffer[0], clipboard_limit);
  if (n < 0)
    n = 0;
  buffer.resize((size_t)n);
  return wxString(buffer.c_str(), wxConvLibc);
}

} // namespace

int tesk_control_lookup(const char *line, int login_state)
{
  if (!line)
    return TESK_CC_NONE;
  for (int i = 0; i < TESK_CC_COUNT; i++) {
    const control_entry &e = control_table[i];
    if (e.playing && login_state != 2)
      continue;
    int hit = e.match == by_word ? same_word(line, e.word) : is_abbrev_min(line, e.word, e.min);
    if (hit)
      return i + 1;
  }
  return TESK_CC_NONE;
}

const char *tesk_control_word(int id)
{
  if (id < 1 || id > TESK_CC_COUNT)
    return "";
  return control_table[id - 1].word;
}

const char *tesk_control_rest(const char *line)
{
  if (!line)
    return nullptr;
  const char *rest = next_arg(line);
  return rest && *rest ? rest : nullptr;
}

int tesk_offline_word(const char *line, int *port)
{
  if (port)
    *port = 0;
  if (!line)
    return TESK_OFFLINE_NONE;
  if (is_abbrev(line, "connect") || is_abbrev_min(line, "restart", 2) || is_abbrev_min(line, "start", 2) ||
      is_abbrev_min(line, "login", 4)) {
    const char *rest = tesk_control_rest(line);
    if (rest && port) {
      long v = strtol(rest, nullptr, 10);
      *port = v < 0 || v > 65535 ? 0 : (int)v;
    }
    return TESK_OFFLINE_CONNECT;
  }
  if (is_abbrev_min(line, "quit", 3) || is_abbrev_min(line, "exit", 2))
    return TESK_OFFLINE_QUIT;
  return TESK_OFFLINE_NONE;
}

void tesk_show_debug_state(tesk_reply_printer &out)
{
  std::string name = tesk_client_get_debug_logfile_name() ? tesk_client_get_debug_logfile_name() : "";
  out.print("\n");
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
  while (!new_name.empty() && (new_name.back() == '\n' || new_name.back() == '\r'))
    new_name.pop_back();
  const char *current = tesk_client_get_debug_logfile_name();
  std::string old_name = current ? current : "";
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
  return 1;
}

void set_clipboard_data(const wxString &text)
{
  wxString ascii = through_ascii(text);
  wxLogNull quiet;
  if (!wxTheClipboard->Open()) {
    TESK_DEBUG(2, "Error in set_clipboard_data(), unable to open clipboard.\n");
    return;
  }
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
  return through_ascii(text);
}
