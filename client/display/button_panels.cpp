// Direction pad, hint column and function-key row: tables, geometry, tags and
// the key text wrap (see button_panels.h).
#include "button_panels.h"

#include "bitmap.h"
#include "bitmap_font.h"
#include "button_look.h"
#include "color_theme.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// The order follows the pad: entries 0 to 8 fill a three-by-three grid row by row, then "Up" and
// "Down". Exit bits run clockwise from N (1) to NW (128), with Up 256 and Down 512, so all ten
// together make TESK_PAD_EXIT_BITS.
const tesk_pad_entry tesk_pad_entries[TESK_PAD_BUTTONS] = {
    {"NW", "nwest", 128}, {"N", "north", 1},  {"NE", "neast", 2}, {"W", "west", 64},
    {"Out", "out", 0},    {"E", "east", 4},   {"SW", "swest", 32}, {"S", "south", 16},
    {"SE", "seast", 8},   {"Up", "up", 256},  {"Down", "down", 512},
};

void tesk_pad_layout(int x, int y, tesk_rect out[TESK_PAD_BUTTONS])
{
  // Grid squares are 31 pixels on a 33-pixel pitch, starting 33 below y to leave room for the Up
  // and Down row; for example entry 5 (E) lands at (x + 66, y + 66).
  for (int i = 0; i < 9; i++)
    out[i] = tesk_rect{x + (i % 3) * 33, y + 33 + (i / 3) * 33, 31, 31};
  // Up sits right of Down on the top row, 48 wide each, so the pad is 49 + 48 = 97 wide and its
  // last grid row ends at y + 99 + 31 = 130.
  out[9] = tesk_rect{x + 49, y, 48, 31};
  out[10] = tesk_rect{x, y, 48, 31};
}

unsigned tesk_pad_exit_mask(unsigned char first, unsigned char second)
{
  // The first letter gives the high five bits and the second the low five. For example 'B', 'C'
  // gives (1 << 5) | 2 = 34, the SW and NE bits. A letter below 'A' wraps in unsigned arithmetic,
  // and the mask then keeps only the ten defined bits.
  unsigned a = (unsigned)first - 'A', b = (unsigned)second - 'A';
  return ((a << 5) | b) & TESK_PAD_EXIT_BITS;
}

void tesk_hint_stack(int x, int y, const int enabled[TESK_HINT_BUTTONS], int shown[TESK_HINT_BUTTONS],
                     tesk_rect out[TESK_HINT_BUTTONS])
{
  // running is where the next button would go without a gap. previous_hidden starts true, so the
  // first shown button also lands 16 below y.
  int running = y;
  bool previous_hidden = true;
  for (int i = 0; i < TESK_HINT_BUTTONS; i++) {
    shown[i] = enabled[i] ? 1 : 0;
    if (!enabled[i]) {
      previous_hidden = true;
      continue;
    }
    // Example with buttons 1, 2 and 4 enabled: 1 at y + 16, 2 at y + 49, 3 is skipped, 4 at y + 82
    // + 16 = y + 98. out[i] of a hidden button is left as the caller had it.
    int top = previous_hidden ? running + 16 : running;
    out[i] = tesk_rect{x, top, TESK_HINT_WIDTH, TESK_HINT_HEIGHT};
    running = top + 33;
    previous_hidden = false;
  }
}

