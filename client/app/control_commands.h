// Around the client's own "//" commands (their table: mw_control_table.h):
// the rest of a command line; the table of words taken while not connected;
// the replies of the debug commands; and the X primary selection as the
// clipboard of the input line and the text control.
#pragma once

#include <wx/string.h>

// The text from the second word on, or null when there is no second word.
const char *tesk_control_rest(const char *line);

// Where the debug commands and the offline words print their replies.
class tesk_reply_printer {
 public:
  virtual ~tesk_reply_printer() {}
  virtual void print(const char *text) = 0;
};

// Words taken while not connected, one row each in the order they are tried:
// the word, its shortest abbreviation, what it does and its line in the
// //commands listing (or null).
enum { TESK_OFFLINE_NONE = 0, TESK_OFFLINE_CONNECT, TESK_OFFLINE_QUIT, TESK_OFFLINE_BAD_PORT };
struct tesk_offline_row {
  const char *word;
  int min;
  int action;
  const char *help;
};
extern const tesk_offline_row tesk_offline_table[];
extern const int tesk_offline_table_size;
// Classifies a line typed while not connected; for TESK_OFFLINE_CONNECT,
// *port is the second word as a decimal number, 0 without one. A connect
// word whose number is outside 0..65535 is TESK_OFFLINE_BAD_PORT (*port 0):
// it connects nowhere.
int tesk_offline_word(const char *line, int *port);
// The refusal of a connect line of TESK_OFFLINE_BAD_PORT, naming its port.
void tesk_refuse_port(const char *line, tesk_reply_printer &out);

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
