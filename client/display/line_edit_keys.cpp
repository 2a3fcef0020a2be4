// The line editor's logic: history banks, hidden input and the key bindings
// (see line_edit.h). No window here: the text box and the host are
// interfaces, so tests drive it with plain key events.
#include "line_edit.h"

#include <wx/defs.h>

#include <cstdio>

namespace {

// The longest line sent, in characters; longer text is cut to this before it is stored or sent.
const int max_line = 5999;

// Accepts either case: for 'C' (67) it matches 67 or 'c' (99).
bool is_letter(int code, char c) { return code == c || code == c + 32; }

} // namespace

const char *tesk_walking_word(int code)
{
  // Keypad 5 and Clear map to the same word, since either key code may arrive for the centre key
  // depending on the keyboard.
  switch (code) {
  case WXK_NUMPAD_HOME: return "northwest";
  case WXK_NUMPAD_UP: return "north";
  case WXK_NUMPAD_PAGEUP: return "northeast";
  case WXK_NUMPAD_LEFT: return "west";
  case WXK_NUMPAD_RIGHT: return "east";
  case WXK_NUMPAD_END: return "southwest";
  case WXK_NUMPAD_DOWN: return "south";
  case WXK_NUMPAD_PAGEDOWN: return "southeast";
  case WXK_NUMPAD_BEGIN:
  case WXK_CLEAR: return "scan -ov";
  case WXK_NUMPAD_ADD: return "up";
  case WXK_NUMPAD_SUBTRACT: return "down";
  default: return nullptr;
  }
}

std::string tesk_function_key_word(const tesk_key_event &key)
{
  if (key.code < WXK_F1 || key.code > WXK_F12)
    return std::string();
  std::string word;
  // Control or Meta wins over everything: Control+Alt+F3 gives "cf03", Alt alone gives nothing,
  // and Shift+F12 gives "sf12" because 12 = WXK_F12 - WXK_F1 + 1.
  if (key.control || key.meta)
    word = "c";
  else if (key.alt)
    return std::string();
  else if (key.shift)
    word = "s";
  char number[16];
  snprintf(number, sizeof number, "f%02d", key.code - WXK_F1 + 1);
  return word + number;
}

tesk_line_keys::tesk_line_keys(tesk_line_box *b, tesk_line_host *h, tesk_line_commands *k, tesk_scrollback *m,
                               tesk_scrollback *c, const tesk_login_view *l)
    : position(1), bank(0), hidden_input(0), key_held(0), previous_control(-1), previous_code(-1),
      wheel_accumulator(0), box(b), host(h), commands(k), main(m), channel(c), login(l)
{
  // Every bank starts with only slots 0 and 1 present and its position on slot 1, the line being
  // edited.
  for (int k = 0; k < TESK_HISTORY_BANKS; k++) {
    saved_position[k] = 1;
    for (int s = 0; s < TESK_HISTORY_SLOTS; s++)
      present[k][s] = s < 2;
  }
  // Only bank 0 is seeded with a first command.
  history[0][2] = "connect";
  present[0][2] = true;
}

void tesk_line_keys::set_host(tesk_line_host *h, tesk_line_commands *k, tesk_scrollback *m, tesk_scrollback *c,
                              const tesk_login_view *l)
{
  host = h;
  commands = k;
  main = m;
  channel = c;
  login = l;
}

void tesk_line_keys::select_history_bank(int b)
{
  // An out-of-range bank, or the current bank, is ignored; otherwise the old bank's position is
  // saved and the new bank's restored.
  if (b < 0 || b >= TESK_HISTORY_BANKS || b == bank)
    return;
  saved_position[bank] = position;
  bank = b;
  position = saved_position[bank];
}

void tesk_line_keys::apply_normal_style()
{
  // While a password is typed the hidden style stays, whatever redraws it.
  if (hidden_input)
    box->hidden_style();
  else
    box->normal_style();
}

void tesk_line_keys::begin_hidden_input()
{
  hidden_input = 1;
  box->hidden_style();
  box->keep_private(1);
}

