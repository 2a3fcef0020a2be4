// Confirmation dialogs: one table row per dialog (title, text, buttons, what
// the OK and NO buttons do), the one dialog class that lays a row out, and
// which dialog a quit or a disconnect raises.
#include "confirm_dialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "debug_level.h"
#include "embedded_window.h"
#include "input_line.h"
#include "context.h"

namespace {

// What a button does: send these lines (the echoed one, if any, is marked),
// or run the shutdown countdown.
enum { WORK_NONE, WORK_SEND, WORK_SHUTDOWN };

// A null label means the dialog has no such button. lines ends at the first null or after five
// slots. echo_last marks the last line sent for echoing.
struct button_row {
  const char *label;  // null when the dialog has no such button
  const char *trace;
  int work;
  const char *lines[5];
  int echo_last;
};

// A border of 0 adds the button row without any border.
struct dialog_row {
  const char *title;
  const char *text;
  int border;  // border around the button row
  button_row ok, no;
  const char *cancel;
};

// The rows are indexed by dialog kind, so their order must match the TESK_DIALOG_* enum.
const dialog_row dialogs[TESK_DIALOGS] = {
    {"Quit Vandrel?",
     "Your new character is not yet fully created.\nIf you quit now, your work may be lost.\n\nAre you sure?", 0,
     {"&Quit", "tesk_newbie_quit_dialog::quit_handler()\n", WORK_SHUTDOWN, {}, 0},
     {nullptr, nullptr, WORK_NONE, {}, 0},
     "&Cancel"},
    {"Save and Leave Vandrel?", "Log off and save your character?", 10,
     {"&Save and Quit", "tesk_save_quit_dialog::logoff_handler()\n", WORK_SEND,
      {"", "recall", "quit -f", "recall", "quit -f"}, 0},
     {nullptr, nullptr, WORK_NONE, {}, 0},
     "&Cancel"},
    {"Logoff Warning", "You are currently connected to the game.\n\nLog off and save your character?", 10,
     {"&Logoff", "tesk_pgm_exit_dialog::logoff_handler()\n", WORK_SEND,
      {"", "recall", "quit -f", "recall", "quit -f"}, 0},
     {"&Exit Program", "tesk_pgm_exit_dialog::quit_handler()\n", WORK_SHUTDOWN, {}, 0},
     "&Cancel"},
    {"Disconnect Warning", "If you disconnect now, your new character may be lost!\n\nAre you sure?", 0,
     {"&Disconnect", "tesk_newbie_disconnect_dialog::disconnect_handler()\n", WORK_SEND, {"//disconnect"}, 0},
     {nullptr, nullptr, WORK_NONE, {}, 0},
     "&Cancel"},
    {"Disconnect Warning",
     "You are currently connected to the game.\n\nIf possible, you should 'recall' and 'quit'\nto log off your "
     "character instead of disconnecting.\nOtherwise, your character may be stranded in\nthe game world without "
     "you controlling it.\n\nTo try to log off the game, click the 'Logoff' button.\nIf you really just want to "
     "disconnect, click 'Disconnect'.",
     0,
     {"&Logoff", "tesk_disconnect_dialog::logoff_handler()\n", WORK_SEND, {"", "recall", "quit", "recall", "quit"},
      1},
     {"&Disconnect", "tesk_disconnect_dialog::disconnect_handler()\n", WORK_SEND, {"//disconnect"}, 0},
     "&Cancel"},
};

// A kind out of range gives null, and the title and text functions then return "".
const dialog_row *row_of(int kind) { return kind >= 0 && kind < TESK_DIALOGS ? &dialogs[kind] : nullptr; }

} // namespace

const char *tesk_confirm_dialog_title(int kind)
{
  const dialog_row *row = row_of(kind);
  return row ? row->title : "";
}

const char *tesk_confirm_dialog_text(int kind)
{
  const dialog_row *row = row_of(kind);
  return row ? row->text : "";
}

int tesk_confirm_dialog_press(tesk_session *session, int kind, int button_id)
{
  const dialog_row *row = row_of(kind);
  if (!row || !session)
    return 0;
  // Only wxID_OK and wxID_NO map to a button; Cancel and any other id return 0.
  const button_row *button = button_id == wxID_OK ? &row->ok : button_id == wxID_NO ? &row->no : nullptr;
  if (!button || !button->label)
    return 0;
  TESK_DEBUG(2, "%s", button->trace);
  if (button->work == WORK_SHUTDOWN) {
    session->system_shutdown_handler();
    return 1;
  }
  int count = 0;
  // The lines are counted up to the first null, at most five. For example, {"//disconnect"} gives
  // 1 and the logoff lists give 5.
  while (count < 5 && button->lines[count])
    count++;
  for (int i = 0; i < count; i++)
    session->process_input_line(button->lines[i], button->echo_last && i == count - 1, TESK_LINE_CLIENT);
  return 1;
}

