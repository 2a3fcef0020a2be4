// The client's own control commands: the table of "//" words in the order
// they are tried, with the minimum abbreviation of each; the words accepted
// while not connected; the replies of the debug commands; and the X primary
// selection as the clipboard of the input line and the text control.
#pragma once

#include <wx/string.h>

// Entries of the control table, in table order.
enum tesk_control_id {
  TESK_CC_NONE = 0,
  TESK_CC_COMMANDS,
  TESK_CC_HELP,
  TESK_CC_VERSION,
  TESK_CC_BREAK,
  TESK_CC_HISTORY,
  TESK_CC_QUIT,
  TESK_CC_EXIT,
  TESK_CC_DISCONNECT,
  TESK_CC_CLEAR,
  TESK_CC_CHANCLEAR,
  TESK_CC_CCLEAR,
  TESK_CC_OVPING,
  TESK_CC_PING,
  TESK_CC_ECHO,
  TESK_CC_DEBUGLEVEL,
  TESK_CC_DEBUGFILENAME,
  TESK_CC_DEBUGFILL,
  TESK_CC_ICONS,
  TESK_CC_SOUNDTEST,
  TESK_CC_COLORFLASH,
  TESK_CC_COUNT = TESK_CC_COLORFLASH
};

// The first control entry that the line's first word names, or TESK_CC_NONE.
// The two ping words count only while logged in (login state 2).
int tesk_control_lookup(const char *line, int login_state);
// The table's command word of an entry.
const char *tesk_control_word(int id);
// The text from the second word on, or null when there is no second word.
const char *tesk_control_rest(const char *line);

// Words taken while not connected.
enum { TESK_OFFLINE_NONE = 0, TESK_OFFLINE_CONNECT, TESK_OFFLINE_QUIT };
// Classifies a line typed while not connected; for TESK_OFFLINE_CONNECT,
// *port is the second word as a decimal number, 0 without one.
int tesk_offline_word(const char *line, int *port);

// Where the debug commands print their replies.
class tesk_reply_printer {
 public:
  virtual ~tesk_reply_printer() {}
  virtual void print(const char *text) = 0;
};

void tesk_show_debug_state(tesk_reply_printer &out);
// "//debuglevel": changes the process-wide debug level (argument or null).
void tesk_set_debug_level(const char *argument, tesk_reply_printer &out);
// "//debugfilename": moves the debug log to a new file (name or null),
// going back to the old one when the new one cannot be opened. Returns 1
// when the log was moved.
int tesk_set_debug_filename(const char *name, tesk_reply_printer &out);

// The X primary selection. Both only log when the selection cannot be had.
void set_clipboard_data(const wxString &text);
wxString get_clipboard_data();