void tesk_line_keys::end_hidden_input()
{
  hidden_input = 0;
  box->normal_style();
  box->keep_private(0);
}

void tesk_line_keys::history_store(const std::string &text)
{
  // Password lines never enter any history bank.
  if (hidden_input)
    return;
  std::string *h = history[bank];
  bool *p = present[bank];
  // A repeat of the newest command is not stored twice. Otherwise slots 2..98 move down one, so
  // slot 99's entry is lost.
  if (!(p[2] && h[2] == text)) {
    for (int s = TESK_HISTORY_SLOTS - 1; s > 2; s--) {
      h[s] = h[s - 1];
      p[s] = p[s - 1];
    }
    h[2] = text;
    p[2] = true;
  }
  // Every store, duplicate or not, returns to slot 1 and empties it for the next line.
  position = 1;
  if (!p[1]) {
    host->trace("Error in history_store(), entry 1 null?\n");
    return;
  }
  h[1].clear();
}

void tesk_line_keys::show_slot(int slot)
{
  // Styles are applied again after the text is set, so the new text takes the current (possibly
  // hidden) style.
  clear_line();
  apply_normal_style();
  box->set_text(history[bank][slot]);
  box->set_caret((long)box->text().size());
  apply_normal_style();
}

void tesk_line_keys::history_up()
{
  std::string t = box->text();
  long c = box->caret();
  // Inside a multi-line text, Up first moves the caret to the line break before it: in "ab\ncd"
  // with the caret at 4, rfind from 3 finds 2; from 2 it finds none and goes to 0. History is
  // walked only when the caret is at the end.
  if (c < (long)t.size()) {
    size_t from = c > 0 ? t.rfind('\n', (size_t)c - 1) : std::string::npos;
    box->set_caret(from == std::string::npos ? 0 : (long)from);
    return;
  }
  int p = position;
  // Walking stops at the oldest stored slot; the bound of 98 keeps p + 1 within slot 99.
  if (p < 0 || p > 98 || !present[bank][p] || !present[bank][p + 1])
    return;
  // Leaving slot 1 saves the unsent line, so Down can bring it back.
  if (p == 1)
    history[bank][1] = t;
  position = p + 1;
  show_slot(p + 1);
}

void tesk_line_keys::history_down()
{
  std::string t = box->text();
  long c = box->caret();
  if (c < (long)t.size()) {
    // Moves the caret to the next line break after it, or to the end; in "ab\ncd" from 0 it finds
    // the break at 2, and from 2 it reaches the end at 5.
    size_t from = t.find('\n', (size_t)c + 1);
    box->set_caret(from == std::string::npos ? (long)t.size() : (long)from);
    return;
  }
  int p = position;
  // Below slot 0 there is nothing to show, so the line is just cleared.
  if (p <= 0) {
    clear_line();
    return;
  }
  if (p >= TESK_HISTORY_SLOTS || !present[bank][p])
    return;
  if (p == 1)
    history[bank][1] = t;
  // From slot 1 this reaches slot 0, which is always present and empty, so the line is shown
  // blank.
  position = p - 1;
  if (!present[bank][p - 1])
    return;
  show_slot(p - 1);
}

void tesk_line_keys::send_line()
{
  std::string t = box->text();
  // Cut to max_line; empty lines are still sent below but never stored.
  if ((int)t.size() > max_line)
    t.resize((size_t)max_line);
  if (!t.empty())
    history_store(t);
  // Push-through leaves the sent line selected; never a hidden one.
  if (tesk_login_state_of(login) == TESK_LOGIN_PLAYING && host->cmd_pushthrough() && !hidden_input)
    box->select_all();
  else
    clear_line();
  // Sent after the box is updated, using the local copy of the text.
  host->process_input_line(t.c_str(), 1);
  apply_normal_style();
}

int tesk_line_keys::send_function_key(const tesk_key_event &key)
{
  std::string word = tesk_function_key_word(key);
  if (word.empty())
    return 0;
  // Sent without echo, and the main display returns to live.
  host->process_input_line(word.c_str(), 0);
  main->unlock();
  return 1;
}

