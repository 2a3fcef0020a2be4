// The line editor of the input window. Its logic, tesk_line_keys, is plain
// code: three banks of command history, hidden input for passwords and the
// key bindings (keypad walking, history, scrolling, function-key words, the
// Control table, break, the Escape cascade), driven by a small key-event
// struct over the text box it edits, the host (the main window and the
// options) it acts on, the two scrollbacks it pages (the main display's and
// the current channel display's) and the login state. tesk_line_edit is the thin native
// text control that feeds it real events.
#pragma once

#include <wx/textctrl.h>

#include <string>

#include "line_commands.h"
#include "line_edit_native.h"
#include "login_view.h"
#include "scrollback.h"

// One key press as the line editor sees it: the GUI library's key code
// (letters as capitals, WXK_* for the others) and the modifiers.
struct tesk_key_event {
  int code;
  int control;
  int shift;
  int alt;
  int meta;
};

// The text being edited. Positions count characters from 0.
class tesk_line_box {
 public:
  virtual ~tesk_line_box() {}
  virtual std::string text() = 0;  // as 8-bit ASCII
  virtual void set_text(const std::string &text) = 0;
  virtual long caret() = 0;
  virtual void set_caret(long position) = 0;
  virtual void get_selection(long *from, long *to) = 0;  // from == to: nothing selected
  virtual void select_all() = 0;
  virtual void insert_at_caret(const std::string &text) = 0;  // replaces the selection
  virtual void normal_style() = 0;
  virtual void hidden_style() = 0;
  // While kept private nothing in the box reaches a selection or a
  // clipboard, by key, pointer or menu.
  virtual void keep_private(int on) = 0;
};

// What the keys act on besides the commands they send and the two
// scrollbacks they page.
class tesk_line_host {
 public:
  virtual ~tesk_line_host() {}
  // Options.
  virtual int keypad_walking() = 0;
  virtual int cmd_pushthrough() = 0;
  virtual int locking_scrollback() = 0;
  // Lines leave through the main window's input-line processor.
  virtual void process_input_line(const char *line, int echo) = 0;
  // The X primary selection.
  virtual void copy_to_selection(const std::string &text) = 0;
  virtual std::string paste_text() = 0;
  // Debug trace lines (threshold 2).
  virtual void trace(const char *text) = 0;
};

enum {
  TESK_HISTORY_BANKS = 3,
  TESK_HISTORY_SLOTS = 100,
};

class tesk_line_keys {
 public:
  // commands: break, suspend and the Control table; main: the main
  // display's scrollback; channel: the channel window's current display's;
  // login: the login state (logged out while null).
  tesk_line_keys(tesk_line_box *box, tesk_line_host *host, tesk_line_commands *commands, tesk_scrollback *main,
                 tesk_scrollback *channel, const tesk_login_view *login);
  void set_host(tesk_line_host *host, tesk_line_commands *commands, tesk_scrollback *main, tesk_scrollback *channel,
                const tesk_login_view *login);

  // Key press: 1 when the key is passed on to the text control itself.
  int key_down(const tesk_key_event &key);
  void key_up() { key_held = 0; }
  void mouse_wheel(int rotation, int wheel_delta);

  void select_history_bank(int bank);
  void begin_hidden_input();
  void end_hidden_input();
  int echo_allowed() const { return hidden_input ? 0 : 1; }
  void history_store(const std::string &text);
  void history_up();
  void history_down();
  void send_line();
  int send_function_key(const tesk_key_event &key);  // 0 when declined (Alt)
  void manual_clipboard_paste();
  void apply_normal_style();
  // The "//history" listing lines, newest numbered 1 (without the heading).
  std::string history_listing() const;

  // History: slot 0 empty, slot 1 the line being edited, 2..99 commands,
  // newest first; present[] marks the slots that hold a text.
  std::string history[TESK_HISTORY_BANKS][TESK_HISTORY_SLOTS];
  bool present[TESK_HISTORY_BANKS][TESK_HISTORY_SLOTS];
  int saved_position[TESK_HISTORY_BANKS];
  int position;
  int bank;
  int hidden_input;
  int key_held;
  int previous_control;
  int previous_code;
  int wheel_accumulator;

 private:
  void clear_line() { box->set_text(""); }
  void show_slot(int slot);
  int control_key(const tesk_key_event &key, int *handled);
  void copy_or_break();
  tesk_line_box *box;
  tesk_line_host *host;
  tesk_line_commands *commands;
  tesk_scrollback *main;
  tesk_scrollback *channel;
  const tesk_login_view *login;
};

// The word keypad key code walks to, or null.
const char *tesk_walking_word(int code);
// The function-key word for F1..F12 with the modifiers ("f01", "cf03",
// "sf12"), empty when Alt declines it or the key is no F-key.
std::string tesk_function_key_word(const tesk_key_event &key);

class tesk_line_edit : public wxTextCtrl, public tesk_line_box {
 public:
  tesk_line_edit(wxWindow *parent, wxWindowID id);
  ~tesk_line_edit() override;

  // tesk_line_box
  std::string text() override;
  void set_text(const std::string &text) override;
  long caret() override;
  void set_caret(long position) override;
  void get_selection(long *from, long *to) override;
  void select_all() override;
  void insert_at_caret(const std::string &text) override;
  void normal_style() override;
  void hidden_style() override;
  void keep_private(int on) override;

  // Gives the editor its place in its window; its scroll bar shows only at
  // heights that hold it.
  void place(int x, int y, int width, int height);

  void select_history_bank(int bank) { keys.select_history_bank(bank); }
  void begin_hidden_input() { keys.begin_hidden_input(); }
  void end_hidden_input() { keys.end_hidden_input(); }
  int echo_allowed() { return keys.echo_allowed(); }
  void history_store(const std::string &text) { keys.history_store(text); }
  void manual_clipboard_paste() { keys.manual_clipboard_paste(); }
  void apply_font();
  void change_font() { apply_font(); }

  void key_down_event(wxKeyEvent &event);
  void key_up_event(wxKeyEvent &event);
  void on_mouse_wheel(wxMouseEvent &event);
  void pasteEvent(wxClipboardTextEvent &event);
  void copy_or_cut_event(wxClipboardTextEvent &event);
  void on_left_down(wxMouseEvent &event);

  // Null for any of them: keys act on nothing there.
  void set_host(tesk_line_host *h, tesk_line_commands *commands, tesk_scrollback *main, tesk_scrollback *channel,
                const tesk_login_view *login);
  tesk_line_keys keys;

 private:
  tesk_native_seal seal;
  wxDECLARE_EVENT_TABLE();
};
