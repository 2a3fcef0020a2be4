// Text store of the text control: laying out and wrapping lines at the
// window's width (and again after a rebuild), the font's metrics and the
// scroll formulas.
#include <climits>
#include <cstring>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "textctrl_store.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A line longer than this many bytes goes on in a new line, so that line
// lengths and widths stay far from the int limit and one line stays far
// below the scrollback's byte bound (older lines can then be dropped).
enum { longest_line = 1 << 24 };

// Number of printable bytes (0x20..0x7E) in p[0, length).
static int printable_count(const unsigned char *p, int length)
{
  int i = 0, n = 0;
#if defined(__SSE2__)
  // c - 0x20 below 0x5F unsigned, compared signed with the sign bit turned.
  const __m128i low = _mm_set1_epi8(0x20), sign = _mm_set1_epi8((char)0x80);
  const __m128i limit = _mm_set1_epi8((char)(0x5F ^ 0x80));
  for (; i + 16 <= length; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    __m128i t = _mm_xor_si128(_mm_sub_epi8(v, low), sign);
    unsigned others = ~(unsigned)_mm_movemask_epi8(_mm_cmplt_epi8(t, limit)) & 0xFFFFu;
    n += 16 - (others ? __builtin_popcount(others) : 0);
  }
#endif
  for (; i < length; i++)
    n += (unsigned char)(p[i] - 32) < 95;
  return n;
}

int tesk_textctrl_store::segment_width(const char *text, int length) const
{
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  if (uniform_width > 0) {
    // Fixed-pitch font: every printable character has the same width.
    return printable_count(p, length) * uniform_width;
  }
  int w = 0;
  for (int i = 0; i < length; i++)
    w += glyph_widths[p[i]];
  return w;
}

void tesk_textctrl_store::next_line(size_t start)
{
  if (!add_line(start))
    return;
  last_line++;
  current_line_width = 0;
  if (!locked && !downwards)
    view = last_line;
}

// Lays out the stored bytes not laid out yet up to end.
void tesk_textctrl_store::layout_range(size_t end_offset)
{
  if (end_offset > text_used)
    end_offset = text_used;
  if (laid_out_to >= end_offset)
    return;
  const char *p = chars + laid_out_to;
  const char *end = chars + end_offset;
  laid_out_to = end_offset;
  for (;;) {
    const char *nl = static_cast<const char *>(memchr(p, '\n', (size_t)(end - p)));
    const char *seg_end = nl ? nl : end;
    if (seg_end > p)
      add_segment((size_t)(p - chars), (size_t)(seg_end - chars));
    if (!nl)
      break;
    lines[last_line].length_hard |= 1;
    next_line((size_t)(nl + 1 - chars));
    p = nl + 1;
  }
}

// Adds the bytes [from, to) (no newline among them) to the current line and
// breaks it where it got too wide.
void tesk_textctrl_store::add_segment(size_t from, size_t to)
{
  while (from < to) {
    int length = line_len(last_line);
    if (length == 0)
      set_line_start(last_line, from);
    size_t room = (size_t)(longest_line - length);
    if (room == 0) {
      next_line(from);
      if (line_len(last_line) != 0)
        return;  // no more lines: the rest is not laid out
      continue;
    }
    int n = (int)(to - from < room ? to - from : room);
    set_line_length(last_line, length + n);
    int width = segment_width(chars + from, n);
    current_line_width = width > INT_MAX - current_line_width ? INT_MAX : current_line_width + width;
    from += (size_t)n;
    if (wrapping && current_line_width >= client_width)
      calc_break_position();
  }
}

// Where the current line must break: the offset of the first byte of the
// lower part and the width of the upper part. After the last space that
// fitted, else before the first character that does not fit; 0 when there is
// no break (even the first character does not fit).
int tesk_textctrl_store::find_break(int index, int *offset_out, int *upper_width_out) const
{
  const unsigned char *p = reinterpret_cast<const unsigned char *>(chars + line_start(index));
  int length = line_len(index);
  int w = uniform_width;
  if (w > 0 && index == last_line && (long long)length * w == current_line_width) {
    // Fixed pitch and every character printable (the others are 0 wide):
    // the first character that does not fit is known from the width alone.
    int over = client_width <= w ? 0 : (client_width - 1) / w;
    if (over >= length)
      return 0;
    for (int j = over - 1; j >= 0; j--) {
      if (p[j] == ' ' || p[j] == '\t') {
        *offset_out = j + 1;
        *upper_width_out = (j + 1) * w;
        return 1;
      }
    }
    if (over == 0)
      return 0;
    *offset_out = over;
    *upper_width_out = over * w;
    return 1;
  }
  int sum = 0;
  int space_offset = -1, space_width = 0;
  for (int i = 0; i < length; i++) {
    int before = sum;
    sum += glyph_widths[p[i]];
    if (sum >= client_width) {
      if (space_offset >= 0) {
        *offset_out = space_offset;
        *upper_width_out = space_width;
        return 1;
      }
      if (i == 0)
        return 0;
      *offset_out = i;
      *upper_width_out = before;
      return 1;
    }
    if (p[i] == ' ' || p[i] == '\t') {
      space_offset = i + 1;
      space_width = sum;
    }
  }
  return 0;
}

void tesk_textctrl_store::calc_break_position()
{
  for (;;) {
    int offset = 0;
    int upper_width = 0;
    if (!find_break(last_line, &offset, &upper_width))
      return;
    int total = current_line_width;
    int rest = line_len(last_line) - offset;
    size_t start = line_start(last_line) + (size_t)offset;
    int before = last_line;
    next_line(start);
    if (last_line == before)
      return;  // no more lines: the line stays whole
    set_line_length(before, offset);
    set_line_length(last_line, rest);
    current_line_width = total - upper_width;
    if (current_line_width < client_width)
      return;
  }
}

