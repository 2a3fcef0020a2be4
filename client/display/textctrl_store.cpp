// Text store of the text control: appending, laying out and wrapping lines,
// the line table, the scroll formulas and painting the visible rows.
#include "textctrl_store.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bulk_pool.h"
#include "bitmap_log.h"

// Bytes 0x80..0xFF, sixteen per row.
const char tesk_textctrl_high_byte_table[128] = {
    'E', ' ', '\'', 'f', '"', '-', 't', 't', '^', '%', 'S', '<', 'O', ' ', 'Z', ' ',
    ' ', '\'', '\'', '"', '"', '*', '-', '-', '~', ' ', 's', '>', 'o', ' ', 'z', 'Y',
    ' ', '!', 'c', 'L', 'o', 'Y', '|', 'S', '-', 'C', 'a', '<', '!', '-', 'R', '-',
    'o', 'x', '2', '3', '\'', 'u', 'P', '.', '.', '1', 'o', '>', ' ', ' ', ' ', '?',
    'A', 'A', 'A', 'A', 'A', 'A', 'A', 'C', 'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',
    'D', 'N', 'O', 'O', 'O', 'O', 'O', 'x', 'O', 'U', 'U', 'U', 'U', 'Y', 'P', 'S',
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',
    'o', 'n', 'o', 'o', 'o', 'o', 'o', '/', 'o', 'u', 'u', 'u', 'u', 'y', 'p', 'y',
};

int tesk_textctrl_compact_mode = 0;

static_assert(sizeof(tesk_textctrl_chunk) == 32, "chunks are 32-byte pool objects");

// Every chunk of every text control comes from this pool and goes back to it.
static tesk_bulk_pool chunk_pool("class tesk_textctrl_chunk", 32, 0x40000);

enum { line_table_step = 65536, lines_per_block = 4096 };

// Stored texts of the raw chunks, packed one after another.
struct tesk_textctrl_store::text_block {
  text_block *next;
  size_t used;
  size_t capacity;
  char data[1];
};

// Line records, allocated a block at a time and kept until destruction.
struct tesk_textctrl_store::line_block {
  line_block *next;
  tesk_textctrl_line lines[lines_per_block];
};

static uint32_t pack_rgb(const tesk_color &c)
{
  return (uint32_t)(c.r & 0xFF) << 16 | (uint32_t)(c.g & 0xFF) << 8 | (uint32_t)(c.b & 0xFF);
}

static tesk_color unpack_rgb(uint32_t rgb)
{
  return tesk_color((int)(rgb >> 16) & 0xFF, (int)(rgb >> 8) & 0xFF, (int)rgb & 0xFF);
}

tesk_textctrl_store::tesk_textctrl_store()
  : scroll_lock(0), autoscroll_speed(0), url_click_latch(0), mouse_captured(0), selection_active(0),
    select_start_line(0), select_start_offset(0), select_end_line(0), select_end_offset(0), anchor_line(0),
    anchor_offset(0), current_line_sel(0), current_offset_sel(0), current_line(0), current_column(0), at_start(1),
    effective_background(tesk_color::black), base_background(tesk_color::black), text_color(tesk_color::white),
    font(nullptr), line_height(0), uniform_width(0), wrap(1), top_down(0), view_line(0), last_layout_width(-1), window_width(0),
    window_height(0), raw_first(nullptr), raw_tail(&raw_first), line_table(nullptr), line_capacity(0),
    lines_created(0), line_blocks(nullptr), text_blocks(nullptr), current_line_width(0), row_table(nullptr),
    row_count(-1), full_clear(1), row_states(nullptr), content_generation(0), painted_generation(-1),
    painted_first(0), painted_top_down(0), painted_target(nullptr), painted_width(0), painted_height(0), max_glyph_height(0),
    changes_dy(0), changes_top(0), changes_bottom(0)
{
  memset(glyph_widths, 0, sizeof glyph_widths);
  memset(painted_selection, 0, sizeof painted_selection);
  line_table = static_cast<tesk_textctrl_line **>(calloc(line_table_step, sizeof(tesk_textctrl_line *)));
  if (line_table)
    line_capacity = line_table_step;
  get_line(0);
  reset_row_table();
}

