// The five modeless confirmation dialogs of the main window (quit during
// character creation, save and quit, close while logged in, disconnect during
// creation, disconnect while playing). Each is a plain dialog built from one
// row of a table; its OK and NO buttons hand their id to
// tesk_confirm_dialog_press, which does the button's work, so tests can press
// a button without showing anything. tesk_quit_dialogs owns the five and
// knows which one a quit or a disconnect raises.
#pragma once

#include <wx/dialog.h>

// The dialogs ask the game session (context.h) for the lines their buttons
// send, the shutdown countdown, and whether there is a connection and a login
// to warn about.
struct tesk_session;

enum {
  TESK_DIALOG_NEWBIE_QUIT,
  TESK_DIALOG_SAVE_QUIT,
  TESK_DIALOG_PGM_EXIT,
  TESK_DIALOG_NEWBIE_DISCONNECT,
  TESK_DIALOG_DISCONNECT,
  TESK_DIALOGS
};

class tesk_confirm_dialog : public wxDialog {
 public:
  // The dialog is a child of parent; its buttons work on session.
  tesk_confirm_dialog(wxWindow *parent, tesk_session &session, int kind);
  int kind;

 private:
  void on_button(wxCommandEvent &event);
  tesk_session &session;
};

// The title and text of a dialog kind.
const char *tesk_confirm_dialog_title(int kind);
const char *tesk_confirm_dialog_text(int kind);

// Does the work of a button (wxID_OK or wxID_NO) of a dialog kind: its trace
// message at level 2, then the lines it sends through the input-line
// processor or the shutdown countdown. Returns 1 when the dialog has that
// button; Cancel and unknown ids do nothing and return 0.
int tesk_confirm_dialog_press(tesk_session *session, int kind, int button_id);

// The five dialogs, made hidden with the main window (their parent), and
// which one a quit or a disconnect raises by the login state.
class tesk_quit_dialogs {
 public:
  tesk_quit_dialogs(wxWindow *parent, tesk_session &session);
  // File > Exit and closing the window: a warning while creating or playing,
  // else the shutdown countdown at once.
  void verify_program_exit();
  // File > Save and Quit.
  void save_and_quit();
  // File > Disconnect while creating or playing.
  void verify_disconnect();
  // The dialog of a kind (TESK_DIALOG_*), or null.
  tesk_confirm_dialog *dialog(int kind) const;

 private:
  void show(int kind);
  wxWindow *parent;
  tesk_session &session;
  tesk_confirm_dialog *dialogs[TESK_DIALOGS];  // children of parent
};
