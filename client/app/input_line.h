// The input-line processor: every line that leaves the client passes here.
// The plain parts are the local echo (written through a small writer) and
// the classifier that decides what a line does; tesk_mw::process_input_line
// (input_line.cpp) carries the decision out.
#pragma once

// Where a line comes from. Lines from content the server defines (hint
// buttons, popup commands) are game text: they are sent as they are and never
// run a control command.
enum {
  TESK_LINE_TYPED = 0,   // the user typed it
  TESK_LINE_CLIENT = 1,  // the client's own menus, dialogs and reports
  TESK_LINE_SERVER = 2,  // a command the server defined
};

// What a line does.
enum {
  TESK_LINE_DROP = 0,     // not connected and not an offline word: nothing
  TESK_LINE_CONTROL,      // a "//" command (see mw_control_table.h)
  TESK_LINE_SEND,         // queued for the server
  TESK_LINE_CONNECT,      // offline word: connect
  TESK_LINE_QUIT,         // offline word: quit
  TESK_LINE_BAD_PORT,     // offline word: connect, to a port out of range
};

struct tesk_control_row;

struct tesk_line_action {
  int kind;
  const tesk_control_row *control;  // the command's row for TESK_LINE_CONTROL (mw_control_table.h)
  int port;     // for TESK_LINE_CONNECT
};

tesk_line_action tesk_classify_input_line(const char *line, int login_state, int connected, int origin);

// The display side of the echo.
class tesk_echo_writer {
 public:
  virtual ~tesk_echo_writer() {}
  virtual void reset_colors() = 0;
  virtual void set_colors(int first, int second) = 0;  // ANSI values, as 0x01 and 0x33
  virtual void print(const char *text) = 0;
  virtual void refresh() = 0;
};

// Writes the local echo of line: ">line<" with the markers in bright yellow,
// with a blank line and a separator line when separator is on and the line
// is not empty.
void tesk_write_echo(tesk_echo_writer &out, const char *line, int separator);

// 1 when the local echo is written: echo requested, local echo on and the
// input line not hidden.
int tesk_echo_wanted(int echo_requested, int local_echo, int hidden_input);

