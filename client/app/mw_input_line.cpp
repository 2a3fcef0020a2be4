// The input line's frame side: the input-line processor (local echo, then the
// "//" command's row, sending or the offline words), the break and suspend
// keys, and the Control table with its pane size steps.
#include "input_line.h"

#include "client_debug_log.h"
#include "control_commands.h"
#include "input_window.h"
#include "mw.h"
#include "panes.h"
#include "mw_control_table.h"
#include "process_values.h"
#include "ov_config.h"
#include "pane_automap.h"
#include "textctrl_store.h"
#include "words.h"

#include <string>

namespace {

class display_echo : public tesk_echo_writer {
 public:
  explicit display_echo(tesk_client_messages &d) : display(d) {}
  void reset_colors() override { display.reset_colors(); }
  void set_colors(int first, int second) override { display.set_colors(first, second); }
  void print(const char *text) override { display.print(text); }
  void refresh() override { display.refresh(); }

 private:
  tesk_client_messages &display;
};

} // namespace

void tesk_mw::process_input_line(const char *line, int echo, int origin)
{
  if (!line)
    line = "";
  OvConfig *options = OvConfig::instance();
  int hidden = all_panes->input.input_hidden();
  if (tesk_echo_wanted(echo, options->get_local_echo(), hidden)) {
    display_echo out(all_panes->main);
    tesk_write_echo(out, line, options->get_cmd_separator());
  }

  tesk_line_action a = tesk_classify_input_line(line, login_state, is_connected(), origin);
  switch (a.kind) {
  case TESK_LINE_CONTROL:
    a.control->run(context(), line, tesk_control_rest(line));
    return;
  case TESK_LINE_SEND:
    send_line(line);
    return;
  case TESK_LINE_CONNECT:
    connect(a.port);
    return;
  case TESK_LINE_QUIT:
    system_shutdown_handler();
    return;
  case TESK_LINE_BAD_PORT:
    tesk_reply_in_main(context(), tesk_refuse_port, line);
    return;
  default:
    return;
  }
}

namespace {

// The Control table's pane size steps: the channel window by 5 lines and
// the input line by 12 pixels; a step up stops at the largest size the
// configuration keeps, a step down at the smallest.
enum { CHANNEL_HEIGHT_MAX = 80, CHANNEL_HEIGHT_MIN = 10, INPUT_HEIGHT_MAX = 800, INPUT_HEIGHT_MIN = 24 };

int stepped(int value, int step, int low, int high)
{
  value += step;
  if (step > 0)
    return value > high ? high : value;
  return value < low ? low : value;
}

void step_channel_window(tesk_context &c, int lines)
{
  OvConfig *store = OvConfig::instance();
  store->set_channel_window_height(
      stepped(c.settings.get_channel_window_height(), lines, CHANNEL_HEIGHT_MIN, CHANNEL_HEIGHT_MAX));
  c.session.lay_out(0);
}

void step_input_line(tesk_context &c, int pixels)
{
  OvConfig *store = OvConfig::instance();
  store->set_input_height(stepped(c.settings.get_input_height(), pixels, INPUT_HEIGHT_MIN, INPUT_HEIGHT_MAX));
  c.session.lay_out(1);
}

// The Control table: popup windows on the digits, the automap, font and
// pane sizes, and the option toggles, whose setter gets the inverse of the
// getter. Shift with 6 or 0 does nothing.
struct control_binding {
  int key, shift;
  void (*action)(tesk_context &c);  // or the option below
  int (OvConfig::*get)();
  void (OvConfig::*set)(int);
};
const auto toggle_map = &tesk_pane_call<&tesk_panes::automap, &automap_pane::toggle>;
const control_binding control_bindings[] = {
    {'1', 1, toggle_map, nullptr, nullptr},
    {'2', 1, nullptr, &OvConfig::get_group_status_display, &OvConfig::set_group_status_display},
    {'3', 1, nullptr, &OvConfig::get_hpbar_enable, &OvConfig::set_hpbar_enable},
    {'4', 1, nullptr, &OvConfig::get_enemy_hpbar_enable, &OvConfig::set_enemy_hpbar_enable},
    {'5', 1, nullptr, &OvConfig::get_exp_display, &OvConfig::set_exp_display},
    {'7', 1, nullptr, &OvConfig::get_fkey_button_display, &OvConfig::set_fkey_button_display},
    {'8', 1, nullptr, &OvConfig::get_popup_display, &OvConfig::set_popup_display},
    {'9', 1, nullptr, &OvConfig::get_mw_scrollbar_enable, &OvConfig::set_mw_scrollbar_enable},
    {'+', 0, [](tesk_context &c) { c.wings.fonts.bigger(); }, nullptr, nullptr},
    {'+', 1, [](tesk_context &c) { step_channel_window(c, +5); }, nullptr, nullptr},
    {'-', 0, [](tesk_context &c) { c.wings.fonts.smaller(); }, nullptr, nullptr},
    {'-', 1, [](tesk_context &c) { step_channel_window(c, -5); }, nullptr, nullptr},
    {'[', 0, &tesk_pane_call<&tesk_panes::automap, &automap_pane::decrease_map_size>, nullptr, nullptr},
    {'[', 1, [](tesk_context &c) { step_input_line(c, -12); }, nullptr, nullptr},
    {']', 0, &tesk_pane_call<&tesk_panes::automap, &automap_pane::increase_map_size>, nullptr, nullptr},
    {']', 1, [](tesk_context &c) { step_input_line(c, +12); }, nullptr, nullptr},
    {'M', 0, toggle_map, nullptr, nullptr},
    {'M', 1, toggle_map, nullptr, nullptr},
    {'P', 0, nullptr, &OvConfig::get_hpbar_enable, &OvConfig::set_hpbar_enable},
    {'P', 1, nullptr, &OvConfig::get_hpbar_enable, &OvConfig::set_hpbar_enable},
};

} // namespace

void tesk_mw::send_break()
{
  send_line("\x03");
  all_panes->main.unlock();
}

void tesk_mw::send_suspend()
{
  send_line("\x1a");
  all_panes->main.unlock();
}

void tesk_mw::control_key_command(int key, int shift)
{
  shift = shift ? 1 : 0;
  if (key >= '0' && key <= '9' && !shift) {
    all_panes->popups.toggle_nth(key == '0' ? 10 : key - '0');
    return;
  }
  for (const control_binding &b : control_bindings) {
    if (b.key != key || b.shift != shift)
      continue;
    if (b.action) {
      b.action(context());
    } else {
      OvConfig *store = OvConfig::instance();
      (store->*b.set)(!(store->*b.get)());
    }
    return;
  }
}

void tesk_mw::focus_input_line()
{
  if (all_panes)
    all_panes->input.focus();
}