namespace {

// A decimal number as the C library reads one, clamped to int; *end is
// just past its digits.
int read_number(const char *text, const char **end)
{
  char *stop = nullptr;
  // errno is cleared but never read; out-of-range values are handled by the clamps below instead.
  errno = 0;
  // strtol skips leading blanks and takes a sign; with no digits it returns 0 and stop equals
  // text, so a name with no number reads as 0.
  long v = strtol(text, &stop, 10);
  *end = stop ? stop : text;
  // long can be wider than int, so the value is cut into int's range here.
  if (v > INT_MAX)
    v = INT_MAX;
  if (v < INT_MIN)
    v = INT_MIN;
  return (int)v;
}

int line_length(const char *text)
{
  // Length of the first line, or of the whole text when it has no line feed.
  const char *end = strchr(text, '\n');
  return end ? (int)(end - text) : (int)strlen(text);
}

void append_bytes(tesk_fixed_string *out, const char *text, int n)
{
  // Bytes are copied as they are, tabs included.
  for (int i = 0; i < n; i++)
    out->append_char(text[i]);
}

// Only space, tab and line feed count; a carriage return is part of a word.
bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// n characters of text with tabs and line feeds made spaces.
void append_spaced(tesk_fixed_string *out, const char *text, int n)
{
  // The copy stops at the terminating zero, so an n past the end copies only what is there.
  for (int i = 0; i < n && text[i]; i++)
    out->append_char(text[i] == '\t' || text[i] == '\n' ? ' ' : text[i]);
}

} // namespace

int tesk_hint_tag(const char *name, const char *body, tesk_hint_setup *out)
{
  if (!name || name[0] != 'b' || !out)
    return TESK_PANEL_TAG_IGNORED;
  if (!body)
    body = "";
  const char *after = nullptr;
  // The digits start right after the 'b'; after points just past them.
  out->number = read_number(name + 1, &after);
  if (out->number < 1 || out->number > TESK_HINT_BUTTONS)
    return TESK_PANEL_TAG_BOGUS;
  // The 't' test comes after the range test, so for example "b13t" is still bogus.
  if (*after == 't')
    return TESK_PANEL_TAG_IGNORED;
  out->label.clear();
  out->command.clear();
  int n = line_length(body);
  append_bytes(&out->label, body, n);
  // Enabled needs a line feed after the label and at least one byte after it. "Look\nlook" gives
  // label "Look" and command "look"; "Look" alone blanks the button.
  out->enabled = body[n] == '\n' && body[n + 1] != 0;
  if (out->enabled)
    out->command.append(body + n + 1);
  else
    out->label.clear();
  return TESK_PANEL_TAG_SETUP;
}

tesk_rect tesk_fkey_place(int x, int y, int height, int k)
{
  // Keys are squares 5 pixels less than the row's height, but at least 1. For example height 30
  // gives side 25, and key k starts at x + 3 + 28k.
  int side = height > 5 ? height - 5 : 1;
  return tesk_rect{x + 3 + k * (side + 3), y + 3, side, side};
}

int tesk_fkey_row_width(int height) { return 8 * height - 10; }

int tesk_fkey_tag(const char *name, const char *body, int *number, tesk_fixed_string *text)
{
  if (!name || strncmp(name, "bf", 2) != 0 || !number || !text)
    return TESK_PANEL_TAG_IGNORED;
  const char *after = nullptr;
  *number = read_number(name + 2, &after);
  // 9 to 12 are checked before the range test, so they are never reported as bogus.
  if (*number >= 9 && *number <= 12)
    return TESK_PANEL_TAG_IGNORED;
  if (*number < 1 || *number > 12)
    return TESK_PANEL_TAG_BOGUS;
  if (!body)
    body = "";
  // Leading line feeds are skipped, so the text is the first line that is not empty.
  while (*body == '\n')
    body++;
  text->clear();
  append_bytes(text, body, line_length(body));
  return TESK_PANEL_TAG_SETUP;
}

void tesk_fkey_wrap(const tesk_bitmap_font *font, const char *text, int width, tesk_fixed_string *line1,
                    tesk_fixed_string *line2)
{
  line1->clear();
  line2->clear();
  if (!text || !*text)
    return;
  int length = (int)strlen(text);
  // n is compared with character counts below, so it is used as the number of leading characters
  // that fit in width.
  int n = fit_text_length(font, text, width);
  int first_word = 0;
  while (text[first_word] && !is_white(text[first_word]))
    first_word++;
  const char *rest = nullptr;
  if (n < first_word) {
    // One word wider than the key: its part that fits, and nothing of it below.
    append_spaced(line1, text, n);
    rest = text + first_word;
  } else if (n == length) {
    append_spaced(line1, text, length);
  } else {
    int j = n;
    while (j > 0 && !is_white(text[j]))
      j--;
    while (j >= 0 && is_white(text[j]))
      j--;
    append_spaced(line1, text, j + 1);
    rest = text + j + 1;
  }
  if (!rest)
    return;
  while (is_white(*rest))
    rest++;
  int m = fit_text_length(font, rest, width);
  append_spaced(line2, rest, m < 98 ? m : 98);
  if (m > 1) {
    // Spaces among the last three fitted positions are cut off by writing a zero into buf and
    // setting len directly; the loop never looks below position 1.
    for (int pos = m - 1; pos >= m - 3; pos--) {
      if (pos < line2->length() && line2->buf[pos] == ' ') {
        line2->buf[pos] = 0;
        line2->len = pos;
      }
      if (pos < 2)
        break;
    }
  }
}

