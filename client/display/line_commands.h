// What the line editor's keys send beside lines: the break and suspend
// bytes and the Control table's window commands. The main window takes them
// up; the input line hands it to the editor as it is.
#pragma once

struct tesk_line_commands {
  virtual ~tesk_line_commands() = default;
  // Control+C and Control+Z as they are; the main display follows new text.
  virtual void send_break() = 0;
  virtual void send_suspend() = 0;
  // Control (and Shift) with a key: 0..9, + - [ ] M P; the Control table's row.
  virtual void control_key_command(int key, int shift) = 0;
};
