// Text store of the text control: the background and text colours, and
// painting the visible rows into the window's bitmap, keeping the rows that
// did not change.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "textctrl_store.h"

static tesk_color unpack_rgb(uint32_t rgb)
{
  return tesk_color((int)(rgb >> 16) & 0xFF, (int)(rgb >> 8) & 0xFF, (int)rgb & 0xFF);
}

void tesk_textctrl_store::reset_row_table()
{
  int lh = row_height < 1 ? 1 : row_height;
  int rows = client_height / lh;
  if (rows < 0)
    rows = 0;
  if (rows != row_count || !row_table || !row_states) {
    free(row_table);
    free(row_states);
    row_table = static_cast<int *>(calloc((size_t)rows + 1, sizeof(int)));
    row_states = static_cast<row_state *>(calloc((size_t)rows + 1, sizeof(row_state)));
    if (!row_table || !row_states) {
      free(row_table);
      free(row_states);
      row_table = nullptr;
      row_states = nullptr;
    }
    row_count = row_table ? rows : -1;
  }
  if (row_table)
    memset(row_table, 0, ((size_t)row_count + 1) * sizeof(int));
  full_clear = 1;
}

// Draws one line at y; returns the x after the last glyph (0 for a missing
// line, 1 for an empty one).
int tesk_textctrl_store::draw_line(tesk_bitmap *target, int index, int y)
{
  tesk_textctrl_line line;
  if (!find_line(index, &line))
    return 0;
  int x = 1;
  int i = 0;
  int in_selection = sel.active && index >= sel.start_line && index <= sel.end_line;
  if (in_selection && index == sel.start_line && index == sel.end_line && sel.end_offset < sel.start_offset) {
    TESK_DRAW_LOG(2, "Error in tesk_textctrl::render_partially_selected_nsn_line(), offset < start offset?\n");
    in_selection = 0;
  }
  size_t r = run_index(line.start);
  size_t next_start = r + 1 < runs_used ? run_start(r + 1) : SIZE_MAX;
  tesk_color fg = runs_used > 0 ? unpack_rgb(runs[r].style) : text_color;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(chars + line.start);
  // A line that does not wrap may run far past the right edge: what lies
  // beyond it is not walked, so a paint costs the width, not the line.
  const int right = target->GetWidth();
  for (int k = 0; k < line.length && x < right; k++, i++) {
    size_t pos = line.start + (size_t)k;
    if (pos >= next_start) {
      while (r + 1 < runs_used && run_start(r + 1) <= pos)
        r++;
      next_start = r + 1 < runs_used ? run_start(r + 1) : SIZE_MAX;
      fg = unpack_rgb(runs[r].style);
    }
    const tesk_bitmap *glyph = text_font ? text_font->get_glyph(p[k] & 0x7F) : nullptr;
    if (!glyph)
      continue;
    int selected = 0;
    if (in_selection) {
      selected = 1;
      if (index == sel.start_line && i < sel.start_offset)
        selected = 0;
      if (index == sel.end_line && i > sel.end_offset)
        selected = 0;
    }
    if (selected)
      target->DrawTextGlyph(glyph, x, y, fg, tesk_color::dark_grey);
    else
      target->DrawTextGlyphTransparent(glyph, x, y, fg);
    x += glyph_widths[p[k]];
  }
  return x;
}

int tesk_textctrl_store::line_length(int index) const
{
  return index >= 0 && index < lines_created ? line_len(index) : -1;
}

// Top pixel row of row k (k = 0 is the bottom row when bottom-up).
int tesk_textctrl_store::row_y(int k, int h, int lh) const { return downwards ? k * lh : h - lh - 1 - k * lh; }

// The line row k shows, or INT_MIN for none.
int tesk_textctrl_store::row_index(int k) const
{
  int index = downwards ? (view < 0 ? 0 : view) + k : view - k;
  if (index < 0 || index > last_line || index >= lines_created)
    return INT_MIN;
  return index;
}

