// The input line pane: the input window, its host, its place and font, and
// the history banks and hidden input the session switches.
#include "pane_input_line.h"

#include "control_commands.h"
#include "debug_level.h"
#include "input_line.h"
#include "input_window.h"
#include "pane_layout.h"
#include "settings_view.h"
#include "textctrl_store.h"

namespace {

// The input line's view of the frame and the options; the commands its keys
// send and the main and the current channel display go to the line editor
// as they are.
class pane_line_host : public tesk_line_host {
 public:
  explicit pane_line_host(const input_line_pane_needs &n) : needs(n) {}
  int keypad_walking() override { return needs.settings.get_keypad_walking(); }
  int cmd_pushthrough() override { return needs.settings.get_cmd_pushthrough(); }
  int locking_scrollback() override { return needs.settings.get_locking_scrollback(); }
  void process_input_line(const char *line, int echo) override { needs.lines.process_input_line(line, echo, TESK_LINE_TYPED); }
  void copy_to_selection(const std::string &text) override
  {
    set_clipboard_data(wxString(text.c_str(), wxConvISO8859_1));
  }
  std::string paste_text() override
  {
    wxString t = get_clipboard_data();
    return std::string(t.mb_str(wxConvISO8859_1));
  }
  void trace(const char *text) override
  {
    TESK_DEBUG(2, "%s", text);
  }

 private:
  input_line_pane_needs needs;
};

} // namespace

input_line_pane::input_line_pane(const input_line_pane_needs &n) : needs(n) {}

void input_line_pane::create(wxWindow *parent)
{
  input = new tesk_input_window(parent, -1, "main input window");
  input->adopt_host(new pane_line_host(needs), &needs.commands, &needs.main, &needs.channel, &needs.login);
  if (input->line_edit)
    input->line_edit->apply_font();
}

void input_line_pane::measure(tesk_layout_input *in) { in->input_height = needs.settings.get_input_height(); }

void input_line_pane::place(const tesk_pane_layout &layout)
{
  const tesk_pane_place &p = layout.input_window;
  if (p.placed)
    input->set_geometry(p.x, p.y, p.width, p.height);
}

void input_line_pane::fonts_changed(int which)
{
  if (which == TESK_FONT_MAIN && input->line_edit)
    input->line_edit->apply_font();
}


// Typing shows again once the player is in.
// The playing history bank; typing shows again after the password prompt.
void input_line_pane::logged_in()
{
  history_bank(2);
  hide_input(0);
}

// The disconnected history bank; a password prompt ends with the connection.
void input_line_pane::disconnected()
{
  history_bank(0);
  hide_input(0);
}

void input_line_pane::focus() { input->SetFocus(); }

void input_line_pane::history_bank(int bank)
{
  if (input->line_edit)
    input->line_edit->select_history_bank(bank);
}

void input_line_pane::hide_input(int hidden)
{
  if (!input->line_edit)
    return;
  if (hidden)
    input->line_edit->begin_hidden_input();
  else
    input->line_edit->end_hidden_input();
}

int input_line_pane::input_hidden() { return input->line_edit && !input->line_edit->echo_allowed(); }

std::string input_line_pane::history_listing()
{
  return input->line_edit ? input->line_edit->keys.history_listing() : std::string();
}

void input_line_pane::paste_clipboard()
{
  if (input->line_edit)
    input->line_edit->manual_clipboard_paste();
}

void input_line_pane::flash() { input->flash(); }
