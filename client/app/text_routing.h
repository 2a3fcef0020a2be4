// tesk_text_routing: where the incoming game text goes. The session hands
// each piece of it here; the parser's state lives here between pieces, and
// what the parser finds is routed: plain text to the channel a "chdiv" named
// or else to the text target (the main display, or the popup display the
// popup pane pointed it at), the bell to the toolkit, the echo switches to
// the input line and tagged blocks to the tag table (mw_tag_table.cpp). The
// server's colour flashes play on the text target too.
#pragma once

#include "pane_channels.h"
#include "pane_main_display.h"
#include "pane_popups.h"
#include "text_stream.h"

class input_line_pane;
struct tesk_context;

class tesk_text_routing : public tesk_rx_sink,
                          public tesk_text_target,
                          public tesk_channel_routing,
                          public tesk_message_stream {
 public:
  // The context the tag table's rows run on, and the panes the text goes
  // to, once they are made; the text target is the main display from then
  // on. Before it nothing is routed.
  void attach(tesk_context &context);

  // Hands a piece of incoming game text to the parser.
  void socket_process_rx_text(const char *bytes, int length);
  // Drops a tagged block being received (a connection starts or ends).
  void reset() { rx.to_text(0); }
  // Runs the handler of the tag table's row the name matches.
  void process_tagged_data(const char *name, const char *data, int length);
  // The "event" tag's "colorflash": the rest after the first word plays on
  // the text target, when the player allows colour flashes.
  void start_color_flash(const char *data);

  // Where plain text goes while no channel takes it (tesk_text_target).
  tesk_ansi_display *text_target() const override { return current_target; }
  void send_text_to(tesk_ansi_display *display) override { current_target = display; }
  void send_text_to_main() override;

  // What the parser finds (tesk_rx_sink).
  void rx_begin() override;
  void rx_end() override;
  void route_text(const char *text, int length) override;
  void bell() override;
  void echo_off() override;
  void echo_on() override;
  void tagged_data(const char *name, const char *data, int length) override;

  // What the channel and popup panes ask (tesk_channel_routing).
  void duplicate_to_main(const char *text, int length) override;
  void display_gone(tesk_ansi_display *display) override;

  // A client message starts in the main display (tesk_message_stream).
  void client_message_begins() override { rx.to_text(1); }

 private:
  tesk_context *context = nullptr;
  tesk_rx_storage rx;
  main_display_pane *main = nullptr;
  channel_pane *channels = nullptr;
  input_line_pane *input = nullptr;
  tesk_ansi_display *current_target = nullptr;
};