void tesk_line_keys::manual_clipboard_paste()
{
  host->trace("tesk_line_edit::manual_clipboard_paste()\n");
  box->insert_at_caret(host->paste_text());
}

void tesk_line_keys::mouse_wheel(int rotation, int wheel_delta)
{
  if (rotation == 0)
    return;
  // The delta is kept at least 1 so the divisions below cannot divide by zero.
  if (wheel_delta < 1)
    wheel_delta = 1;
  int q0 = wheel_accumulator / wheel_delta;
  wheel_accumulator += rotation;
  int q1 = wheel_accumulator / wheel_delta;
  // Each event scrolls 3 lines. With a delta of 120 and a total of 0, a rotation of +120 moves the
  // quotient from 0 to 1 and scrolls up.
  if (q1 > q0)
    main->scroll_up(3);
  else
    main->scroll_down(3);
}

std::string tesk_line_keys::history_listing() const
{
  std::string out;
  // Numbers 19 down to 1 map to slots 20 down to 2, so the newest command is listed last, as " 1 -
  // ".
  for (int n = 19; n >= 1; n--) {
    if (!present[bank][n + 1])
      continue;
    char number[16];
    snprintf(number, sizeof number, "\n%2d - ", n);
    out += number;
    out += history[bank][n + 1];
  }
  return out;
}

void tesk_line_keys::copy_or_break()
{
  long from = 0, to = 0;
  box->get_selection(&from, &to);
  // With a selection, Control+C copies the selection (clamped to the text) unless the input is
  // hidden, then collapses the selection at the caret.
  if (from != to) {
    // Hidden input is never copied.
    if (!hidden_input) {
      std::string t = box->text();
      if (from < 0)
        from = 0;
      if (to > (long)t.size())
        to = (long)t.size();
      if (from < to)
        host->copy_to_selection(t.substr((size_t)from, (size_t)(to - from)));
    }
    box->set_caret(box->caret());
    return;
  }
  // With no selection the line is cleared; a selection in the main display is cleared, and only
  // when there is none is a break sent.
  clear_line();
  if (main->has_selection())
    main->clear_selection();
  else
    commands->send_break();
}

// The Control table; *handled is cleared for keys that are not in it.
int tesk_line_keys::control_key(const tesk_key_event &key, int *handled)
{
  // Shift with a digit may arrive as the symbol: '@' sets digit 2 and shift 1, sending ('2', 1).
  static const char shifted_digits[] = ")!@#$%^&*(";  // Shift with 0..9 on a US keyboard
  int code = key.code;
  int digit = -1;
  int shift = key.shift;
  if (code >= '0' && code <= '9')
    digit = code - '0';
  for (int d = 0; d < 10 && digit < 0; d++) {
    if (code == shifted_digits[d]) {
      digit = d;
      shift = 1;
    }
  }
  *handled = 1;
  if (digit >= 0) {
    // Shift+0 sends nothing, but it still counts as handled.
    if (!(shift && digit == 0))
      commands->control_key_command('0' + digit, shift);
    return 0;
  }
  if (code == '+' || code == '=' || code == WXK_NUMPAD_ADD) {
    commands->control_key_command('+', shift);
  } else if (code == '-' || code == '_' || code == WXK_NUMPAD_SUBTRACT) {
    commands->control_key_command('-', shift);
  } else if (code == '[' || code == '{') {
    // '{' and '}' count as the shifted brackets; '=' and '_' map to plus and minus with the Shift
    // state as given.
    commands->control_key_command('[', shift || code == '{');
  } else if (code == ']' || code == '}') {
    commands->control_key_command(']', shift || code == '}');
  } else if (is_letter(code, 'C')) {
    copy_or_break();
  } else if (is_letter(code, 'D')) {
    clear_line();
    commands->send_break();
  } else if (code == '\\' || code == '|') {
    clear_line();
    commands->send_suspend();
  } else if (is_letter(code, 'K')) {
    clear_line();
  } else if (is_letter(code, 'M')) {
    commands->control_key_command('M', shift);
  } else if (is_letter(code, 'P')) {
    commands->control_key_command('P', shift);
  } else if (is_letter(code, 'Q')) {
    // Unlocks the main scrollback first; only when that is live is the channel scrollback
    // unlocked.
    if (!main->live())
      main->unlock();
    else if (!channel->live())
      channel->unlock();
  } else if (is_letter(code, 'S') || is_letter(code, 'Z')) {
    main->lock();
  } else if (is_letter(code, 'V')) {
    manual_clipboard_paste();
  } else {
    *handled = 0;
  }
  // Always returns 0; the caller reads only *handled.
  return 0;
}