tesk_textctrl_store::~tesk_textctrl_store()
{
  empty_lines();
  give_chunk_list(raw_first);
  raw_first = nullptr;
  free_text_blocks();
  while (line_blocks) {
    line_block *b = line_blocks;
    line_blocks = b->next;
    free(b);
  }
  free(line_table);
  free(row_table);
  free(row_states);
}

tesk_textctrl_chunk *tesk_textctrl_store::take_chunk() { return chunk_pool.take_as<tesk_textctrl_chunk>(); }

void tesk_textctrl_store::give_chunk_list(tesk_textctrl_chunk *c)
{
  while (c) {
    tesk_textctrl_chunk *next = c->next;
    chunk_pool.give(c);
    c = next;
  }
}

char *tesk_textctrl_store::store_text(const char *text, int length)
{
  size_t need = (size_t)length + 1;
  text_block *b = text_blocks;
  if (!b || b->capacity - b->used < need) {
    size_t capacity = b ? b->capacity * 2 : 4096;
    if (capacity > (1u << 20))
      capacity = 1u << 20;
    if (capacity < need)
      capacity = need;
    b = static_cast<text_block *>(malloc(sizeof(text_block) + capacity));
    if (!b) {
      tesk_draw_log(1, "Error in tesk_textctrl::append_text(), out of memory.\n");
      abort();
    }
    b->next = text_blocks;
    b->used = 0;
    b->capacity = capacity;
    text_blocks = b;
  }
  char *out = b->data + b->used;
  memcpy(out, text, (size_t)length);
  out[length] = 0;
  b->used += need;
  return out;
}

void tesk_textctrl_store::free_text_blocks()
{
  while (text_blocks) {
    text_block *b = text_blocks;
    text_blocks = b->next;
    free(b);
  }
}

tesk_textctrl_line *tesk_textctrl_store::get_line(int index)
{
  if (index < 0)
    return nullptr;
  if (index < lines_created)
    return line_table[index];
  // Indices grow one at a time; anything else is a caller's fault.
  if (index != lines_created)
    return nullptr;
  if (index >= line_capacity) {
    if (line_capacity > 0x7FFFFFFF - line_table_step)
      return nullptr;
    // The table grows by a fixed step; realloc lets large tables move
    // without copying.
    int capacity = line_capacity + line_table_step;
    tesk_textctrl_line **table = static_cast<tesk_textctrl_line **>(
        realloc(line_table, (size_t)capacity * sizeof(tesk_textctrl_line *)));
    if (!table) {
      tesk_draw_log(1, "Error in tesk_textctrl::get_line(), out of memory.\n");
      abort();
    }
    memset(table + line_capacity, 0, (size_t)line_table_step * sizeof(tesk_textctrl_line *));
    line_table = table;
    line_capacity = capacity;
  }
  int slot = index % lines_per_block;
  if (slot == 0) {
    line_block *b = static_cast<line_block *>(malloc(sizeof(line_block)));
    if (!b) {
      tesk_draw_log(1, "Error in tesk_textctrl::get_line(), out of memory.\n");
      abort();
    }
    b->next = line_blocks;
    line_blocks = b;
  }
  tesk_textctrl_line *line = &line_blocks->lines[slot];
  line->first = nullptr;
  line->tail = &line->first;
  line->hard_newline = 0;
  line_table[index] = line;
  lines_created = index + 1;
  return line;
}

const tesk_textctrl_line *tesk_textctrl_store::find_line(int index) const
{
  if (index < 0 || index >= lines_created)
    return nullptr;
  return line_table[index];
}

int tesk_textctrl_store::line_text(int index, char *buffer, int size) const
{
  if (!buffer || size <= 0)
    return 0;
  int n = 0;
  const tesk_textctrl_line *line = find_line(index);
  for (const tesk_textctrl_chunk *c = line ? line->first : nullptr; c; c = c->next) {
    int take = c->length;
    if (take > size - 1 - n)
      take = size - 1 - n;
    memcpy(buffer + n, c->text, (size_t)take);
    n += take;
  }
  buffer[n] = 0;
  return n;
}

