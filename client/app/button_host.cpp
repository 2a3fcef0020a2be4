// The buttons' host over the input-line processor and the main display.
#include "button_host.h"

#include "input_line.h"
#include "focus.h"
#include "sound_effects.h"

app_button_host::app_button_host(tesk_line_sink &l, tesk_scrollback &m) : lines(l), main(m) {}

void app_button_host::play_click() { tesk_sound_play_click(); }

// A server's command keeps the server origin: it is only ever sent as game text.
void app_button_host::run_command(const char *command, int echo, int origin)
{
  lines.process_input_line(command, echo, origin == TESK_COMMAND_FROM_SERVER ? TESK_LINE_SERVER : TESK_LINE_CLIENT);
}

void app_button_host::return_focus(wxWindow *from)
{
  transfer_focus_main(from);
  main.unlock();
}
