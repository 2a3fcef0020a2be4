// Confirmation dialogs: one table row per dialog (title, text, buttons, what
// the OK and NO buttons do) and the one dialog class that lays a row out.
#include "confirm_dialogs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "mw.h"
#include "debug_level.h"

namespace {

// What a button does: send these lines (the echoed one, if any, is marked),
// or run the shutdown countdown.
enum { WORK_NONE, WORK_SEND, WORK_SHUTDOWN };

struct button_row {
  const char *label;  // null when the dialog has no such button
  const char *trace;
  int work;
  const char *lines[5];
  int echo_last;
};

struct dialog_row {
  const char *title;
  const char *text;
  int border;  // border around the button row
  button_row ok, no;
  const char *cancel;
};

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

int tesk_confirm_dialog_press(tesk_mw *mw, int kind, int button_id)
{
  const dialog_row *row = row_of(kind);
  if (!row || !mw)
    return 0;
  const button_row *button = button_id == wxID_OK ? &row->ok : button_id == wxID_NO ? &row->no : nullptr;
  if (!button || !button->label)
    return 0;
  TESK_DEBUG(2, "%s", button->trace);
  if (button->work == WORK_SHUTDOWN) {
    mw->system_shutdown_handler();
    return 1;
  }
  int count = 0;
  while (count < 5 && button->lines[count])
    count++;
  for (int i = 0; i < count; i++)
    mw->process_input_line(button->lines[i], button->echo_last && i == count - 1, tesk_mw::LINE_CLIENT);
  return 1;
}

tesk_confirm_dialog::tesk_confirm_dialog(tesk_mw *owner_, int kind_)
    : wxDialog(owner_, wxID_ANY, wxString(row_of(kind_)->title, wxConvISO8859_1), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog"),
      kind(kind_),
      owner(owner_)
{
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
  Bind(wxEVT_BUTTON, &tesk_confirm_dialog::on_button, this, wxID_OK);
  Bind(wxEVT_BUTTON, &tesk_confirm_dialog::on_button, this, wxID_NO);
}

void tesk_confirm_dialog::on_button(wxCommandEvent &event)
{
  tesk_confirm_dialog_press(owner, kind, event.GetId());
  Hide();
}
