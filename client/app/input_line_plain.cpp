// The plain parts of the input-line processor: the classifier and the local
// echo (see input_line.h).
#include "input_line.h"

#include "mw_control_table.h"

// The checks run in a fixed order: server origin, then control commands, then sending, then
// offline words. A control command therefore works while disconnected and is never sent to the
// server.
tesk_line_action tesk_classify_input_line(const char *line, int login_state, int connected, int origin)
{
  tesk_line_action a = {TESK_LINE_DROP, nullptr, 0};
  // A null line is treated as empty.
  if (!line)
    line = "";
  // A command the server defined is game text: it never runs a control command.
  if (origin == TESK_LINE_SERVER) {
    a.kind = connected ? TESK_LINE_SEND : TESK_LINE_DROP;
    return a;
  }
  // The row found depends on login_state; null means no control command matched.
  a.control = tesk_control_lookup(line, login_state);
  if (a.control) {
    a.kind = TESK_LINE_CONTROL;
    return a;
  }
  if (connected) {
    a.kind = TESK_LINE_SEND;
    return a;
  }
  // This fills a.port. Any other result leaves the kind at TESK_LINE_DROP.
  int word = tesk_offline_word(line, &a.port);
  if (word == TESK_OFFLINE_CONNECT)
    a.kind = TESK_LINE_CONNECT;
  else if (word == TESK_OFFLINE_QUIT)
    a.kind = TESK_LINE_QUIT;
  else if (word == TESK_OFFLINE_BAD_PORT)
    a.kind = TESK_LINE_BAD_PORT;
  return a;
}

int tesk_echo_wanted(int echo_requested, int local_echo, int hidden_input)
{
  return echo_requested && local_echo && !hidden_input ? 1 : 0;
}

void tesk_write_echo(tesk_echo_writer &out, const char *line, int separator)
{
  if (!line)
    line = "";
  // An empty line never gets the blank line or the separator, even with separator on; it is echoed
  // as "\n><".
  int extra = separator && line[0];
  out.reset_colors();
  out.print("\n");
  if (extra)
    out.print("\n");
  out.set_colors(0x01, 0x33);
  out.print(">");
  out.reset_colors();
  out.print(line);
  out.set_colors(0x01, 0x33);
  out.print("<");
  if (extra) {
    out.set_colors(0x01, 0x37);
    out.print("\n-------------------------------------------------------------------------");
  }
  out.reset_colors();
  out.refresh();
}
