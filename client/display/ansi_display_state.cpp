// ANSI display logic: colour-sequence parser, colour state, render list,
// per-line buffer, re-rendering and the scrolling rules.
#include "ansi_display_state.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include <wx/string.h>

#include "color.h"
#include "random.h"
#include "bitmap_log.h"
#include "byte_scan.h"
#include "gathered_run.h"
#include "textctrl_store.h"

int tesk_ansi_line_hook_running = 0;

enum { run_limit = 256 };

static tesk_color rgb_color(int rgb) { return tesk_color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

tesk_ansi_display_state::tesk_ansi_display_state(tesk_textctrl_store *tc)
  : textctrl(tc), line_length(0), line_hook_wanted(0), scrollbar_shown(1), received_text(0), parser_state(tesk_ansi_parse_text),
    escape_step(0), parameter(0), sgr_flags(0), last_flags(-1), color_code(0x37), last_code(-1), suspended(0),
    framed(1), following(1), never_lock(0), render_from(0), current_flags(0), current_code(0), current_color(0),
    clear_newlines(-1)
{
  line_buffer[0] = 0;
  reset_colors();
}

tesk_ansi_display_state::~tesk_ansi_display_state() {}

// The store's run that holds the first byte of the render list (the run
// count when the list is empty).
size_t tesk_ansi_display_state::first_render_run() const
{
  size_t count = textctrl->run_count();
  size_t from = render_start();
  if (from >= textctrl->stored_length())
    return count;
  return textctrl->run_index(from);
}

size_t tesk_ansi_display_state::render_start() const
{
  size_t gone = textctrl->bytes_dropped();
  return render_from > gone ? render_from - gone : 0;
}

int tesk_ansi_display_state::render_node(size_t index, tesk_render_list *out) const
{
  size_t i = first_render_run() + index;
  tesk_textctrl_run run, next;
  if (!out || !textctrl->run_at(i, &run))
    return 0;
  size_t from = render_start();
  size_t start = run.start > from ? run.start : from;
  size_t end = textctrl->run_at(i + 1, &next) ? next.start : textctrl->stored_length();
  out->text = textctrl->stored_text() + start;
  out->length = end - start;
  out->r = (int)(run.rgb >> 16) & 0xFF;
  out->g = (int)(run.rgb >> 8) & 0xFF;
  out->b = (int)run.rgb & 0xFF;
  out->flags = run.flags;
  out->code = run.code;
  return 1;
}

int tesk_ansi_display_state::render_list_count() const
{
  return (int)(textctrl->run_count() - first_render_run());
}

void tesk_ansi_display_state::pass_run(const char *run, int length) { append_bytes(run, (size_t)length); }

void tesk_ansi_display_state::display_socket_data(const char *bytes, int length)
{
  if (!bytes || length <= 0)
    return;
  received_text = 1;
  // One lock of the store for the whole piece, not one per colour run, and
  // one layout of what it added.
  tesk_textctrl_held_layout hold(*textctrl);
  // Runs point into the bytes while they are one stretch of them; a '.'
  // for a high byte or bytes around a dropped one are copied.
  tesk_gathered_run<run_limit> run;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes);
  for (int i = 0; i < length; i++) {
    unsigned char c = p[i];
    if (parser_state == tesk_ansi_parse_escape) {
      if (escape_step == 0) {
        if (c == '[') {
          escape_step = 1;
        } else {
          parser_state = tesk_ansi_parse_text;
          escape_char(c);
        }
      } else if (c >= '0' && c <= '9') {
        // Each decimal digit is one more hex nibble; long runs saturate.
        if (parameter > (INT_MAX - 9) / 16)
          parameter = INT_MAX;
        else
          parameter = parameter * 16 + (c - '0');
      } else {
        parser_state = tesk_ansi_parse_text;
        final_byte(c);
      }
      continue;
    }
    if (c == 0x1B) {
      if (run.size() > 0)
        pass_run(run.data(), run.size());
      run.clear();
      parser_state = tesk_ansi_parse_escape;
      escape_step = 0;
      parameter = 0;
      continue;
    }
    if (c == '\n') {
      run.add_span(bytes + i, 1);
      pass_run(run.data(), run.size());
      run.clear();
      process_ansi_color();
      continue;
    }
    if ((c >= 0x1C && c <= 0x7E) || c == '\t') {
      // A stretch of plain bytes is taken at once.
      int room = run.room();
      int stop = length - i > room ? i + room : length;
      int j = i + 1 + (int)tesk_span_plain_text(p + i + 1, (size_t)(stop - i - 1));
      run.add_span(bytes + i, j - i);
      i = j - 1;
    } else if (c >= 0x80)
      run.add_byte('.');
    else
      continue;
    if (run.full()) {
      pass_run(run.data(), run.size());
      run.clear();
    }
  }
  pass_run(run.data(), run.size());
}

