// Which confirmation dialog a quit or disconnect raises, by the login state;
// the dialogs themselves are confirm_dialogs.cpp.
#include "mw.h"

#include "confirm_dialogs.h"
#include "debug_level.h"
#include "embedded_window.h"

// An out-of-range kind, or a slot with no dialog, shows nothing.
void tesk_mw::show_dialog(int kind)
{
  if (kind >= 0 && kind < TESK_DIALOGS && confirm_dialogs[kind])
    show_centered_over(this, confirm_dialogs[kind]);
}

void tesk_mw::verify_program_exit()
{
  TESK_DEBUG(2, "tesk_mw::verify_program_exit()\n");
  // While a character is being created, quitting raises the newbie dialog instead of the normal
  // exit dialog.
  if (is_connected() && login_state == TESK_LOGIN_CREATING) {
    TESK_DEBUG(2, "tesk_mw::verify_program_exit() - raising dialog for newbie create mode\n");
    show_dialog(TESK_DIALOG_NEWBIE_QUIT);
    return;
  }
  if (is_connected() && login_state == TESK_LOGIN_PLAYING) {
    // "quit -check" is run through the input processor with no echo and client origin before the
    // exit dialog is shown.
    process_input_line("quit -check", 0, LINE_CLIENT);
    show_dialog(TESK_DIALOG_PGM_EXIT);
    return;
  }
  // When not connected, or connected at any other login state, the program shuts down without
  // asking.
  system_shutdown_handler();
}

void tesk_mw::menu_file_save_and_quit()
{
  TESK_DEBUG(2, "tesk_mw::menu_file_save_and_quit()\n");
  if (is_connected() && login_state == TESK_LOGIN_CREATING)
    show_dialog(TESK_DIALOG_NEWBIE_QUIT);
  else if (is_connected() && login_state == TESK_LOGIN_PLAYING)
    show_dialog(TESK_DIALOG_SAVE_QUIT);
  else
    system_shutdown_handler();
}

void tesk_mw::verify_disconnect()
{
  TESK_DEBUG(2, "tesk_mw::verify_disconnect\n");
  if (!is_connected())
    return;
  // Every connected state other than creating gets the plain disconnect dialog.
  show_dialog(login_state == TESK_LOGIN_CREATING ? TESK_DIALOG_NEWBIE_DISCONNECT : TESK_DIALOG_DISCONNECT);
}
