// Position from pixels, selection text, hex colours and colour flashes.
#include "textctrl_selection.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bitmap_log.h"
#include "hex_digit.h"
#include "textctrl_store.h"
#include "words.h"

namespace {

// Rounds the quotient toward negative infinity, so floor_div(-1, 16) is -1 where plain division
// gives 0, and a pixel just above or left of the window falls on the previous line; b must not be
// zero.
int floor_div(int a, int b)
{
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    q--;
  return q;
}

} // namespace

int tesk_line_joined_text(const tesk_textctrl_store &store, int index, std::string *out)
{
  out->clear();
  tesk_textctrl_line line;
  if (!store.find_line(index, &line))
    return 0;
  // A longer line is cut at 5999 characters, so offsets from the position and selection code never
  // reach past that point of it.
  out->append(store.line_chars(line), (size_t)(line.length < 5999 ? line.length : 5999));
  return 1;
}

void tesk_text_position(const tesk_textctrl_store &store, int x, int y, int *line_out, int *offset_out)
{
  *line_out = 0;
  *offset_out = 0;
  int lh = store.line_height();
  if (lh < 1) {
    TESK_DRAW_LOG(2, "Error in tesk_textctrl::translate_xy_to_line_and_offset(), font height %d.\n", lh);
    return;
  }
  int line;
  if (store.top_down())
    line = (store.view_line() > 0 ? store.view_line() : 0) + floor_div(y, lh);
  else
    line = store.view_line() + floor_div(y - (store.window_height() - lh), lh);
  if (line > store.current_line())
    line = store.current_line();
  if (line < 0)
    line = 0;
  if (x < 0)
    x = 0;
  std::string text;
  // A missing line gives the current line at offset 0; only a missing line other than 0 is logged.
  if (!tesk_line_joined_text(store, line, &text)) {
    if (line != 0)
      TESK_DRAW_LOG(2, "Error in tesk_textctrl::translate_xy_to_line_and_offset(), null line %d\n", line);
    *line_out = store.current_line();
    *offset_out = 0;
    return;
  }
  *line_out = line;
  // The offset is the first character whose running width reaches x, so x 0 gives offset 0 and an
  // x past the line's end gives its length.
  long long sum = 0;
  for (size_t i = 0; i < text.size(); i++) {
    sum += store.glyph_width((unsigned char)text[i]);
    if (sum >= x) {
      *offset_out = (int)i;
      return;
    }
  }
  *offset_out = (int)text.size();
}

int tesk_selection_text(const tesk_textctrl_store &store, std::string *out)
{
  out->clear();
  int start = store.selection().start_line, end = store.selection().end_line;
  std::string text;
  // When start_line is after end_line nothing is read and the result is an empty text with 1.
  for (int line = start; line <= end; line++) {
    if (!tesk_line_joined_text(store, line, &text)) {
      // A missing last line keeps what was gathered; a missing line before it discards everything
      // and returns 0.
      if (line != end) {
        TESK_DRAW_LOG(2, "Error in copy_selection_to_clipboard(), line %d NULL.\n", line);
        out->clear();
        return 0;
      }
      break;
    }
    size_t from = line == start ? (size_t)(store.selection().start_offset > 0 ? store.selection().start_offset : 0) : 0;
    size_t to = text.size();  // exclusive
    if (line == end) {
      // end_offset is inclusive: 4 on a 10-character line keeps characters 0 to 4, so to becomes
      // 5.
      long long last = (long long)store.selection().end_offset + 1;  // inclusive end
      if (last < (long long)to)
        to = last < 0 ? 0 : (size_t)last;
    }
    // A start offset at or past the line's end adds nothing for that line.
    if (from < to)
      out->append(text, from, to - from);
    if (line != end) {
      tesk_textctrl_line record;
      // Wrapped pieces of one text line join with no separator; only a record with hard_newline
      // adds one.
      if (store.find_line(line, &record) && record.hard_newline)
        out->push_back('\n');
    }
  }
  return 1;
}