void tesk_ansi_display_state::escape_char(int c)
{
  if (c == 'c') {
    reset_colors();
    // The screen is cleared by scrolling it up with empty lines. When the
    // text already ends in that many empty lines since the last clear, the
    // screen is clear and nothing more is added, so a flood of clears cannot
    // grow the scrollback.
    int lines = 2 * textctrl->get_visible_line_count() + 1;
    if (clear_newlines < 0)
      clear_newlines = 0;
    if (clear_newlines >= lines)
      return;
    std::string newlines((size_t)(lines - clear_newlines), '\n');
    append_text(newlines.c_str());
    return;
  }
  TESK_DRAW_LOG(2, "process_ansi_code(1) - got unhandled code %d.\n", c);
}

void tesk_ansi_display_state::final_byte(int c)
{
  if (c == 'm') {
    process_ansi_code(parameter);
    return;
  }
  TESK_DRAW_LOG(2, "process_ansi_code(2) - ignoring unhandled code %d.\n", c);
}

void tesk_ansi_display_state::process_ansi_code(int value)
{
  switch (value) {
    case 0x00:
      sgr_flags = tesk_ansi_flag_plain;
      color_code = 0;
      break;
    case 0x01: sgr_flags = tesk_ansi_flag_bright; break;
    case 0x02: sgr_flags = tesk_ansi_flag_dim; break;
    case 0x05: sgr_flags = tesk_ansi_flag_blink; break;
    case 0x07: sgr_flags = tesk_ansi_flag_reverse; break;
    case 0x22: sgr_flags = tesk_ansi_flag_plain; break;
    default:
      if (value >= 0x31 && value <= 0x37)
        color_code = value;
      else
        TESK_DRAW_LOG(2, "error in tesk_ansi_display::process_ansi_code() - bad value '%d'.\n", value);
      break;
  }
  process_ansi_color();
}

void tesk_ansi_display_state::apply_to_textctrl(int rgb, int flags)
{
  if (!textctrl)
    return;
  textctrl->set_colors(rgb_color(rgb), (flags & tesk_ansi_flag_reverse) ? tesk_color::dark_grey : tesk_color::black);
}

void tesk_ansi_display_state::process_ansi_color()
{
  // The colour in force already (a pair is kept only when it had a colour).
  if (sgr_flags == last_flags && color_code == last_code)
    return;
  int slot = tesk_ansi_color_slot(color_code, sgr_flags);
  if (slot < 0) {
    TESK_DRAW_LOG(2, "error in tesk_ansi_display::process_ansi_color() - bad color '%d'?\n", color_code);
    return;
  }
  int rgb = tesk_ansi_current_color_table()->colors[slot];
  current_color = rgb;
  current_flags = sgr_flags;
  current_code = color_code;
  if (!suspended)
    apply_to_textctrl(rgb, sgr_flags);
  last_flags = sgr_flags;
  last_code = color_code;
}

void tesk_ansi_display_state::set_colors(int first, int second)
{
  process_ansi_code(first);
  process_ansi_code(second);
}

void tesk_ansi_display_state::reset_colors()
{
  sgr_flags = tesk_ansi_flag_plain;
  color_code = 0x37;
  last_flags = -1;
  last_code = -1;
  process_ansi_color();
}

void tesk_ansi_display_state::feed_line_buffer(const char *text, size_t length)
{
  const char *end = text + length;
  if (!line_hook_wanted) {
    // Only the open line's length matters: what the check and the flush see.
    const char *last = static_cast<const char *>(memrchr(text, '\n', length));
    size_t open = last ? (size_t)(end - last - 1) : (size_t)line_length + length;
    size_t most = sizeof line_buffer - 1;
    line_length = (int)(open < most ? open : most);
    return;
  }
  for (;;) {
    const char *nl = static_cast<const char *>(memchr(text, '\n', (size_t)(end - text)));
    size_t n = (size_t)((nl ? nl : end) - text);
    size_t room = (size_t)(sizeof line_buffer - 1 - (size_t)line_length);
    size_t take = n < room ? n : room;
    memcpy(line_buffer + line_length, text, take);
    line_length += (int)take;
    line_buffer[line_length] = 0;
    if (!nl)
      return;
    tesk_ansi_line_hook_running = 1;
    line_complete(line_buffer);
    tesk_ansi_line_hook_running = 0;
    line_length = 0;
    line_buffer[0] = 0;
    text = nl + 1;
  }
}