namespace {

void paint_key_face(tesk_bitmap *scratch, tesk_bitmap *face, int w, int h, const tesk_button_theme &theme, int fill,
                    int style, int frame, int text_slot, const char *key_label, const char *line1, const char *line2,
                    int has_text)
{
  // The scratch bitmap is refilled and bevelled on every call, so one scratch can serve all five
  // faces.
  tesk_button_fill_and_bevel(scratch, w, h, theme.colors[fill], style);
  // A negative frame slot means no frame; a negative text slot means no text even with has_text.
  if (frame >= 0)
    draw_frame(scratch, theme.colors[frame], w, h);
  int kw = 0, kh = 0;
  scratch->MeasureText(button_font, key_label, &kw, &kh);
  scratch->DrawTextTransparent(button_font, key_label, 2, 2, tesk_color::white);
  if (has_text && text_slot >= 0) {
    int y = kh + 1;
    int w1 = 0, h1 = 0;
    scratch->MeasureText(large_button_font, line1, &w1, &h1);
    scratch->DrawTextTransparent(large_button_font, line1, 2, y, theme.colors[text_slot]);
    scratch->DrawTextTransparent(large_button_font, line2, 2, y + h1 - 1, theme.colors[text_slot]);
  }
  face->CopyFrom(*scratch);
}

} // namespace

void tesk_fkey_paint_faces(tesk_button_faces *faces, int w, int h, const tesk_button_theme &theme,
                           const char *key_label, const char *line1, const char *line2, int has_text)
{
  if (!faces)
    return;
  tesk_bitmap scratch(w, h);
  const char *k = key_label ? key_label : "", *l1 = line1 ? line1 : "", *l2 = line2 ? line2 : "";
  // Theme slots: both down faces use fill 15, frame 14 and text 16. With text, up uses fill 3 with
  // no frame and up-hover fill 6 with frame 5. Without text, up uses 24 and up-hover 9 with frame
  // 11, neither drawing text. Disabled uses 24 with text slot 25.
  paint_key_face(&scratch, &faces->down, w, h, theme, 15, TESK_BEVEL_SUNKEN, 14, 16, k, l1, l2, has_text);
  paint_key_face(&scratch, &faces->down_hover, w, h, theme, 15, TESK_BEVEL_SUNKEN, 14, 16, k, l1, l2, has_text);
  faces->has_down_hover = 1;
  if (has_text) {
    paint_key_face(&scratch, &faces->up, w, h, theme, 3, TESK_BEVEL_RAISED, -1, 4, k, l1, l2, 1);
    paint_key_face(&scratch, &faces->up_hover, w, h, theme, 6, TESK_BEVEL_RAISED, 5, 7, k, l1, l2, 1);
  } else {
    paint_key_face(&scratch, &faces->up, w, h, theme, 24, TESK_BEVEL_RAISED, -1, -1, k, l1, l2, 0);
    paint_key_face(&scratch, &faces->up_hover, w, h, theme, 9, TESK_BEVEL_RAISED, 11, -1, k, l1, l2, 0);
  }
  faces->has_up_hover = 1;
  paint_key_face(&scratch, &faces->disabled, w, h, theme, 24, TESK_BEVEL_RAISED, -1, 25, k, l1, l2, has_text);
}
