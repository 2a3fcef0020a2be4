// The text routing: the parser's state and sink between the session and the
// panes the text goes to. A client message in the main display drops a
// tagged block being received.
#include "text_routing.h"

#include "ansi_display.h"
#include "mw_tag_table.h"
#include "ov_config.h"
#include "panes.h"
#include "textctrl.h"
#include "words.h"

#include <wx/utils.h>

void tesk_text_routing::attach(tesk_context &c)
{
  context = &c;
  main = &c.panes.main;
  channels = &c.panes.channels;
  input = &c.panes.input;
  send_text_to_main();
}

void tesk_text_routing::socket_process_rx_text(const char *bytes, int length) { tesk_rx_parse(rx, bytes, length, *this); }

void tesk_text_routing::process_tagged_data(const char *name, const char *data, int)
{
  if (context)
    tesk_tag_dispatch(*context, name, data);
}

void tesk_text_routing::start_color_flash(const char *data)
{
  if (!OvConfig::instance()->get_colorflash_enable())
    return;
  tesk_ansi_display *target = current_target ? current_target : main ? main->text_target() : nullptr;
  const char *rest = data ? next_arg(data) : nullptr;
  if (target && target->text_window)
    target->text_window->parse_colorflash(rest ? rest : "");
}

void tesk_text_routing::send_text_to_main() { current_target = main ? main->text_target() : nullptr; }

// A popup display the text goes to is refreshed after the piece like the
// main display and the channels, so its scroll bar follows what came.
void tesk_text_routing::rx_begin()
{
  if (main)
    main->text_begin();
  if (channels)
    channels->text_begin();
  if (current_target)
    current_target->received_text = 0;
}

void tesk_text_routing::rx_end()
{
  if (main)
    main->text_end();
  if (channels)
    channels->text_end();
  // A diverted popup's text control shows nothing new until the undivert,
  // and a closed one draws nothing: it is laid out afresh when it opens.
  tesk_ansi_display *popup = current_target;
  if (popup && main && popup != main->text_target() && popup->received_text && !popup->suspended &&
      !popup->bitmaps_released())
    popup->refresh();
}

void tesk_text_routing::route_text(const char *text, int length)
{
  if (!text || length <= 0)
    return;
  if (channels && channels->diverting()) {
    channels->route(text, length);
    return;
  }
  if (current_target)
    current_target->display_socket_data(text, length);
}

void tesk_text_routing::bell() { wxBell(); }

void tesk_text_routing::echo_off()
{
  if (input)
    input->hide_input(1);
}

void tesk_text_routing::echo_on()
{
  if (input)
    input->hide_input(0);
}

void tesk_text_routing::tagged_data(const char *name, const char *data, int length)
{
  process_tagged_data(name, data, length);
}

void tesk_text_routing::duplicate_to_main(const char *text, int length)
{
  if (main)
    main->show_game_text(text, length);
}

void tesk_text_routing::display_gone(tesk_ansi_display *display)
{
  if (current_target == display)
    send_text_to_main();
}