// How many bytes of text, starting at column, fit in one text-control append
// once tabs are expanded.
static size_t append_slice(const char *text, size_t length, int column)
{
  int stored = 0;
  size_t i = 0;
  for (; i < length; i++) {
    char c = text[i];
    int add = c == '\t' ? 8 - (column % 8) : 1;
    if (stored + add > tesk_textctrl_max_append)
      break;
    stored += add;
    column = (c == '\n' || c == '\r') ? 0 : column + add;
  }
  return i > 0 ? i : 1;
}

void tesk_ansi_display_state::append_text(const char *text)
{
  if (!text)
    return;
  append_bytes(text, strlen(text));
}

// Text without NUL bytes: to the render list, the text control and the line
// buffer.
void tesk_ansi_display_state::append_bytes(const char *text, size_t length)
{
  if (clear_newlines >= 0) {
    size_t i = 0;
    while (i < length && text[i] == '\n')
      i++;
    if (i < length)
      clear_newlines = -1;
    else
      clear_newlines = length >= (size_t)(INT_MAX - clear_newlines) ? INT_MAX : clear_newlines + (int)length;
  }
  // The store keeps the text once, for the window and the render list; while
  // updates are suspended it is only stored. Appends go in slices that the
  // store takes whole. An empty text still reaches the window, which then
  // stops dropping the newlines that open its text.
  if (length == 0) {
    textctrl->append_run(text, 0, (uint32_t)current_color, current_flags, current_code, !suspended);
    return;
  }
  const char *p = text;
  size_t left = length;
  do {
    // Even all tabs, this many bytes fit in one append.
    size_t n = left <= tesk_textctrl_max_append / 8 ? left : append_slice(p, left, textctrl->current_column());
    textctrl->append_run(p, n, (uint32_t)current_color, current_flags, current_code, !suspended);
    p += n;
    left -= n;
  } while (left > 0);
  if (!tesk_ansi_line_hook_running)
    feed_line_buffer(text, length);
}

void tesk_ansi_display_state::flush_partial_line()
{
  if (line_length <= 0)
    return;
  tesk_ansi_line_hook_running = 1;
  line_complete(line_buffer);
  tesk_ansi_line_hook_running = 0;
  line_length = 0;
  line_buffer[0] = 0;
}

void tesk_ansi_display_state::clear()
{
  if (!suspended) {
    textctrl->clear();
    render_from = textctrl->bytes_dropped();
  } else {
    // The window keeps showing the old text until updates resume; the
    // render list starts afresh.
    render_from = textctrl->bytes_dropped() + textctrl->stored_length();
    textctrl->set_column(0);
  }
  current_flags = current_code = current_color = 0;
  clear_newlines = -1;
  reset_colors();
}

void tesk_ansi_display_state::suspend_updates() { suspended = 1; }

void tesk_ansi_display_state::resume_updates()
{
  if (!suspended) {
    TESK_DRAW_LOG(2, "Error in tesk_ansi_display::resume_updates(), updates were not suspended?\n");
    return;
  }
  suspended = 0;
  rerender();
  redraw_all();
}

void tesk_ansi_display_state::rerender()
{
  // The store holds the render list's text and colours: it is laid out
  // again from them, as if appended afresh.
  textctrl->rebuild(render_start());
  render_from = textctrl->bytes_dropped();
  // New text goes on in the colour that is current, not the last run's.
  apply_to_textctrl(current_color, current_flags);
  scroll_to_end();
}

void tesk_ansi_display_state::set_wrap(int on)
{
  textctrl->set_wrap(on);
  rerender();
}

void tesk_ansi_display_state::scroll_to_end()
{
  int position = textctrl->current_line();
  if (textctrl->top_down())
    position = textctrl->current_line() + 1 - textctrl->get_visible_line_count();
  textctrl->set_view_line(position);
  refresh_scrollbar();
}

void tesk_ansi_display_state::lock_scroll()
{
  if (!following || never_lock)
    return;
  following = 0;
  textctrl->set_scroll_lock(1);
  scroll_to_end();
  redraw_all();
  scroll_lock_changed();
}

