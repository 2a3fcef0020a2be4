// Calls of the main window into panes, dialogs, audio and the configuration
// that are not part of the client yet. Each stands where its sequence needs
// it and does nothing, or the plain fallback its comment names, until its
// pane or store fills it in.
#include "mw.h"

#include "input_line.h"
#include "input_window.h"
#include "main_display.h"
#include "status_report.h"

// Input window: keyboard focus and history banks.
void tesk_mw::focus_input_line() { tesk_mw_focus_input_line(this); }
void tesk_mw::input_history_bank(int bank) { tesk_mw_input_history_bank(this, bank); }

// Hint, direction and function-key buttons.
void tesk_mw::reset_hint_buttons() {}
void tesk_mw::show_offline_hint_buttons() {}
void tesk_mw::disable_direction_buttons() {}
void tesk_mw::set_fkeys_active(int) {}

// Status bar, status display and group display.
void tesk_mw::reset_status_bar() {}
void tesk_mw::reset_status_display() {}
void tesk_mw::clear_group_display() {}

// Automap.
void tesk_mw::reset_automap() {}
void tesk_mw::show_automap() {}

// Pane layout. Fallback: the main display fills the client area above an
// input line of the default height.
void tesk_mw::layout_panes()
{
  enum { input_height = 48 };
  wxSize size = GetClientSize();
  int width = size.GetWidth(), height = size.GetHeight();
  if (width <= 0 || height <= 0)
    return;
  int text_height = input_window ? height - input_height : height;
  if (main_display)
    main_display->set_geometry(0, 0, width, text_height > 1 ? text_height : 1);
  if (input_window)
    input_window->set_geometry(0, text_height, width, input_height);
}

// Popup windows.
void tesk_mw::close_all_popups() {}
void tesk_mw::save_popup_positions() {}

// Configuration store. Fallback for the status report: the values of a
// fresh configuration, which the caller has filled in already; the system
// uuid is empty.
void tesk_mw::save_configuration() {}
void tesk_mw::collect_status_values(tesk_status_values *) {}
const char *tesk_mw::system_uuid() { return ""; }

// Audio output.
void tesk_mw::start_audio_output() {}
void tesk_mw::release_audio() {}

// Exit confirmation dialogs. Fallback without dialogs: every refused close
// starts the countdown.
void tesk_mw::verify_program_exit() { system_shutdown_handler(); }
