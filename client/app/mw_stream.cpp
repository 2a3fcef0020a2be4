// The text stream's wing: the main window runs the parser over its one state
// member and is the parser's sink: plain text goes to the current target (or
// the diverted channel), the bell rings, the echo switches reach the input
// line and tagged blocks go to the tag table (mw_tag_table.cpp). A client
// message in the main display drops a tagged block being received.
#include "mw.h"

#include "ansi_display.h"
#include "input_window.h"

#include <wx/utils.h>

void tesk_mw::socket_process_rx_text(const char *bytes, int length) { tesk_rx_parse(rx, bytes, length, *this); }

void tesk_mw::rx_begin()
{
  main_text->text_begin();
  if (channels)
    channels->text_begin();
}

void tesk_mw::rx_end()
{
  main_text->text_end();
  if (channels)
    channels->text_end();
}

void tesk_mw::route_text(const char *text, int length)
{
  if (!text || length <= 0)
    return;
  if (channels && channels->diverting()) {
    channels->route(text, length);
    return;
  }
  if (current_text_target)
    current_text_target->display_socket_data(text, length);
}

void tesk_mw::bell() { wxBell(); }

void tesk_mw::echo_off()
{
  if (input_line_pane *input = pane<input_line_pane>())
    input->hide_input(1);
}

void tesk_mw::echo_on()
{
  if (input_line_pane *input = pane<input_line_pane>())
    input->hide_input(0);
}

void tesk_mw::tagged_data(const char *name, const char *data, int length) { process_tagged_data(name, data, length); }

void tesk_mw::send_text_to_main() { current_text_target = main_text->text_target(); }

void tesk_mw::client_message_begins() { rx.to_text(1); }
