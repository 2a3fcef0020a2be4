// The main display's wing: the frame's ways to the main display pane, the
// client's own messages and the Control keys' scrolling.
#include "mw.h"

void tesk_mw::client_message_begins() { rx.to_text(1); }

void tesk_mw::begin_client_message() { main_text->begin_message(); }

void tesk_mw::print(const char *text) { main_text->print(text); }

void tesk_mw::send_break()
{
  send_line("\x03");
  main_text->unlock();
}

void tesk_mw::send_suspend()
{
  send_line("\x1a");
  main_text->unlock();
}

void tesk_mw::lock_main_display() { main_text->lock(); }

void tesk_mw::unlock_main_display() { main_text->unlock(); }

void tesk_mw::scroll_main_up(int lines) { main_text->scroll_up(lines); }

void tesk_mw::scroll_main_down(int lines) { main_text->scroll_down(lines); }

void tesk_mw::page_main_up() { main_text->page_up(); }

void tesk_mw::page_main_down() { main_text->page_down(); }

int tesk_mw::is_main_display_live() { return main_text->live(); }