size_t tesk_textctrl_store::held_bytes() const
{
  size_t n = (size_t)line_capacity * sizeof(tesk_textctrl_line *);
  for (const text_block *b = text_blocks; b; b = b->next)
    n += sizeof(text_block) + b->capacity;
  for (const line_block *b = line_blocks; b; b = b->next)
    n += sizeof(line_block);
  for (const tesk_textctrl_chunk *c = raw_first; c; c = c->next)
    n += sizeof *c;
  for (int i = 0; i < lines_created; i++)
    for (const tesk_textctrl_chunk *c = line_table[i]->first; c; c = c->next)
      n += sizeof *c;
  return n;
}

void tesk_textctrl_store::empty_lines()
{
  for (int i = 0; i < lines_created; i++) {
    tesk_textctrl_line *line = line_table[i];
    give_chunk_list(line->first);
    line->first = nullptr;
    line->tail = &line->first;
    line->hard_newline = 0;
  }
  current_line_width = 0;
}

int tesk_textctrl_store::segment_width(const char *text, int length) const
{
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  if (uniform_width > 0) {
    // Fixed-pitch font: every printable character has the same width.
    int n = 0;
    for (int i = 0; i < length; i++)
      n += (unsigned char)(p[i] - 32) < 95;
    return n * uniform_width;
  }
  int w = 0;
  for (int i = 0; i < length; i++)
    w += glyph_widths[p[i]];
  return w;
}

void tesk_textctrl_store::append_text(const char *text)
{
  if (!text)
    return;
  append_bytes(text, strlen(text));
}

void tesk_textctrl_store::append_bytes(const char *text, size_t length)
{
  if (!text)
    return;
  const char *end = text + length;
  if (at_start) {
    while (text < end && *text == '\n')
      text++;
    at_start = 0;
  }
  std::lock_guard<std::mutex> lock(text_mutex);
  char buffer[tesk_textctrl_max_append + 1];
  int n = 0;
  int column = current_column;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  const unsigned char *stop = reinterpret_cast<const unsigned char *>(end);
  for (; p < stop && *p; p++) {
    unsigned char c = *p;
    if (c == '\t') {
      int tab_stop = (column / 8 + 1) * 8;
      while (column < tab_stop) {
        if (n < tesk_textctrl_max_append)
          buffer[n++] = ' ';
        column++;
      }
      continue;
    }
    if (n >= tesk_textctrl_max_append) {
      // Dropped silently; the column still follows the text as given.
      column = (c == '\n' || c == '\r') ? 0 : column + 1;
      continue;
    }
    if (c == '\n' || c == '\r') {
      buffer[n++] = (char)c;
      column = 0;
    } else if (c >= 0x80) {
      buffer[n++] = tesk_textctrl_high_byte_table[c - 0x80];
      column++;
    } else {
      buffer[n++] = (char)c;
      column++;
    }
  }
  current_column = column;
  tesk_textctrl_chunk *raw = take_chunk();
  raw->next = nullptr;
  raw->text = store_text(buffer, n);
  raw->length = n;
  raw->rgb = pack_rgb(text_color);
  raw->width = 0;
  *raw_tail = raw;
  raw_tail = &raw->next;
  layout_chunk(raw);
}

void tesk_textctrl_store::next_line()
{
  current_line++;
  get_line(current_line);
  current_line_width = 0;
  if (!scroll_lock && !top_down)
    view_line = current_line;
}

void tesk_textctrl_store::layout_chunk(tesk_textctrl_chunk *raw)
{
  const char *p = raw->text;
  const char *end = p + raw->length;
  int total = 0;
  for (;;) {
    const char *nl = static_cast<const char *>(memchr(p, '\n', (size_t)(end - p)));
    const char *seg_end = nl ? nl : end;
    int seg_length = (int)(seg_end - p);
    // A final empty segment adds nothing to the open line.
    if (nl || seg_length > 0)
      total += add_segment(raw, p, seg_length);
    if (!nl)
      break;
    tesk_textctrl_line *line = get_line(current_line);
    if (line)
      line->hard_newline = 1;
    next_line();
    p = nl + 1;
  }
  raw->width = total;
}

