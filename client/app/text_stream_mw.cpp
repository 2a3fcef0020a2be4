// The main window's side of the incoming text stream: it runs the parser
// over its own state members and routes what comes out: plain text to the
// current target (or the diverted channel), the bell, the echo switches of
// the input line and tagged blocks to the dispatcher.
#include "text_stream.h"

#include "client_debug_log.h"
#include "input_window.h"
#include "main_display.h"
#include "mw.h"
#include "process_values.h"
#include "stream_options.h"

#include <wx/utils.h>

namespace {

class mw_sink : public tesk_rx_sink {
 public:
  explicit mw_sink(tesk_mw *w) : mw(w) {}
  void rx_begin() override { mw->rx_text_begin(); }
  void rx_end() override { mw->rx_text_end(); }
  void route_text(const char *text, int length) override { mw->rx_text_route(text, length); }
  void bell() override { wxBell(); }
  void echo_off() override { mw->input_echo_off(); }
  void echo_on() override { mw->input_echo_on(); }
  void tagged_data(const char *name, const char *data, int length) override
  {
    mw->process_tagged_data(name, data, length);
  }

 private:
  tesk_mw *mw;
};

} // namespace

void tesk_mw::socket_process_rx_text(const char *bytes, int length)
{
  tesk_rx_fields f = {&rx_state, &rx_telnet_command, rx_start_tag, rx_end_tag, &rx_tag_length, rx_tag_data};
  mw_sink sink(this);
  tesk_rx_parse(f, bytes, length, sink);
}

void tesk_mw::rx_text_begin()
{
  if (main_display)
    main_display->received_text = 0;
}

void tesk_mw::rx_text_end()
{
  if (main_display && main_display->received_text)
    main_display->refresh();
}

void tesk_mw::rx_text_route(const char *text, int length)
{
  if (!text || length <= 0)
    return;
  if (!channel_divert) {
    if (current_text_target)
      current_text_target->display_socket_data(text, length);
    return;
  }
  // The channel window takes diverted text once it exists.
  const tesk_stream_options &o = tesk_stream_options_current();
  if ((!o.channel_window_enable || o.channel_window_dupe) && main_display)
    main_display->display_socket_data(text, length);
}

void tesk_mw::input_echo_off()
{
  if (input_window && input_window->line_edit)
    input_window->line_edit->begin_hidden_input();
}

void tesk_mw::input_echo_on()
{
  if (input_window && input_window->line_edit)
    input_window->line_edit->end_hidden_input();
}
