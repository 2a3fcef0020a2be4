// The five modeless confirmation dialogs of the main window (quit during
// character creation, save and quit, close while logged in, disconnect during
// creation, disconnect while playing). Each is a plain dialog built from one
// row of a table; its OK and NO buttons hand their id to
// tesk_confirm_dialog_press, which does the button's work, so tests can press
// a button without showing anything.
#pragma once

#include <wx/dialog.h>

class tesk_mw;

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
  // The dialog is a child of owner, whose session its buttons work on.
  tesk_confirm_dialog(tesk_mw *owner, int kind);
  int kind;

 private:
  void on_button(wxCommandEvent &event);
  tesk_mw *owner;
};

class tesk_newbie_quit_dialog : public tesk_confirm_dialog {
 public:
  explicit tesk_newbie_quit_dialog(tesk_mw *owner) : tesk_confirm_dialog(owner, TESK_DIALOG_NEWBIE_QUIT) {}
};
class tesk_save_quit_dialog : public tesk_confirm_dialog {
 public:
  explicit tesk_save_quit_dialog(tesk_mw *owner) : tesk_confirm_dialog(owner, TESK_DIALOG_SAVE_QUIT) {}
};
class tesk_pgm_exit_dialog : public tesk_confirm_dialog {
 public:
  explicit tesk_pgm_exit_dialog(tesk_mw *owner) : tesk_confirm_dialog(owner, TESK_DIALOG_PGM_EXIT) {}
};
class tesk_newbie_disconnect_dialog : public tesk_confirm_dialog {
 public:
  explicit tesk_newbie_disconnect_dialog(tesk_mw *owner)
      : tesk_confirm_dialog(owner, TESK_DIALOG_NEWBIE_DISCONNECT) {}
};
class tesk_disconnect_dialog : public tesk_confirm_dialog {
 public:
  explicit tesk_disconnect_dialog(tesk_mw *owner) : tesk_confirm_dialog(owner, TESK_DIALOG_DISCONNECT) {}
};

// The title and text of a dialog kind.
const char *tesk_confirm_dialog_title(int kind);
const char *tesk_confirm_dialog_text(int kind);

// Does the work of a button (wxID_OK or wxID_NO) of a dialog kind: its trace
// message at level 2, then the lines it sends through the input-line
// processor or the shutdown countdown. Returns 1 when the dialog has that
// button; Cancel and unknown ids do nothing and return 0.
int tesk_confirm_dialog_press(tesk_mw *mw, int kind, int button_id);
