// The server's "window_create" payload: five lines (name, title, size in
// characters, the command sent on each opening, options). Plain parsing;
// the popup manager creates the window from the result.
#pragma once

#include <string>

// The longest name kept: names become button labels and configuration keys.
enum { TESK_POPUP_NAME_MAX = 400, TESK_POPUP_COMMAND_MAX = 400, TESK_POPUP_LINE_MAX = 5999 };

struct tesk_popup_spec {
  std::string name;   // cut to TESK_POPUP_NAME_MAX once, here
  std::string title;
  int columns, rows;  // 0 for a missing or non-numeric number
  std::string command;
  int noscroll, nowrap, menuonly;
};

// 1 when the payload holds its four required lines; otherwise the missing
// line is logged at level 2 and 0 returned.
int tesk_popup_parse(const char *text, tesk_popup_spec *out);
