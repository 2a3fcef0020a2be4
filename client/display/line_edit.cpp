// tesk_line_edit: the native multi-line text control of the input line. It
// turns the library's key, wheel and paste events into calls of its
// tesk_line_keys and serves as that logic's text box.
#include "line_edit.h"

#include "bitmap_font.h"
#include "client_debug_log.h"
#include "debug_level.h"
#include "wx_string_convert.h"

namespace {

// Until the main window gives the editor its host, commands and scrollbacks,
// keys act on nothing.
class idle_host : public tesk_line_host {
 public:
  // Reports every option as off, so walking, push-through and scrollback locking all stay
  // inactive.
  int keypad_walking() override { return 0; }
  int cmd_pushthrough() override { return 0; }
  int locking_scrollback() override { return 0; }
  // Lines typed before a host is set are dropped.
  void process_input_line(const char *, int) override {}
  void copy_to_selection(const std::string &) override {}
  std::string paste_text() override { return std::string(); }
  void trace(const char *) override {}
};

class idle_commands : public tesk_line_commands {
 public:
  void send_break() override {}
  void send_suspend() override {}
  void control_key_command(int, int) override {}
};

class idle_scrollback : public tesk_scrollback {
 public:
  // Reports live, so Escape and Control+Q take their live branches, clearing the line instead of
  // unlocking anything.
  int live() override { return 1; }
  void lock() override {}
  void unlock() override {}
  void page_up() override {}
  void page_down() override {}
  void scroll_up(int) override {}
  void scroll_down(int) override {}
  int has_selection() override { return 0; }
  void clear_selection() override {}
};

// These objects are shared by every editor and outlive them all, so a detached editor never
// reaches a freed object.
idle_host no_host;
idle_commands no_commands;
idle_scrollback no_scrollback;

} // namespace

wxBEGIN_EVENT_TABLE(tesk_line_edit, wxTextCtrl)
  EVT_KEY_DOWN(tesk_line_edit::key_down_event)
  EVT_KEY_UP(tesk_line_edit::key_up_event)
  EVT_MOUSEWHEEL(tesk_line_edit::on_mouse_wheel)
  EVT_TEXT_PASTE(wxID_ANY, tesk_line_edit::pasteEvent)
  EVT_TEXT_COPY(wxID_ANY, tesk_line_edit::copy_or_cut_event)
  EVT_TEXT_CUT(wxID_ANY, tesk_line_edit::copy_or_cut_event)
  EVT_LEFT_DOWN(tesk_line_edit::on_left_down)
wxEND_EVENT_TABLE()

tesk_line_edit::tesk_line_edit(wxWindow *parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL | wxBORDER_NONE),
      keys(this, &no_host, &no_commands, &no_scrollback, &no_scrollback, nullptr)
{
  // Starts in the visible style; the seal is attached to this control so keep_private can later
  // seal it.
  normal_style();
  seal.attach(this);
}

tesk_line_edit::~tesk_line_edit() { seal.release(); }

void tesk_line_edit::set_host(tesk_line_host *h, tesk_line_commands *commands, tesk_scrollback *main,
                              tesk_scrollback *channel, const tesk_login_view *login)
{
  // Each null argument falls back to its idle object, so the key logic never needs to check for
  // null. The login state may stay null, which it reads as logged out.
  keys.set_host(h ? h : &no_host, commands ? commands : &no_commands, main ? main : &no_scrollback,
                channel ? channel : &no_scrollback, login);
}

std::string tesk_line_edit::text()
{
  tesk_fixed_string t;
  wxstring_to_fixed_string(GetValue(), &t);
  // Capped at 5999 characters, the same limit send_line enforces.
  return std::string(t.text(), (size_t)(t.length() > 5999 ? 5999 : t.length()));
}

void tesk_line_edit::set_text(const std::string &t)
{
  // Both branches are followed by moving the caret to the end, so a line recalled from history is
  // edited from its tail.
  if (t.empty())
    Clear();
  else
    ChangeValue(wxString(t.c_str(), wxConvISO8859_1));
  // The caret is placed after the text is replaced, because replacing it moves the caret.
  SetInsertionPointEnd();
}

long tesk_line_edit::caret() { return GetInsertionPoint(); }