void tesk_textctrl_store::note_changed(int top, int bottom, int h)
{
  if (top < 0)
    top = 0;
  if (bottom > h)
    bottom = h;
  tesk_add_row_band(&changes_top, &changes_bottom, top, bottom);
}

void tesk_textctrl_store::take_paint_changes(int *scrolled_dy, int *top, int *bottom)
{
  *scrolled_dy = changes_dy;
  *top = changes_top;
  *bottom = changes_bottom;
  changes_dy = changes_top = changes_bottom = 0;
}

// The whole face: clear (or erase the extents drawn last time) and draw every
// visible row.
void tesk_textctrl_store::paint_all_rows(tesk_bitmap *target, int h, int lh, int rows)
{
  if (full_clear || !row_table) {
    target->Clear(shown_background);
    full_clear = 0;
    if (row_table)
      memset(row_table, 0, (size_t)rows * sizeof(int));
  } else {
    for (int k = 0; k < rows; k++) {
      int w = row_table[k];
      if (w <= 0)
        continue;
      int y = row_y(k, h, lh);
      target->DrawFilledRectangle(0, y, w, y + lh, shown_background);
      row_table[k] = 0;
    }
  }
  changes_dy = 0;
  changes_top = changes_bottom = 0;
  note_changed(0, h, h);
  for (int k = 0; row_states && k < rows; k++)
    row_states[k] = row_state{INT_MIN, -1};
  if (downwards ? h <= 0 : h <= 1)
    return;
  for (int k = 0;; k++) {
    int y = row_y(k, h, lh);
    if (downwards ? y >= h : y <= -lh)
      break;
    int index = downwards ? (view < 0 ? 0 : view) + k : view - k;
    if (downwards ? index > last_line : index < 0)
      break;
    int w = draw_line(target, index, y);
    if (k < rows) {
      row_table[k] = w;
      if (row_states && index >= 0 && index < lines_created)
        row_states[k] = row_state{index, line_length(index)};
    }
  }
}

// Moves the pixels of the rows up by lines rows (down when negative), fills
// the uncovered band with the background and moves the row records along.
// A row keeps its record only when it came from a row that lay wholly inside
// the bitmap.
void tesk_textctrl_store::scroll_rows(tesk_bitmap *target, int lines, int lh, int rows)
{
  int h = target->GetHeight();
  int w = target->GetWidth();
  size_t stride = (size_t)target->GetStride();
  uint8_t *data = target->GetData();
  int shift = lines * lh;
  if (shift > 0) {
    memmove(data, data + (size_t)shift * stride, (size_t)(h - shift) * stride);
    target->DrawFilledRectangle(0, h - shift, w - 1, h - 1, shown_background);
  } else {
    memmove(data + (size_t)(-shift) * stride, data, (size_t)(h + shift) * stride);
    target->DrawFilledRectangle(0, 0, w - 1, -shift - 1, shown_background);
  }
  // Unconsumed changes move with the pixels.
  if (changes_top < changes_bottom) {
    int top = changes_top - shift, bottom = changes_bottom - shift;
    changes_top = changes_bottom = 0;
    note_changed(top, bottom, h);
  }
  changes_dy += shift;
  note_changed(shift > 0 ? h - shift : 0, shift > 0 ? h : -shift, h);
  if (!downwards) {
    // The pixel row under the bottom row belongs to no row.
    target->DrawFilledRectangle(0, h - 1, w - 1, h - 1, shown_background);
    note_changed(h - 1, h, h);
  }

  int step = downwards ? lines : -lines;  // row k now shows what row k + step showed
  int *widths = static_cast<int *>(malloc((size_t)rows * sizeof(int)));
  row_state *states = static_cast<row_state *>(malloc((size_t)rows * sizeof(row_state)));
  if (!widths || !states) {
    free(widths);
    free(states);
    for (int k = 0; k < rows; k++) {
      row_states[k] = row_state{INT_MIN, -2};
      row_table[k] = w - 1;
    }
    return;
  }
  for (int k = 0; k < rows; k++) {
    int from = k + step;
    int y = from >= 0 && from < rows ? row_y(from, h, lh) : -1;
    if (y >= 0 && y + lh <= h) {
      widths[k] = row_table[from];
      states[k] = row_states[from];
    } else {
      widths[k] = w - 1;
      states[k] = row_state{INT_MIN, -2};
    }
  }
  memcpy(row_table, widths, (size_t)rows * sizeof(int));
  memcpy(row_states, states, (size_t)rows * sizeof(row_state));
  free(widths);
  free(states);
}