int tesk_textctrl_store::add_segment(const tesk_textctrl_chunk *raw, const char *text, int length)
{
  tesk_textctrl_line *line = get_line(current_line);
  if (!line)
    return 0;
  tesk_textctrl_chunk *c = take_chunk();
  c->next = nullptr;
  c->text = text;
  c->length = length;
  c->rgb = raw->rgb;
  c->width = segment_width(text, length);
  *line->tail = c;
  line->tail = &c->next;
  int width = c->width;
  current_line_width += width;
  if (wrap && current_line_width >= window_width)
    calc_break_position();
  return width;
}

// Where the line must break: the chunk and offset of the first character of
// the lower part, and the width of the upper part. Returns 0 when there is no
// break (even the first character does not fit). Chunks that fit whole are
// skipped by their widths; only the chunk where the width is reached is walked
// character by character, and earlier chunks are searched backwards for the
// last space when that chunk has none.
int tesk_textctrl_store::find_break(const tesk_textctrl_line *line, tesk_textctrl_chunk **chunk_out,
                                    int *offset_out, int *upper_width_out) const
{
  enum { remembered = 64 };
  tesk_textctrl_chunk *fitted[remembered];
  int fitted_before[remembered];
  int nfitted = 0;
  int sum = 0;
  int index = 0;
  for (tesk_textctrl_chunk *c = line->first; c; c = c->next) {
    if (sum + c->width < window_width && nfitted < remembered) {
      fitted[nfitted] = c;
      fitted_before[nfitted++] = sum;
      sum += c->width;
      index += c->length;
      continue;
    }
    if (sum + c->width < window_width) {
      // A line of very many small chunks: walk it all from the start.
      return find_break_slow(line, chunk_out, offset_out, upper_width_out);
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(c->text);
    int space_offset = -1, space_width = 0;
    for (int i = 0; i < c->length; i++) {
      int before = sum;
      sum += glyph_widths[p[i]];
      if (sum >= window_width) {
        if (space_offset >= 0) {
          *chunk_out = c;
          *offset_out = space_offset;
          *upper_width_out = space_width;
          return 1;
        }
        for (int j = nfitted - 1; j >= 0; j--) {
          const unsigned char *q = reinterpret_cast<const unsigned char *>(fitted[j]->text);
          for (int k = fitted[j]->length - 1; k >= 0; k--) {
            if (q[k] == ' ' || q[k] == '\t') {
              *chunk_out = fitted[j];
              *offset_out = k + 1;
              *upper_width_out = fitted_before[j] + segment_width(fitted[j]->text, k + 1);
              return 1;
            }
          }
        }
        if (index + i == 0)
          return 0;
        *chunk_out = c;
        *offset_out = i;
        *upper_width_out = before;
        return 1;
      }
      if (p[i] == ' ' || p[i] == '\t') {
        space_offset = i + 1;
        space_width = sum;
      }
    }
    // Zero-width characters may end a chunk whose width reached the limit
    // only by rounding of the caller's sum; go on with the next chunk.
    index += c->length;
    if (nfitted < remembered) {
      fitted[nfitted] = c;
      fitted_before[nfitted++] = sum - c->width;
    } else {
      return find_break_slow(line, chunk_out, offset_out, upper_width_out);
    }
  }
  return 0;
}

// The plain character walk from the start of the line.
int tesk_textctrl_store::find_break_slow(const tesk_textctrl_line *line, tesk_textctrl_chunk **chunk_out,
                                         int *offset_out, int *upper_width_out) const
{
  int sum = 0;
  int index = 0;
  tesk_textctrl_chunk *space_chunk = nullptr;
  int space_offset = 0;
  int space_width = 0;
  for (tesk_textctrl_chunk *c = line->first; c; c = c->next) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(c->text);
    for (int i = 0; i < c->length; i++, index++) {
      int before = sum;
      sum += glyph_widths[p[i]];
      if (sum >= window_width) {
        if (space_chunk) {
          *chunk_out = space_chunk;
          *offset_out = space_offset;
          *upper_width_out = space_width;
          return 1;
        }
        if (index == 0)
          return 0;
        *chunk_out = c;
        *offset_out = i;
        *upper_width_out = before;
        return 1;
      }
      if (p[i] == ' ' || p[i] == '\t') {
        space_chunk = c;
        space_offset = i + 1;
        space_width = sum;
      }
    }
  }
  return 0;
}

