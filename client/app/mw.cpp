// The main window's frame: construction (each wing creates its pane), the
// event table, the status report, text and links deferred to the next tick,
// and the focus rule.
#include "mw.h"

#include "ansi_display.h"
#include "bitmap_font.h"
#include "client_debug_log.h"
#include "input_line.h"
#include "input_window.h"
#include "launcher.h"
#include "menu_bar.h"
#include "network_wake.h"
#include "ov_config.h"
#include "panes.h"
#include "popup_windows.h"
#include "process_values.h"
#include "remote_server.h"
#include "status_report.h"
#include "text_routing.h"
#include "textctrl_store.h"

#include <cstring>

wxBEGIN_EVENT_TABLE(tesk_mw, tesk_frame)
  EVT_TIMER(TESK_TICK_TIMER_ID, tesk_mw::OnTimer)
  EVT_TIMER(TESK_PING_TIMER_ID, tesk_mw::send_ping)
  EVT_TIMER(TESK_AUTOSAVE_TIMER_ID, tesk_mw::autosave_timer_handler)
  EVT_SIZE(tesk_mw::OnResize)
  EVT_SET_FOCUS(tesk_mw::focus_handler)
  EVT_CLOSE(tesk_mw::close_handler)
  EVT_ERASE_BACKGROUND(tesk_mw::erase_background_handler)
wxEND_EVENT_TABLE()

tesk_mw::tesk_mw(const wxString &title, const wxPoint &position, const wxSize &size)
    : tesk_frame(nullptr, -1, title, position, size),
      tick_timer(this, TESK_TICK_TIMER_ID),
      autosave_timer(this, TESK_AUTOSAVE_TIMER_ID),
      ping_timer(this, TESK_PING_TIMER_ID)
{
  ticks.shutdown_countdown = 0;
  ticks.partial_line_ticks = 0;
  ticks.in_tick = 0;
  status_dirty = 0;
  queued_text.clear();
  text_queued = 0;
  constructed = 0;
  due.connect = 1;
  due.focus = 0;
  due.url = 0;
  due.url_text[0] = 0;
  session = nullptr;
  login_state = TESK_LOGIN_NONE;
  ping_sent_time = 0;
  stream = std::make_unique<tesk_text_routing>();
  text_display_host = tesk_mw_display_host(*this, all_panes);
  make_panes();

  tesk_textctrl_compact_mode = OvConfig::instance()->get_compact_mode() ? 1 : 0;
  create_input_line();
  // The wings that write into the main display or raise dialogs over the frame.
  main_display_pane &main = all_panes->main;
  quit_dialogs = std::make_unique<tesk_quit_dialogs>(this, *this);
  help_texts = std::make_unique<tesk_help_texts>(main, *this, *this);
  font_choice = std::make_unique<tesk_fonts>(this, all_panes->walk.fonts, main, main);

  SetBackgroundColour(*wxBLACK);
  focus_input_line();

  menu_bar = std::make_unique<tesk_menus>(*this);
  make_context();
  create_panes();
  // What the store publishes from here on reaches the panes and menus. What
  // a pane changed while it was made (the sound switch, off when no output
  // opens) reached neither: the menus mark every item again.
  settings_listener = tesk_mw_settings_listener(*this, *all_panes);
  menu_bar->mark();
  menu_bar->update_map_items();

  layout_panes();
  Refresh();

  constructed = 1;
  create_remote_server();

  tick_timer.Start(TESK_TICK_MS);
  ping_timer.Start(15000);
  autosave_timer.Start(300000);
}

tesk_mw::~tesk_mw()
{
  tick_timer.Stop();
  ping_timer.Stop();
  autosave_timer.Stop();
  constructed = 0;
  // The wake-up's pass names this frame.
  tesk_network_wake_stop();
  // The panes go with the frame, the last declared first (a pane may use
  // those declared before it); nothing may call back up through a host after
  // this.
  settings_listener.reset();
  ctx.reset();
  wings.reset();
  all_panes.reset();
  stream.reset();
  text_display_host.reset();
}

int tesk_mw::timer_period(int id) const
{
  switch (id) {
  case TESK_TICK_TIMER_ID:
    return tick_timer.GetInterval();
  case TESK_PING_TIMER_ID:
    return ping_timer.GetInterval();
  case TESK_AUTOSAVE_TIMER_ID:
    return autosave_timer.GetInterval();
  default:
    return 0;
  }
}

void tesk_mw::send_client_status()
{
  status_dirty = 0;
  tesk_status_values values = tesk_status_values_fresh();
  OvConfig::instance()->collect_status_values(&values);
  tesk_fixed_string line;
  tesk_build_status_report(values, &line);
  process_input_line(line.text(), 0, TESK_LINE_CLIENT);
}

void tesk_mw::queue_text(const char *text)
{
  text_queued = 1;
  // Cut silently at 5999 characters.
  queued_text.append(text);
}

void tesk_mw::open_url(const char *url)
{
  if (!url)
    url = "";
  size_t n = strlen(url);
  if (n > sizeof due.url_text - 1)
    n = sizeof due.url_text - 1;
  memcpy(due.url_text, url, n);
  due.url_text[n] = 0;
  TESK_DEBUG(2, "open_url() - '%s'.\n", due.url_text);
  due.url = 1;
}

int tesk_mw::launch_browser(const char *url)
{
  if (url && tesk_http_fork(url))
    return 1;
  queue_text("\n");
  queue_text("\n");
  queue_text("Sorry, but I can't seem invoke the FireFox browser.  This is the only browser I currently trust.\n");
  queue_text("You can try to get to the link manually by going to:\n");
  queue_text("\n");
  queue_text(url);
  queue_text("\n");
  queue_text("\n");
  return 0;
}

void tesk_mw::make_context()
{
  wings.reset(new tesk_wings{*this, *menu_bar, *font_choice, *help_texts, *quit_dialogs, *stream});
  ctx.reset(new tesk_context{*all_panes, *this, settings, *wings});
}

void tesk_mw::focus_handler(wxFocusEvent &) { focus_input_line(); }

void tesk_mw::return_focus()
{
  focus_input_line();
  due.focus = 1;
}

void tesk_mw::erase_background_handler(wxEraseEvent &) {}