void tesk_textctrl_store::rewrap_all()
{
  reset_selection();
  redraw_later();
  last_line = 0;
  view = 0;
  content_generation++;
  lines_created = 0;
  line_steps.cut(0);
  add_line(0);
  current_line_width = 0;
  laid_out_to = layout_start;
  layout_range(text_used);
  // A top-down view that follows (a popup's) shows the new end, its last
  // line on the bottom row, as a bottom-up one does already (the layout
  // takes it along); a held view starts at line 0.
  if (downwards && !locked)
    view = end_of_top_down_view();
  keep_bounds();
}

int tesk_textctrl_store::set_font(tesk_bitmap_font *new_font)
{
  // The same font at the same metrics wraps the same: no re-wrap (a
  // character switch hands the fonts on even when nothing changed).
  int widths[256];
  memcpy(widths, glyph_widths, sizeof widths);
  int old_height = row_height, old_glyph_height = max_glyph_height;
  const tesk_bitmap_font *old_font = text_font;
  text_font = new_font;
  compute_glyph_widths();
  int rewrap = text_font != old_font || memcmp(widths, glyph_widths, sizeof widths) != 0 ||
               old_height != row_height || old_glyph_height != max_glyph_height;
  if (rewrap)
    rewrap_all();
  reset_row_table();
  return rewrap;
}

void tesk_textctrl_store::compute_glyph_widths()
{
  for (int c = 0; c < 256; c++) {
    int w = 0;
    if (text_font)
      text_font->get_char_extent(c, &w, nullptr);
    glyph_widths[c] = w;
  }
  uniform_width = glyph_widths[32];
  for (int c = 0; c < 256; c++) {
    int printable = c >= 32 && c <= 126;
    if ((printable && glyph_widths[c] != uniform_width) || (!printable && glyph_widths[c] != 0))
      uniform_width = 0;
  }
  max_glyph_height = 0;
  for (int c = 0; text_font && c < 128; c++) {
    const tesk_bitmap *glyph = text_font->get_glyph(c);
    if (glyph && glyph->GetHeight() > max_glyph_height)
      max_glyph_height = glyph->GetHeight();
  }
  int h = 0;
  if (text_font)
    text_font->get_char_extent('f', nullptr, &h);
  row_height = h;
  if (tesk_textctrl_compact_mode)
    row_height -= 1;
}

int tesk_textctrl_store::text_width(const char *text) const
{
  return text ? segment_width(text, (int)strlen(text)) : 0;
}

void tesk_textctrl_store::get_font_metrics(int *widest, int *line_height_out) const
{
  int w = 0;
  for (int c = 32; c <= 126; c++)
    if (glyph_widths[c] > w)
      w = glyph_widths[c];
  if (widest)
    *widest = w;
  if (line_height_out)
    *line_height_out = row_height;
}

int tesk_textctrl_store::rows_shown() const
{
  if (row_height <= 0)
    return 20;
  int n = client_height / row_height;
  return n < 1 ? 1 : n;
}

int tesk_textctrl_store::end_of_top_down_view() const
{
  int top = last_line + 1 - rows_shown();
  return top > 0 ? top : 0;
}

int tesk_textctrl_store::get_visible_line_count()
{
  if (row_height <= 0)
    TESK_DRAW_LOG(2, "Error in tesk_textctrl::get_visible_line_count(), font height %d.\n", row_height);
  return rows_shown();
}

// A top-down view goes no further than its end, the last line on the bottom
// row: past it the rows under the text would be blank.
void tesk_textctrl_store::set_view_line(int line)
{
  int high = downwards ? end_of_top_down_view() : last_line + get_visible_line_count();
  if (line > high)
    line = high;
  if (line < 0)
    line = 0;
  view = line;
  redraw_later();
}

int tesk_textctrl_store::set_top_line(int line)
{
  if (!downwards)
    line += get_visible_line_count();
  set_view_line(line);
  return line;
}

void tesk_textctrl_store::get_scroll_range(int *position, int *range, int *page)
{
  int p = get_visible_line_count();
  int pos, r;
  if (downwards) {
    // The thumb's last place is the end: the lines there are, at least a page.
    pos = view;
    r = last_line + 1 > p ? last_line + 1 : p;
  } else {
    pos = view - p;
    r = last_line;
  }
  if (position)
    *position = pos;
  if (range)
    *range = r;
  if (page)
    *page = p;
}

void tesk_textctrl_store::resize(int width, int height)
{
  // A top-down view (a popup's) that shows its end keeps showing it at a
  // new height, as a bottom-up one does by itself; one scrolled back keeps
  // its top line while that leaves no blank rows under the text, else it
  // shows the end.
  const int at_end = downwards && !locked && view >= last_line + 1 - rows_shown();
  client_height = height;
  if (width != last_layout_width) {
    client_width = width;
    rewrap_all();
    last_layout_width = width;
  } else if (downwards) {
    set_view_line(at_end ? end_of_top_down_view() : view);  // no further than the new end
  }
  client_width = width;
  reset_row_table();
}

void tesk_textctrl_store::rebuild(size_t from)
{
  {
    if (from > text_used)
      from = text_used;
    if (from > 0)
      cut_text_front(from);
    // As if appended afresh: the newlines that open the first piece are not
    // laid out.
    size_t piece = runs_used > 1 ? run_start(1) : text_used;
    if (piece > tesk_textctrl_max_append)
      piece = tesk_textctrl_max_append;
    size_t k = 0;
    while (k < piece && chars[k] == '\n')
      k++;
    layout_start = k;
    at_start = text_used == 0;
  }
  rewrap_all();
}