tesk_confirm_dialog::tesk_confirm_dialog(wxWindow *parent, tesk_session &session_, int kind_)
    : wxDialog(parent, wxID_ANY, wxString(row_of(kind_)->title, wxConvISO8859_1), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      kind(kind_),
      session(session_)
{
  // The text is centred with a border of 10. OK and Cancel are always added, NO only when its row
  // has a label.
  const dialog_row *row = row_of(kind);
  wxBoxSizer *box = new wxBoxSizer(wxVERTICAL);
  wxStaticText *text = new wxStaticText(this, wxID_ANY, wxString(row->text, wxConvISO8859_1), wxDefaultPosition,
                                        wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL, "staticText");
  box->Add(text, 0, wxALIGN_CENTER | wxALL, 10);
  wxStdDialogButtonSizer *buttons = new wxStdDialogButtonSizer();
  buttons->AddButton(new wxButton(this, wxID_OK, wxString(row->ok.label, wxConvISO8859_1), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "button"));
  if (row->no.label)
    buttons->AddButton(new wxButton(this, wxID_NO, wxString(row->no.label, wxConvISO8859_1), wxDefaultPosition,
                                    wxDefaultSize, 0, wxDefaultValidator, "button"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, wxString(row->cancel, wxConvISO8859_1), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "button"));
  buttons->Realize();
  if (row->border)
    box->Add(buttons, 0, wxALIGN_CENTER | wxALL, row->border);
  else
    box->Add(buttons, 0, wxALIGN_CENTER);
  SetSizer(box);
  box->Fit(this);
  // Only OK and NO are bound here; Cancel is left to wxDialog's own handling.
  Bind(wxEVT_BUTTON, &tesk_confirm_dialog::on_button, this, wxID_OK);
  Bind(wxEVT_BUTTON, &tesk_confirm_dialog::on_button, this, wxID_NO);
}

void tesk_confirm_dialog::on_button(wxCommandEvent &event)
{
  tesk_confirm_dialog_press(&session, kind, event.GetId());
  // The dialog is hidden after the button's work, not destroyed, so it can be shown again.
  Hide();
}

// ---- which dialog a quit or a disconnect raises ----

tesk_quit_dialogs::tesk_quit_dialogs(wxWindow *parent_, tesk_session &session_)
    : parent(parent_), session(session_)
{
  // All five dialogs are made up front, and show reuses them.
  for (int kind = 0; kind < TESK_DIALOGS; kind++)
    dialogs[kind] = new tesk_confirm_dialog(parent, session, kind);
}

tesk_confirm_dialog *tesk_quit_dialogs::dialog(int kind) const
{
  return kind >= 0 && kind < TESK_DIALOGS ? dialogs[kind] : nullptr;
}

void tesk_quit_dialogs::show(int kind)
{
  if (tesk_confirm_dialog *d = dialog(kind))
    show_centered_over(parent, d);
}

void tesk_quit_dialogs::verify_program_exit()
{
  TESK_DEBUG(2, "tesk_mw::verify_program_exit()\n");
  int state = session.current_login_state();
  // Connected and creating raises the newbie quit warning. Connected and playing sends "quit
  // -check" first and then raises the exit warning. Any other case, including a connection in
  // another login state, starts the shutdown countdown at once.
  if (session.is_connected() && state == TESK_LOGIN_CREATING) {
    TESK_DEBUG(2, "tesk_mw::verify_program_exit() - raising dialog for newbie create mode\n");
    show(TESK_DIALOG_NEWBIE_QUIT);
    return;
  }
  if (session.is_connected() && state == TESK_LOGIN_PLAYING) {
    session.process_input_line("quit -check", 0, TESK_LINE_CLIENT);
    show(TESK_DIALOG_PGM_EXIT);
    return;
  }
  session.system_shutdown_handler();
}

void tesk_quit_dialogs::save_and_quit()
{
  TESK_DEBUG(2, "tesk_mw::menu_file_save_and_quit()\n");
  int state = session.current_login_state();
  // This follows the same choice as verify_program_exit, but without sending "quit -check" and
  // with the save-and-quit dialog for a player.
  if (session.is_connected() && state == TESK_LOGIN_CREATING)
    show(TESK_DIALOG_NEWBIE_QUIT);
  else if (session.is_connected() && state == TESK_LOGIN_PLAYING)
    show(TESK_DIALOG_SAVE_QUIT);
  else
    session.system_shutdown_handler();
}

void tesk_quit_dialogs::verify_disconnect()
{
  TESK_DEBUG(2, "tesk_mw::verify_disconnect\n");
  // Without a connection nothing is raised. While creating, the newbie disconnect dialog is shown;
  // any other login state raises the plain disconnect dialog.
  if (!session.is_connected())
    return;
  show(session.current_login_state() == TESK_LOGIN_CREATING ? TESK_DIALOG_NEWBIE_DISCONNECT : TESK_DIALOG_DISCONNECT);
}