int tesk_line_keys::key_down(const tesk_key_event &key)
{
  // 1. Remember.
  int held_before = key_held;
  // key_held stays 1 until key_up, so an auto-repeated press sees held_before set.
  key_held = 1;
  int old_code = previous_code, old_control = previous_control;
  previous_code = key.code;
  previous_control = key.control ? 1 : 0;

  // 2. Keypad walking.
  const char *word = tesk_walking_word(key.code);
  if (word && host->keypad_walking() && !key.control && !key.shift) {
    // A held walking key sends its word only once, however long it auto-repeats.
    if (held_before)
      return 0;
    if (!main->live())
      main->unlock();
    host->process_input_line(word, 1);
    return 0;
  }

  // 3. The whole line selected.
  std::string t = box->text();
  long from = 0, to = 0;
  box->get_selection(&from, &to);
  // Applies only when the whole non-empty line is selected, as push-through leaves it.
  if (!t.empty() && from == 0 && to == (long)t.size()) {
    if ((key.code == WXK_HOME || key.code == WXK_LEFT || key.code == WXK_NUMPAD_HOME) && host->cmd_pushthrough()) {
      box->set_caret(0);
      return 0;
    }
    if (key.code == WXK_UP && !key.control && !key.shift) {
      // The caret goes to the end so history_up walks the history. The selected line is usually
      // the newest entry, slot 2, so the second step reaches the command before it.
      box->set_caret((long)t.size());
      history_up();
      history_up();
      return 0;
    }
  }

  // 4. Control.
  if (key.control) {
    // Auto-repeat of the same Control key is ignored, except Backspace, which keeps repeating.
    if (held_before && key.code == old_code && old_control == 1 && key.code != WXK_BACK)
      return 0;
    int handled = 0;
    control_key(key, &handled);
    // Control keys outside the table fall through with Control still set, so Control+Up pages
    // below.
    if (handled)
      return 0;
  }

  // 5. The rest.
  switch (key.code) {
  case WXK_ESCAPE:
    // Escape is a cascade: unlock the main scrollback, else the channel scrollback, else clear the
    // line and both selections.
    if (!main->live()) {
      main->unlock();
    } else if (!channel->live()) {
      channel->unlock();
    } else {
      clear_line();
      main->clear_selection();
      channel->clear_selection();
    }
    return 0;
  case WXK_RETURN:
  case WXK_NUMPAD_ENTER:
    // Control+Return goes to the text control itself instead of sending the line.
    if (key.control)
      return 1;
    if (!main->live())
      main->unlock();
    send_line();
    return 0;
  case WXK_UP:
    if (key.control)
      main->page_up();
    else
      history_up();
    return 0;
  case WXK_DOWN:
    if (key.control)
      main->page_down();
    else
      history_down();
    return 0;
  case WXK_PAGEUP:
    main->page_up();
    return 0;
  case WXK_PAGEDOWN:
    main->page_down();
    return 0;
  default:
    break;
  }
  // Function keys send their word only while playing; otherwise, or when Alt declines them, they
  // fall through like any other key.
  if (key.code >= WXK_F1 && key.code <= WXK_F12 && tesk_login_state_of(login) == TESK_LOGIN_PLAYING &&
      send_function_key(key))
    return 0;
  // Any other key returns the main display to live, unless the locking-scrollback option keeps it
  // where it is.
  if (!main->live() && !host->locking_scrollback())
    main->unlock();
  return 1;
}