void tesk_textctrl_store::calc_break_position()
{
  for (;;) {
    tesk_textctrl_line *line = get_line(current_line);
    if (!line)
      return;
    tesk_textctrl_chunk *chunk = nullptr;
    int offset = 0;
    int upper_width = 0;
    if (!find_break(line, &chunk, &offset, &upper_width))
      return;
    tesk_textctrl_chunk *lower;
    tesk_textctrl_chunk **upper_end;
    if (offset == 0) {
      // The break falls before the whole chunk: it moves down unsplit.
      tesk_textctrl_chunk *prev = line->first;
      while (prev && prev->next != chunk)
        prev = prev->next;
      if (!prev) {
        tesk_draw_log(2, "Error in tesk_textctrl::calc_break_position(), broken chunk not in list?\n");
        return;
      }
      lower = chunk;
      upper_end = &prev->next;
    } else if (offset >= chunk->length) {
      // After a space that ends its chunk: the next chunk starts the new line.
      lower = chunk->next;
      upper_end = &chunk->next;
      if (!lower) {
        tesk_draw_log(2, "Error in tesk_textctrl::calc_break_position(), broken chunk not in list?\n");
        return;
      }
    } else {
      lower = take_chunk();
      lower->text = chunk->text + offset;
      lower->length = chunk->length - offset;
      lower->rgb = chunk->rgb;
      lower->width = segment_width(lower->text, lower->length);
      lower->next = chunk->next;
      chunk->length = offset;
      chunk->width -= lower->width;
      upper_end = &chunk->next;
    }
    *upper_end = nullptr;
    line->tail = upper_end;
    int total = current_line_width;
    tesk_textctrl_line *below = get_line(current_line + 1);
    if (!below) {
      give_chunk_list(lower);
      return;
    }
    if (below->first) {
      tesk_draw_log(2, "Error in tesk_textctrl::calc_break_position(), next line has stuff in it?\n");
      give_chunk_list(below->first);
    }
    below->first = lower;
    tesk_textctrl_chunk *last = lower;
    while (last->next)
      last = last->next;
    below->tail = &last->next;
    below->hard_newline = 0;
    next_line();
    current_line_width = total - upper_width;
    if (current_line_width < window_width)
      return;
  }
}

void tesk_textctrl_store::clear()
{
  reset_selection();
  store_redraw();
  std::lock_guard<std::mutex> lock(text_mutex);
  current_line = 0;
  current_column = 0;
  view_line = 0;
  at_start = 1;
  content_generation++;
  empty_lines();
  give_chunk_list(raw_first);
  raw_first = nullptr;
  raw_tail = &raw_first;
  free_text_blocks();
  get_line(0);
}

void tesk_textctrl_store::rewrap_all()
{
  reset_selection();
  store_redraw();
  std::lock_guard<std::mutex> lock(text_mutex);
  current_line = 0;
  view_line = 0;
  content_generation++;
  empty_lines();
  for (tesk_textctrl_chunk *raw = raw_first; raw; raw = raw->next)
    layout_chunk(raw);
}

// The text colour only concerns later appends; a new background means the
// next paint clears everything.
void tesk_textctrl_store::set_colors(const tesk_color &text, const tesk_color &background)
{
  text_color = text;
  base_background = background;
  if (effective_background == background)
    return;
  effective_background = background;
  reset_row_table();
}

void tesk_textctrl_store::set_background(const tesk_color &background)
{
  effective_background = background;
  reset_row_table();
}

void tesk_textctrl_store::set_font(tesk_bitmap_font *new_font)
{
  font = new_font;
  compute_glyph_widths();
  rewrap_all();
  reset_row_table();
}

void tesk_textctrl_store::compute_glyph_widths()
{
  for (int c = 0; c < 256; c++) {
    int w = 0;
    if (font)
      font->get_char_extent(c, &w, nullptr);
    glyph_widths[c] = w;
  }
  uniform_width = glyph_widths[32];
  for (int c = 0; c < 256; c++) {
    int printable = c >= 32 && c <= 126;
    if ((printable && glyph_widths[c] != uniform_width) || (!printable && glyph_widths[c] != 0))
      uniform_width = 0;
  }
  max_glyph_height = 0;
  for (int c = 0; font && c < 128; c++) {
    const tesk_bitmap *glyph = font->get_glyph(c);
    if (glyph && glyph->GetHeight() > max_glyph_height)
      max_glyph_height = glyph->GetHeight();
  }
  int h = 0;
  if (font)
    font->get_char_extent('f', nullptr, &h);
  line_height = h;
  if (tesk_textctrl_compact_mode)
    line_height -= 1;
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
    *line_height_out = line_height;
}

