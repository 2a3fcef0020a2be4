// The main window: construction, the event table, the status report, text
// and links deferred to the next tick, messages of the client itself, the
// main display's forwarding operations and the focus rule.
#include "mw.h"

#include "bitmap_font.h"
#include "client_debug_log.h"
#include "input_line.h"
#include "input_window.h"
#include "launcher.h"
#include "main_display.h"
#include "process_values.h"
#include "remote_server.h"
#include "status_report.h"

#include <cstring>

tesk_mw *main_window = nullptr;
int tesk_mw_constructed = 0;
int tesk_mw_focus_pending = 0;
char tesk_mw_pending_url[1024];
int tesk_mw_url_pending = 0;
int tesk_mw_first_connect_done = 0;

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
  queued_text.clear();
  text_queued = 0;
  status_dirty = 0;
  session = nullptr;
  session_owner = nullptr;
  rx_state = TESK_RX_TEXT;
  rx_telnet_command = 0;
  rx_start_tag[0] = rx_end_tag[0] = 0;
  rx_tag_length = 0;
  rx_tag_data[0] = 0;
  login_state = TESK_LOGIN_NONE;
  main_window = this;

  tesk_mw_create_input_window(this);
  main_display = new tesk_main_display(this, -1, "");
  ping_sent_time = 0;
  current_text_target = main_display;

  last_client_width = last_client_height = -1;
  popup_menu_entry_count = 0;
  text_queued = 0;
  channel_divert = 0;

  SetBackgroundColour(*wxBLACK);
  if (input_window && input_window->line_edit)
    input_window->line_edit->apply_font();
  focus_input_line();
  if (main_text_font)
    main_display->set_textctrl_font(main_text_font);

  show_automap();
  layout_panes();
  Refresh();

  tesk_mw_constructed = 1;
  create_remote_server();

  tick_timer.Start(TESK_TICK_MS);
  ping_timer.Start(15000);
  autosave_timer.Start(300000);
  start_audio_output();
}

tesk_mw::~tesk_mw()
{
  tick_timer.Stop();
  ping_timer.Stop();
  autosave_timer.Stop();
  tesk_mw_constructed = 0;
  if (main_window == this)
    main_window = nullptr;
}

void tesk_mw::rx_parser_to_text(int empty_names)
{
  rx_state = TESK_RX_TEXT;
  if (empty_names)
    rx_start_tag[0] = rx_end_tag[0] = 0;
}

void tesk_mw::send_client_status()
{
  status_dirty = 0;
  tesk_status_values values = tesk_status_values_fresh();
  collect_status_values(&values);
  tesk_fixed_string line;
  tesk_build_status_report(values, &line);
  process_input_line(line.text(), 0, LINE_CLIENT);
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
  if (n > sizeof tesk_mw_pending_url - 1)
    n = sizeof tesk_mw_pending_url - 1;
  memcpy(tesk_mw_pending_url, url, n);
  tesk_mw_pending_url[n] = 0;
  TESK_DEBUG(2, "open_url() - '%s'.\n", tesk_mw_pending_url);
  tesk_mw_url_pending = 1;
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

void tesk_mw::begin_client_message()
{
  if (main_display) {
    main_display->unlock_scroll();
    main_display->reset_colors();
    main_display->append_text("\n");
  }
  rx_parser_to_text(1);
}

void tesk_mw::print(const char *text)
{
  if (main_display)
    main_display->append_text(text ? text : "(null)");
}

void tesk_mw::send_break()
{
  send_line("\x03");
  unlock_main_display();
}

void tesk_mw::send_suspend()
{
  send_line("\x1a");
  unlock_main_display();
}

void tesk_mw::lock_main_display()
{
  if (main_display)
    main_display->lock_scroll();
}

void tesk_mw::lock_main_display_on_wheel() { lock_main_display(); }

void tesk_mw::unlock_main_display()
{
  if (main_display)
    main_display->unlock_scroll();
}

void tesk_mw::unlock_main_display_on_click() { unlock_main_display(); }

void tesk_mw::scroll_main_up(int lines)
{
  if (!main_display)
    return;
  main_display->lock_scroll();
  main_display->scroll_up(lines);
}

void tesk_mw::scroll_main_down(int lines)
{
  if (!main_display)
    return;
  main_display->lock_scroll();
  main_display->scroll_down(lines);
}

void tesk_mw::page_main_up()
{
  if (!main_display)
    return;
  main_display->lock_scroll();
  main_display->half_page_up();
}

void tesk_mw::page_main_down()
{
  if (!main_display)
    return;
  main_display->lock_scroll();
  main_display->half_page_down();
}

int tesk_mw::is_main_display_live() { return main_display ? main_display->following : 0; }

void tesk_mw::focus_handler(wxFocusEvent &) { focus_input_line(); }

void tesk_mw::erase_background_handler(wxEraseEvent &) {}

void tesk_mw::OnResize(wxSizeEvent &event)
{
  event.Skip();
  if (!tesk_mw_constructed) {
    TESK_DEBUG(2, "tesk_mw::OnResize() - constructor not finished?\n");
    return;
  }
  layout_panes();
}

int transfer_focus_main(wxWindow *window)
{
  if (!window) {
    TESK_DEBUG(2, "Error in transfer_focus_main() - null w?\n");
    return 0;
  }
  wxWindow *parent = window->GetParent();
  for (wxWindow *w = window; w; w = w->GetParent()) {
    if (w == main_window) {
      if (main_window)
        main_window->focus_input_line();
      tesk_mw_focus_pending = 1;
      return 1;
    }
    if (w->GetWindowStyleFlag() & wxFRAME_FLOAT_ON_PARENT)
      return 0;
  }
  if (parent) {
    parent->SetFocus();
    return 1;
  }
  return 0;
}