void tesk_ansi_display_state::unlock_scroll()
{
  if (following)
    return;
  following = 1;
  textctrl->set_scroll_lock(0);
  scroll_to_end();
  redraw_all();
  scroll_lock_changed();
}

// From the view the text control shows, wherever that came from (a scroll,
// a re-wrap, a new height, lines the bound dropped).
void tesk_ansi_display_state::scroll_by(int lines)
{
  int last = textctrl->current_line();
  int vis = textctrl->get_visible_line_count();
  int low, high;
  if (textctrl->top_down()) {
    low = 0;
    high = last + 1 - vis;
  } else {
    low = vis - 1;
    high = last;
  }
  long long want = (long long)textctrl->view_line() + lines;
  int position;
  if (high < low)
    position = high;
  else
    position = want < low ? low : want > high ? high : (int)want;
  if (position == high)
    unlock_scroll();
  textctrl->set_view_line(position);
  refresh_scrollbar();
}

static int half_page(tesk_textctrl_store *tc)
{
  int half = tc->get_visible_line_count() / 2;
  return half < 1 ? 1 : half;
}

void tesk_ansi_display_state::scroll_up(int lines)
{
  int half = half_page(textctrl);
  int n = lines > half ? half : lines;
  scroll_by(-(n < 1 ? 1 : n));
}

void tesk_ansi_display_state::scroll_down(int lines)
{
  int half = half_page(textctrl);
  int n = lines > half ? half : lines;
  scroll_by(n < 1 ? 1 : n);
}

void tesk_ansi_display_state::half_page_up() { scroll_by(-half_page(textctrl)); }
void tesk_ansi_display_state::half_page_down() { scroll_by(half_page(textctrl)); }

void tesk_ansi_display_state::restore_scroll_position(int top_line)
{
  textctrl->set_top_line(top_line);
  refresh_scrollbar();
}

int tesk_ansi_display_state::scrollbar_position()
{
  int position = 0;
  textctrl->get_scroll_range(&position, nullptr, nullptr);
  return position;
}

void tesk_ansi_display_state::scroll_event(int thumb)
{
  // bottom: the position at the end; past fits, the text does not fit.
  int vis = textctrl->get_visible_line_count();
  int bottom = textctrl->current_line(), fits = vis;
  if (textctrl->top_down()) {
    bottom = textctrl->current_line() + 1 - vis;
    fits = 0;
  }
  if (bottom > fits) {
    if (textctrl->set_top_line(thumb) < bottom) {
      if (following && !never_lock) {
        following = 0;
        textctrl->set_scroll_lock(1);
        redraw_all();
        scroll_lock_changed();
      }
    } else {
      unlock_scroll();
    }
  } else {
    unlock_scroll();
  }
  // The store may have clamped the line the thumb asked for.
  refresh_scrollbar();
}

void tesk_ansi_display_state::mouse_wheel(int rotation)
{
  if (rotation < 0) {
    lock_scroll();
    scroll_down(3);
  } else if (rotation > 0) {
    lock_scroll();
    scroll_up(3);
  }
}

void tesk_ansi_display_state::debug_fill()
{
  int count = 0;
  char word[16];
  for (int line = 0; line < 100000; line++) {
    int words = tesk_random_number(50);
    for (int w = 0; w < words; w++) {
      int n = tesk_random_number(10);
      for (int i = 0; i < n; i++)
        word[i] = (char)('a' + n - i);
      word[n] = ' ';
      word[n + 1] = 0;
      tesk_color fg(tesk_random_range(0, 255), tesk_random_range(0, 255), tesk_random_range(0, 255));
      tesk_color bg(tesk_random_range(0, 255), tesk_random_range(0, 255), tesk_random_range(0, 255));
      textctrl->set_colors(fg, bg);
      textctrl->append_text(word);
      count += n + 1;
    }
    textctrl->append_text("\n");
  }
  char done[128];
  snprintf(done, sizeof done, "%d characters written (%d kb).\n", count, count / 1000);
  textctrl->append_text(done);
  // The per-run record of the text store is what the first line reports.
  printf("size of tesk_textctrl_chunk %5d\n", (int)tesk_textctrl_store::run_record_bytes());
  printf("size of tesk_textctrl_line  %5d\n", (int)tesk_textctrl_store::line_record_bytes());
  printf("size of wxString            %5d\n", (int)sizeof(wxString));
  printf("size of tesk_render_list    %5d\n", (int)sizeof(tesk_render_list));
  printf("entries in render list   %8d\n", render_list_count());
}