int tesk_textctrl_store::get_visible_line_count()
{
  if (line_height <= 0) {
    tesk_draw_log(2, "Error in tesk_textctrl::get_visible_line_count(), font height %d.\n", line_height);
    return 20;
  }
  int n = window_height / line_height;
  return n < 1 ? 1 : n;
}

void tesk_textctrl_store::set_view_line(int line)
{
  int high = top_down ? current_line : current_line + get_visible_line_count();
  if (line > high)
    line = high;
  if (line < 0)
    line = 0;
  view_line = line;
  store_redraw();
}

int tesk_textctrl_store::set_top_line(int line)
{
  if (!top_down)
    line += get_visible_line_count();
  set_view_line(line);
  return line;
}

void tesk_textctrl_store::get_scroll_range(int *position, int *range, int *page)
{
  int p = get_visible_line_count();
  int pos, r;
  if (top_down) {
    pos = view_line;
    r = current_line + p + 1;
  } else {
    pos = view_line - p;
    r = current_line;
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
  window_height = height;
  if (width != last_layout_width) {
    window_width = width;
    rewrap_all();
    last_layout_width = width;
  }
  window_width = width;
  reset_row_table();
}

void tesk_textctrl_store::reset_row_table()
{
  int lh = line_height < 1 ? 1 : line_height;
  int rows = window_height / lh;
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
  const tesk_textctrl_line *line = find_line(index);
  if (!line)
    return 0;
  int x = 1;
  int i = 0;
  int sel = selection_active && index >= select_start_line && index <= select_end_line;
  if (sel && index == select_start_line && index == select_end_line && select_end_offset < select_start_offset) {
    tesk_draw_log(2, "Error in tesk_textctrl::render_partially_selected_nsn_line(), offset < start offset?\n");
    sel = 0;
  }
  for (const tesk_textctrl_chunk *c = line->first; c; c = c->next) {
    tesk_color fg = unpack_rgb(c->rgb);
    const unsigned char *p = reinterpret_cast<const unsigned char *>(c->text);
    for (int k = 0; k < c->length; k++, i++) {
      const tesk_bitmap *glyph = font ? font->get_glyph(p[k] & 0x7F) : nullptr;
      if (!glyph)
        continue;
      int selected = 0;
      if (sel) {
        selected = 1;
        if (index == select_start_line && i < select_start_offset)
          selected = 0;
        if (index == select_end_line && i > select_end_offset)
          selected = 0;
      }
      if (selected)
        target->DrawTextGlyph(glyph, x, y, fg, tesk_color::dark_grey);
      else
        target->DrawTextGlyphTransparent(glyph, x, y, fg);
      x += glyph_widths[p[k]];
    }
  }
  return x;
}

int tesk_textctrl_store::line_length(int index) const
{
  const tesk_textctrl_line *line = find_line(index);
  if (!line)
    return -1;
  int n = 0;
  for (const tesk_textctrl_chunk *c = line->first; c; c = c->next)
    n += c->length;
  return n;
}

// Top pixel row of row k (k = 0 is the bottom row when bottom-up).
int tesk_textctrl_store::row_y(int k, int h, int lh) const { return top_down ? k * lh : h - lh - 1 - k * lh; }

// The line row k shows, or INT_MIN for none.
int tesk_textctrl_store::row_index(int k) const
{
  int index = top_down ? (view_line < 0 ? 0 : view_line) + k : view_line - k;
  if (index < 0 || index > current_line || !find_line(index))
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
  std::lock_guard<std::mutex> lock(text_mutex);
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
    target->Clear(effective_background);
    full_clear = 0;
    if (row_table)
      memset(row_table, 0, (size_t)rows * sizeof(int));
  } else {
    for (int k = 0; k < rows; k++) {
      int w = row_table[k];
      if (w <= 0)
        continue;
      int y = row_y(k, h, lh);
      target->DrawFilledRectangle(0, y, w, y + lh, effective_background);
      row_table[k] = 0;
    }
  }
  changes_dy = 0;
  changes_top = changes_bottom = 0;
  note_changed(0, h, h);
  for (int k = 0; row_states && k < rows; k++)
    row_states[k] = row_state{INT_MIN, -1};
  if (top_down ? h <= 0 : h <= 1)
    return;
  for (int k = 0;; k++) {
    int y = row_y(k, h, lh);
    if (top_down ? y >= h : y <= -lh)
      break;
    int index = top_down ? (view_line < 0 ? 0 : view_line) + k : view_line - k;
    if (top_down ? index > current_line : index < 0)
      break;
    int w = draw_line(target, index, y);
    if (k < rows) {
      row_table[k] = w;
      if (row_states && find_line(index))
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
    target->DrawFilledRectangle(0, h - shift, w - 1, h - 1, effective_background);
  } else {
    memmove(data + (size_t)(-shift) * stride, data, (size_t)(h + shift) * stride);
    target->DrawFilledRectangle(0, 0, w - 1, -shift - 1, effective_background);
  }
  // Unconsumed changes move with the pixels.
  if (changes_top < changes_bottom) {
    int top = changes_top - shift, bottom = changes_bottom - shift;
    changes_top = changes_bottom = 0;
    note_changed(top, bottom, h);
  }
  changes_dy += shift;
  note_changed(shift > 0 ? h - shift : 0, shift > 0 ? h : -shift, h);
  if (!top_down) {
    // The pixel row under the bottom row belongs to no row.
    target->DrawFilledRectangle(0, h - 1, w - 1, h - 1, effective_background);
    note_changed(h - 1, h, h);
  }

  int step = top_down ? lines : -lines;  // row k now shows what row k + step showed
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
  int first = top_down ? (view_line < 0 ? 0 : view_line) : view_line;
  int lines = first - painted_first;
  if (lines >= rows || -lines >= rows || (long long)lines * lh >= h || (long long)-lines * lh >= h) {
    paint_all_rows(target, h, lh, rows);
    return;
  }
  if (lines != 0)
    scroll_rows(target, lines, lh, rows);
  for (int k = 0; k < rows; k++) {
    int y = row_y(k, h, lh);
    int visible = top_down ? y < h : y > -lh;
    int index = visible ? row_index(k) : INT_MIN;
    row_state want = {index, index == INT_MIN ? -1 : line_length(index)};
    if (row_states[k].line == want.line && row_states[k].length == want.length)
      continue;
    if (row_table[k] > 0)
      target->DrawFilledRectangle(0, y, row_table[k], y + lh - 1, effective_background);
    row_table[k] = 0;
    if (index != INT_MIN)
      row_table[k] = draw_line(target, index, y);
    row_states[k] = want;
    note_changed(y, y + lh, h);
  }
}

void tesk_textctrl_store::repaint_internal(tesk_bitmap *target)
{
  if (line_height <= 0) {
    tesk_draw_log(2, "Error in tesk_textctrl::repaint_internal(), font height %d.\n", line_height);
    return;
  }
  if (!target)
    return;
  std::lock_guard<std::mutex> lock(text_mutex);
  int h = target->GetHeight();
  int lh = line_height;
  int rows = row_table ? row_count + 1 : 0;
  int selection[5] = {selection_active, select_start_line, select_start_offset, select_end_line,
                      select_end_offset};
  // Rows can be kept only in a bitmap that holds the last paint of the same
  // content, with glyphs that stay inside their own row.
  bool keep = row_table && row_states && !full_clear && target->IsOk() && target == painted_target &&
              target->GetWidth() == painted_width && h == painted_height &&
              painted_generation == content_generation && max_glyph_height <= lh &&
              painted_top_down == top_down && !memcmp(selection, painted_selection, sizeof selection) &&
              (top_down ? h > 0 : h > 1);
  if (keep)
    paint_changed_rows(target, h, lh, rows);
  else
    paint_all_rows(target, h, lh, rows);
  painted_target = target;
  painted_width = target->GetWidth();
  painted_height = h;
  painted_generation = content_generation;
  painted_top_down = top_down;
  painted_first = top_down ? (view_line < 0 ? 0 : view_line) : view_line;
  memcpy(painted_selection, selection, sizeof selection);
}