// Redraws only the rows whose line or line length differ from the last
// paint; lines only grow or are cut back to a prefix between clears and
// re-wraps, so the same length means the same text and colours.
void tesk_textctrl_store::paint_changed_rows(tesk_bitmap *target, int h, int lh, int rows)
{
  int first = downwards ? (view < 0 ? 0 : view) : view;
  int lines = first - painted_first;
  if (lines >= rows || -lines >= rows || (long long)lines * lh >= h || (long long)-lines * lh >= h) {
    paint_all_rows(target, h, lh, rows);
    return;
  }
  if (lines != 0)
    scroll_rows(target, lines, lh, rows);
  for (int k = 0; k < rows; k++) {
    int y = row_y(k, h, lh);
    int visible = downwards ? y < h : y > -lh;
    int index = visible ? row_index(k) : INT_MIN;
    row_state want = {index, index == INT_MIN ? -1 : line_length(index)};
    if (row_states[k].line == want.line && row_states[k].length == want.length)
      continue;
    if (row_table[k] > 0)
      target->DrawFilledRectangle(0, y, row_table[k], y + lh - 1, shown_background);
    row_table[k] = 0;
    if (index != INT_MIN)
      row_table[k] = draw_line(target, index, y);
    row_states[k] = want;
    note_changed(y, y + lh, h);
  }
}

void tesk_textctrl_store::repaint_internal(tesk_bitmap *target)
{
  if (row_height <= 0) {
    TESK_DRAW_LOG(2, "Error in tesk_textctrl::repaint_internal(), font height %d.\n", row_height);
    return;
  }
  if (!target)
    return;
  int h = target->GetHeight();
  int lh = row_height;
  int rows = row_table ? row_count + 1 : 0;
  int selection[5] = {sel.active, sel.start_line, sel.start_offset, sel.end_line, sel.end_offset};
  // Rows can be kept only in a bitmap that holds the last paint of the same
  // content, with glyphs that stay inside their own row.
  bool keep = row_table && row_states && !full_clear && target->IsOk() && target == painted_target &&
              target->GetWidth() == painted_width && h == painted_height &&
              painted_generation == content_generation && max_glyph_height <= lh &&
              painted_top_down == downwards && !memcmp(selection, painted_selection, sizeof selection) &&
              (downwards ? h > 0 : h > 1);
  if (keep)
    paint_changed_rows(target, h, lh, rows);
  else
    paint_all_rows(target, h, lh, rows);
  painted_target = target;
  painted_width = target->GetWidth();
  painted_height = h;
  painted_generation = content_generation;
  painted_top_down = downwards;
  painted_first = downwards ? (view < 0 ? 0 : view) : view;
  memcpy(painted_selection, selection, sizeof selection);
}

// The text colour only concerns later appends; a new background means the
// next paint clears everything.
void tesk_textctrl_store::set_colors(const tesk_color &text, const tesk_color &background)
{
  text_color = text;
  plain_background = background;
  if (shown_background == background)
    return;
  shown_background = background;
  reset_row_table();
}

void tesk_textctrl_store::set_background(const tesk_color &background)
{
  shown_background = background;
  reset_row_table();
}