tesk_color tesk_color_from_hex(const char *text)
{
  // Only the first six characters are read, so the length check is all that keeps them inside the
  // string.
  if (!text || strlen(text) <= 5) {
    TESK_DRAW_LOG(2, "tesk_textctrl::GetColorFromHexString() - string too short.\n");
    return tesk_color::black;
  }
  int v[6];
  for (int i = 0; i < 6; i++) {
    v[i] = tesk_hex_digit((unsigned char)text[i]);
    if (v[i] < 0) {
      TESK_DRAW_LOG(2, "tesk_textctrl::GetColorFromHexString() - string doesn't appear to be hex.\n");
      return tesk_color::black;
    }
  }
  // "FF8000" gives 255, 128, 0.
  return tesk_color(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
}

// ---- colour flashes ----

struct tesk_flash_step {
  tesk_color target;
  int frames, done;
};

// One flash in a singly linked list; current is the colour its active step fades from, and first
// indexes that step.
struct tesk_color_flash {
  tesk_color_flash *next;
  tesk_color current;
  std::vector<tesk_flash_step> steps;  // front first
  size_t first;                        // steps before this are finished
};

int tesk_textctrl_color_flashes_allowed = 1;

tesk_color_flashes::~tesk_color_flashes() { clear(); }

void tesk_color_flashes::clear()
{
  while (head) {
    tesk_color_flash *f = head;
    head = f->next;
    delete f;
  }
  count = 0;
}

namespace {

// One word of the text, or null at the end.
const char *word_at(const char *text)
{
  // Skips spaces, tabs and newlines; a null text stays null.
  while (text && (*text == ' ' || *text == '\t' || *text == '\n'))
    text++;
  return text && *text ? text : nullptr;
}

int count_of(const char *word, int *out)
{
  if (!word)
    return 0;
  return get_int_arg(word, out);
}

} // namespace

int tesk_color_flashes::parse(const char *text)
{
  const char *w1 = word_at(text);
  const char *w2 = w1 ? word_at(next_arg(w1)) : nullptr;
  const char *w3 = w2 ? word_at(next_arg(w2)) : nullptr;
  int frames = 0;
  // The third word must be a number, or no flash is created at all.
  if (!count_of(w3, &frames)) {
    TESK_DRAW_LOG(2, "tesk_textctrl::parse_colorflash() - bad duration.\n");
    return 0;
  }
  if (count >= TESK_COLOR_FLASH_MAX) {
    TESK_DRAW_LOG(2, "tesk_textctrl::parse_colorflash() - too many colour flashes at once.\n");
    return 0;
  }
  tesk_color_flash *f = new tesk_color_flash();
  f->current = tesk_color_from_hex(w1);
  f->first = 0;
  // Each step takes its frames + 1; the steps stop where the flash would
  // outlast TESK_COLOR_FLASH_MAX_FRAMES.
  int cut = 0;
  // Clamps a step so the flash's total with this step's extra frame stays within the limit: with
  // 390 used and 20 wanted the room is 9, the step gets 9 and cut stops any later step.
  auto frames_left = [&](long long used, int wanted) {
    long long room = TESK_COLOR_FLASH_MAX_FRAMES - used - 1;
    if (wanted > room) {
      cut = 1;
      return (int)(room > 0 ? room : 0);
    }
    return wanted;
  };
  frames = frames_left(0, frames);
  f->steps.push_back(tesk_flash_step{tesk_color_from_hex(w2), frames, 0});
  long long total = (long long)frames + 1;
  // Words go in pairs of colour and frames; setting w to n makes next_arg(w) step past the frames
  // word. A bad later duration stops the list but keeps the flash with its steps so far.
  for (const char *w = word_at(next_arg(w3)); w && !cut; w = word_at(next_arg(w))) {
    const char *n = word_at(next_arg(w));
    int more = 0;
    if (!count_of(n, &more)) {
      TESK_DRAW_LOG(2, "tesk_textctrl::parse_colorflash() - bad subsequent duration.\n");
      break;
    }
    if (total >= TESK_COLOR_FLASH_MAX_FRAMES) {
      cut = 1;
      break;
    }
    more = frames_left(total, more);
    f->steps.push_back(tesk_flash_step{tesk_color_from_hex(w), more, 0});
    total += (long long)more + 1;
    w = n;
  }
  if (cut)
    TESK_DRAW_LOG(1, "tesk_textctrl::parse_colorflash() - flash longer than the frames allowed, cut short.\n");
  f->next = head;
  head = f;
  count++;
  // A negative first duration can leave total below 1; the caller still gets at least one frame.
  if (total < 1)
    total = 1;
  return total > INT_MAX ? INT_MAX : (int)total;
}

tesk_color tesk_color_flashes::step(const tesk_color &base)
{
  int got = 0, r = 0, g = 0, b = 0;
  // Walks through the link pointers so a finished flash is unlinked in place; after one is removed
  // the loop stops, so at most one goes per call.
  for (tesk_color_flash **at = &head; *at;) {
    tesk_color_flash *f = *at;
    if (f->first >= f->steps.size()) {
      *at = f->next;
      delete f;
      count--;
      break;
    }
    tesk_flash_step &s = f->steps[f->first];
    // Linear mix weighted by frames left and frames done; span is at least 1 so a zero-frame step
    // divides safely. With 4 frames and 1 done it is from*3 + to*1 over 4.
    long long span = s.frames > 1 ? s.frames : 1;
    long long left = (long long)s.frames - s.done;
    auto mix = [&](int from, int to) { return (int)(((long long)from * left + (long long)to * s.done) / span); };
    int cr = mix(f->current.r, s.target.r), cg = mix(f->current.g, s.target.g), cb = mix(f->current.b, s.target.b);
    // The first flash seeds each channel, later ones keep the maximum.
    if (!got || cr > r)
      r = cr;
    if (!got || cg > g)
      g = cg;
    if (!got || cb > b)
      b = cb;
    got = 1;
    // A step shows done from 0 to frames, frames + 1 colours in all, matching the count parse
    // returns.
    if (s.done >= s.frames) {
      f->current = s.target;
      f->first++;
    } else {
      s.done++;
    }
    at = &f->next;
  }
  if (!got)
    return base;
  auto clamp = [](int v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  return tesk_color(clamp(r), clamp(g), clamp(b));
}