void tesk_line_edit::set_caret(long position)
{
  // Collapses any selection onto the position first, so nothing stays selected around the caret.
  SetSelection(position, position);
  SetInsertionPoint(position);
}

void tesk_line_edit::get_selection(long *from, long *to) { GetSelection(from, to); }

// A range of -1 to -1 selects the whole text.
void tesk_line_edit::select_all() { SetSelection(-1, -1); }

void tesk_line_edit::insert_at_caret(const std::string &t)
{
  // Inserted at the caret, replacing the current selection.
  WriteText(wxString(t.c_str(), wxConvISO8859_1));
}

void tesk_line_edit::normal_style()
{
  wxColour white(255, 255, 255, 255);
  SetBackgroundColour(*wxBLACK);
  SetForegroundColour(white);
  // The main text font is used only when it exists and is valid; otherwise only the colours are
  // set.
  if (main_text_font && main_text_font->IsOk())
    SetDefaultStyle(wxTextAttr(white, *wxBLACK, *main_text_font));
  else
    SetDefaultStyle(wxTextAttr(white, *wxBLACK));
}

void tesk_line_edit::hidden_style()
{
  SetBackgroundColour(*wxBLACK);
  SetForegroundColour(*wxBLACK);
  if (main_text_font && main_text_font->IsOk())
    SetDefaultStyle(wxTextAttr(*wxBLACK, *wxBLACK, *main_text_font));
  else
    SetDefaultStyle(wxTextAttr(*wxBLACK, *wxBLACK));
}

// Sealing drives copy_or_cut_event and on_left_down below.
void tesk_line_edit::keep_private(int on) { seal.set_sealed(on != 0); }

void tesk_line_edit::place(int x, int y, int width, int height)
{
  // The scroll bar is fitted to the new height before resizing, so a line too short to hold one
  // never shows it.
  tesk_fit_scroll_bar(this, height);
  SetSize(x, y, width, height);
}

void tesk_line_edit::apply_font()
{
  // The style is applied both before and after the font change, so a line holding a password stays
  // black on black throughout.
  keys.apply_normal_style();
  if (main_text_font && main_text_font->IsOk())
    SetFont(*main_text_font);
  keys.apply_normal_style();
}

void tesk_line_edit::key_down_event(wxKeyEvent &event)
{
  tesk_key_event key;
  key.code = event.GetKeyCode();
  key.control = event.ControlDown() ? 1 : 0;
  key.shift = event.ShiftDown() ? 1 : 0;
  key.alt = event.AltDown() ? 1 : 0;
  key.meta = event.MetaDown() ? 1 : 0;
  // The toolkit's own handling (typing, cursor movement) runs only when the key logic returns 1;
  // every other key is used up here.
  if (keys.key_down(key))
    event.Skip();
}

void tesk_line_edit::key_up_event(wxKeyEvent &event)
{
  // Clears the held flag, so the next press of the same key counts as a new press rather than a
  // repeat.
  keys.key_up();
  event.Skip();
}

void tesk_line_edit::on_mouse_wheel(wxMouseEvent &event)
{
  // The event is not skipped, so the wheel never scrolls this box; it scrolls the main display
  // instead.
  keys.mouse_wheel(event.GetWheelRotation(), event.GetWheelDelta());
}

void tesk_line_edit::pasteEvent(wxClipboardTextEvent &)
{
  TESK_DEBUG(2, "tesk_line_edit::pasteEvent()\n");
  // Not skipped: the toolkit's paste is replaced by the host's paste text inserted at the caret.
  keys.manual_clipboard_paste();
}

// The toolkit's copy and cut (its keys, its menu): refused while private,
// so hidden input stays in the line, as typed.
void tesk_line_edit::copy_or_cut_event(wxClipboardTextEvent &event)
{
  if (!seal.sealed())
    event.Skip();
}

// While private a press never lands in a selection: from there the toolkit
// would drag the selected text out to another window.
void tesk_line_edit::on_left_down(wxMouseEvent &event)
{
  // Collapsing the selection before the press is handled leaves nothing that could be dragged.
  if (seal.sealed())
    set_caret(GetInsertionPoint());
  event.Skip();
}
