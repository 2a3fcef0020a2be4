// The text stream's wing: the main window runs the parser over its one state
// member and is the parser's sink: plain text goes to the current target (or
// the diverted channel), the bell rings, the echo switches reach the input
// line and tagged blocks go to the tag table (mw_tag_table.cpp).
#include "mw.h"

#include "input_window.h"
#include "main_display.h"

#include <wx/utils.h>

void tesk_mw::socket_process_rx_text(const char *bytes, int length) { tesk_rx_parse(rx, bytes, length, *this); }

void tesk_mw::rx_begin()
{
  if (main_display)
    main_display->received_text = 0;
  if (channels)
    channels->text_begin();
}

void tesk_mw::rx_end()
{
  if (main_display && main_display->received_text)
    main_display->refresh();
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

void tesk_mw::text_target_popups_destroyed() { current_text_target = main_display; }
