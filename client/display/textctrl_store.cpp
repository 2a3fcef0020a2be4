// Text store of the text control: appending, laying out and wrapping lines,
// the line table, the scroll formulas and painting the visible rows.
#include "textctrl_store.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
int tesk_textctrl_offset_bits = 32;

// Arrays start at these many items and double when full; a clear keeps them
// unless they grew past kept_on_clear bytes.
enum { first_text = 16384, first_runs = 512, first_lines = 1024, kept_on_clear = 1 << 22 };

// A line longer than this many bytes goes on in a new line, so that line
// lengths and widths stay far from the int limit and one line stays far
// below the scrollback's byte bound (older lines can then be dropped).
enum { longest_line = 1 << 24 };

static uint32_t pack_rgb(const tesk_color &c)
{
  return (uint32_t)(c.r & 0xFF) << 16 | (uint32_t)(c.g & 0xFF) << 8 | (uint32_t)(c.b & 0xFF);
}

static tesk_color unpack_rgb(uint32_t rgb)
{
  return tesk_color((int)(rgb >> 16) & 0xFF, (int)(rgb >> 8) & 0xFF, (int)rgb & 0xFF);
}

// Arrays of this many bytes or more live in their own mapping, which grows
// in place or moves without copying and goes back to the system when freed.
// It is not advised to take large pages: a flood then waits on the system
// clearing a fresh 2 MiB page at a time (a fifth of its time in measurements
// here), where ordinary pages come from memory the system has at hand.
static const size_t mapped_from = (size_t)1 << 20;

static void out_of_memory()
{
  TESK_DRAW_LOG(1, "Error in tesk_textctrl::append_text(), out of memory.\n");
  abort();
}

// Grows the array at p (of *capacity items of item bytes) geometrically to
// hold at least need items.
static void *grow_array(void *p, size_t *capacity, size_t need, size_t item, size_t first)
{
  if (need <= *capacity)
    return p;
  size_t c = *capacity ? *capacity : first;
  while (c < need && c <= SIZE_MAX / 4 / item)
    c *= 2;
  if (c < need)
    out_of_memory();
  size_t old_bytes = *capacity * item, bytes = c * item;
  void *q;
  if (bytes < mapped_from) {
    q = realloc(p, bytes);
  } else if (old_bytes >= mapped_from) {
    q = mremap(p, old_bytes, bytes, MREMAP_MAYMOVE);
  } else {
    q = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (q != MAP_FAILED && p) {
      memcpy(q, p, old_bytes);
      free(p);
    }
  }
  if (!q || q == MAP_FAILED)
    out_of_memory();
  *capacity = c;
  return q;
}

static void free_array(void *p, size_t capacity, size_t item)
{
  if (!p)
    return;
  if (capacity * item >= mapped_from)
    munmap(p, capacity * item);
  else
    free(p);
}

tesk_textctrl_store::tesk_textctrl_store()
  : scroll_lock(0), autoscroll_speed(0), url_click_latch(0), mouse_captured(0), selection_active(0),
    select_start_line(0), select_start_offset(0), select_end_line(0), select_end_offset(0), anchor_line(0),
    anchor_offset(0), current_line_sel(0), current_offset_sel(0), current_line(0), current_column(0), at_start(1),
    effective_background(tesk_color::black), base_background(tesk_color::black), text_color(tesk_color::white),
    font(nullptr), line_height(0), uniform_width(0), wrap(1), top_down(0), view_line(0), last_layout_width(-1),
    window_width(0), window_height(0), chars(nullptr), text_used(0), text_capacity(0),
    offset_bits(tesk_textctrl_offset_bits >= 1 && tesk_textctrl_offset_bits <= 32 ? tesk_textctrl_offset_bits : 32),
    offset_mask((uint32_t)(((uint64_t)1 << offset_bits) - 1)), runs(nullptr), runs_used(0), runs_capacity(0),
    tags_used(1), layout_held(0), layout_due(0), layout_holder(std::thread::id()), layout_start(0), laid_out_to(0), lines(nullptr), lines_created(0),
    lines_capacity(0), current_line_width(0),
    row_table(nullptr), row_count(-1), full_clear(1), row_states(nullptr), content_generation(0),
    painted_generation(-1), painted_first(0), painted_top_down(0), painted_target(nullptr), painted_width(0),
    painted_height(0), max_glyph_height(0), changes_dy(0), changes_top(0), changes_bottom(0),
    max_lines(tesk_textctrl_max_lines), max_bytes(tesk_textctrl_max_bytes), dropped_lines(0), dropped_bytes(0)
{
  memset(glyph_widths, 0, sizeof glyph_widths);
  memset(painted_selection, 0, sizeof painted_selection);
  memset(tag_flags, 0, sizeof tag_flags);
  memset(tag_code, 0, sizeof tag_code);
  memset(tag_slots, 0, sizeof tag_slots);
  add_line(0);
  reset_row_table();
}

tesk_textctrl_store::~tesk_textctrl_store()
{
  free_all();
  free(row_table);
  free(row_states);
}

void tesk_textctrl_store::free_all()
{
  free_array(chars, text_capacity, 1);
  free_array(runs, runs_capacity, sizeof(packed_run));
  free_array(lines, lines_capacity, sizeof(packed_line));
  chars = nullptr;
  runs = nullptr;
  lines = nullptr;
  text_used = text_capacity = runs_used = runs_capacity = lines_capacity = 0;
  lines_created = 0;
  run_steps.cut(0);
  line_steps.cut(0);
}

// Room for more bytes at the end of the text; returns where they go.
char *tesk_textctrl_store::reserve_text(size_t more)
{
  if (text_used + more > text_capacity)
    chars = static_cast<char *>(grow_array(chars, &text_capacity, text_used + more, 1, first_text));
  return chars + text_used;
}

// The text from start on has colour rgb and the writer's flags and code; a
// run of the same colour and flags goes on.
void tesk_textctrl_store::add_run(size_t start, uint32_t rgb, int flags, int code)
{
  if (runs_used > 0) {
    uint32_t last = runs[runs_used - 1].style;
    if ((last & 0xFFFFFF) == rgb && tag_flags[last >> 24] == (uint8_t)flags)
      return;
  }
  push_run(start, rgb | (uint32_t)tag_of(flags, code) << 24);
}

inline void tesk_textctrl_store::push_run(size_t start, uint32_t style)
{
  if (runs_used == runs_capacity)
    runs = static_cast<packed_run *>(grow_array(runs, &runs_capacity, runs_used + 1, sizeof(packed_run), first_runs));
  run_steps.note(runs_used, start >> offset_bits);
  packed_run &r = runs[runs_used++];
  r.start = (uint32_t)start & offset_mask;
  r.style = style;
}

// The tag of a writer's flags and code, added when new.
inline int tesk_textctrl_store::tag_of(int flags, int code)
{
  uint8_t f = (uint8_t)flags, c = (uint8_t)code;
  // A writer changes between a few pairs: most are found at their slot.
  uint8_t &slot = tag_slots[(f * 7u + c) & (sizeof tag_slots - 1)];
  if (tag_flags[slot] == f && tag_code[slot] == c)
    return slot;
  for (int t = 0; t < tags_used; t++) {
    if (tag_flags[t] == f && tag_code[t] == c) {
      slot = (uint8_t)t;
      return t;
    }
  }
  if (tags_used == 256) {
    TESK_DRAW_LOG(2, "tesk_textctrl: more than 256 kinds of run, flags %d code %d kept as 0.\n", f, c);
    return 0;
  }
  tag_flags[tags_used] = f;
  tag_code[tags_used] = c;
  slot = (uint8_t)tags_used;
  return tags_used++;
}

void tesk_textctrl_store::set_line_start(int i, size_t start)
{
  line_steps.note((size_t)i, start >> offset_bits);
  lines[i].start = (uint32_t)start & offset_mask;
}

void tesk_textctrl_store::set_line_length(int i, int length)
{
  lines[i].length_hard = (uint32_t)length << 1 | (lines[i].length_hard & 1);
}

// A new empty line starting at start; 0 when the line count is at its limit.
int tesk_textctrl_store::add_line(size_t start)
{
  if (lines_created >= INT_MAX - 1)
    return 0;
  if ((size_t)lines_created == lines_capacity)
    lines = static_cast<packed_line *>(
        grow_array(lines, &lines_capacity, (size_t)lines_created + 1, sizeof(packed_line), first_lines));
  int i = lines_created++;
  lines[i].length_hard = 0;
  set_line_start(i, start);
  return 1;
}

int tesk_textctrl_store::find_line(int index, tesk_textctrl_line *out) const
{
  if (index < 0 || index >= lines_created)
    return 0;
  out->start = line_start(index);
  out->length = line_len(index);
  out->hard_newline = (int)(lines[index].length_hard & 1);
  return 1;
}

int tesk_textctrl_store::run_at(size_t i, tesk_textctrl_run *out) const
{
  if (i >= runs_used)
    return 0;
  uint32_t style = runs[i].style;
  out->start = run_start(i);
  out->rgb = style & 0xFFFFFF;
  out->flags = tag_flags[style >> 24];
  out->code = tag_code[style >> 24];
  return 1;
}

int tesk_textctrl_store::line_text(int index, char *buffer, int size) const
{
  if (!buffer || size <= 0)
    return 0;
  tesk_textctrl_line line;
  int n = find_line(index, &line) ? line.length : 0;
  if (n > size - 1)
    n = size - 1;
  if (n > 0)
    memcpy(buffer, chars + line.start, (size_t)n);
  buffer[n] = 0;
  return n;
}

// The run that holds the byte at pos (the last one starting at or before it).
size_t tesk_textctrl_store::run_index(size_t pos) const
{
  size_t low = 0, high = runs_used;
  while (high - low > 1) {
    size_t mid = low + (high - low) / 2;
    if (run_start(mid) <= pos)
      low = mid;
    else
      high = mid;
  }
  return low;
}

uint32_t tesk_textctrl_store::rgb_at(int index, int offset) const
{
  tesk_textctrl_line line;
  if (!find_line(index, &line) || offset < 0 || offset >= line.length || runs_used == 0)
    return 0;
  return runs[run_index(line.start + (size_t)offset)].style & 0xFFFFFF;
}

size_t tesk_textctrl_store::held_bytes() const
{
  return text_capacity + runs_capacity * sizeof(packed_run) + lines_capacity * sizeof(packed_line);
}

#if defined(__SSE2__)
// The bytes of a block that are not stored as they are (a NUL, a tab or above
// 0x7F) and its newlines and carriage returns, one bit each.
static inline void block_marks(__m128i v, unsigned *stop, unsigned *breaks)
{
  __m128i special = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
  // The high bit of each byte marks 0x80..0xFF.
  *stop = (unsigned)_mm_movemask_epi8(special) | (unsigned)_mm_movemask_epi8(v);
  *breaks = (unsigned)_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))));
}
#endif

// Copies src[0, length) to dst while its bytes are stored as they are (not a
// NUL, a tab or above 0x7F) and returns how many leading bytes are so (the
// copy of any after them is to be overwritten). When that is all of them,
// *after_break is the index after the last newline or carriage return, 0
// when there is none. dst has room for 16 bytes at least. A text of 16 bytes
// or more goes in blocks of 16, the last one ending at its end (overlapping);
// a shorter one is copied and read back as one block when that stays in the
// page the copy begins in (nothing past the text is read elsewhere).
static size_t copy_plain(char *dst, const char *src, size_t length, size_t *after_break)
{
  size_t i = 0, after = 0;
#if defined(__SSE2__)
  unsigned stop, breaks;
  if (length >= 16) {
    for (;;) {
      size_t at = i + 16 <= length ? i : length - 16;  // bytes before i are plain already
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + at));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + at), v);
      block_marks(v, &stop, &breaks);
      if (stop)
        return at + (size_t)__builtin_ctz(stop);
      if (breaks)
        after = at + 32 - (size_t)__builtin_clz(breaks);
      i = at + 16;
      if (i >= length)
        break;
    }
    *after_break = after;
    return length;
  }
  if (length > 0 && ((uintptr_t)dst & 4095) <= 4096 - 16) {
    memcpy(dst, src, length);
    unsigned within = (1u << length) - 1;
    block_marks(_mm_loadu_si128(reinterpret_cast<const __m128i *>(dst)), &stop, &breaks);
    stop &= within;
    breaks &= within;
    if (stop)
      return (size_t)__builtin_ctz(stop);
    *after_break = breaks ? 32 - (size_t)__builtin_clz(breaks) : 0;
    return length;
  }
#endif
  for (; i < length; i++) {
    unsigned char c = (unsigned char)src[i];
    if (c == 0 || c == '\t' || c >= 0x80)
      break;
    dst[i] = (char)c;
    if (c == '\n' || c == '\r')
      after = i + 1;
  }
  *after_break = after;
  return i;
}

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

void tesk_textctrl_store::append_text(const char *text)
{
  if (!text)
    return;
  append_bytes(text, strlen(text));
}

void tesk_textctrl_store::append_bytes(const char *text, size_t length)
{
  append_run(text, length, pack_rgb(text_color), 0, 0, 1);
}

void tesk_textctrl_store::append_run(const char *text, size_t length, uint32_t rgb, int flags, int code, int lay_out)
{
  if (!text)
    return;
  const char *end = text + length;
  // Newlines that open the text are kept but not laid out.
  const char *shown = text;
  if (at_start && lay_out) {
    while (shown < end && *shown == '\n')
      shown++;
    at_start = 0;
  }
  if (length == 0)
    return;
  std::unique_lock<std::recursive_mutex> lock(text_mutex, std::defer_lock);
  if (layout_holder.load(std::memory_order_relaxed) != std::this_thread::get_id())
    lock.lock();
  // The stored form goes straight to the end of the text.
  char *buffer = reserve_text(tesk_textctrl_max_append);
  int n = 0;
  int column = current_column;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  const unsigned char *stop = reinterpret_cast<const unsigned char *>(end);
  // The usual text has no tab, NUL or byte above 0x7F and is stored as it
  // is; the column then counts from its last newline or carriage return.
  size_t after_break = 0, plain = 0;
  if (length <= (size_t)tesk_textctrl_max_append)
    plain = copy_plain(buffer, text, length, &after_break);
  if (plain == length && length > 0) {
    n = (int)length;
    column = after_break > 0 ? (int)(length - after_break) : column + (int)length;
    p = stop;
  }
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
  if (n == 0)
    return;
  size_t from = text_used;
  text_used += (size_t)n;
  add_run(from, rgb & 0xFFFFFF, flags, code);
  // A run is closed after run_limit bytes; appends are shorter than that.
  size_t last_start = run_start(runs_used - 1);
  if (text_used - last_start > (size_t)tesk_textctrl_run_limit)
    push_run(last_start + tesk_textctrl_run_limit, runs[runs_used - 1].style);
  if (shown > text) {
    layout_start = from + (size_t)(shown - text);
    laid_out_to = layout_start;
  }
  if (lay_out && layout_held)
    layout_due = text_used;
  else if (lay_out)
    layout_range(text_used);
  if (!layout_held)
    keep_bounds();
}

void tesk_textctrl_store::hold_layout()
{
  text_mutex.lock();
  if (layout_held++ == 0)
    layout_holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void tesk_textctrl_store::release_layout()
{
  if (--layout_held == 0) {
    if (layout_due > 0)
      layout_range(layout_due);
    layout_due = 0;
    keep_bounds();
    layout_holder.store(std::thread::id(), std::memory_order_relaxed);
  }
  text_mutex.unlock();
}

void tesk_textctrl_store::next_line(size_t start)
{
  if (!add_line(start))
    return;
  current_line++;
  current_line_width = 0;
  if (!scroll_lock && !top_down)
    view_line = current_line;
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
    lines[current_line].length_hard |= 1;
    next_line((size_t)(nl + 1 - chars));
    p = nl + 1;
  }
}

// Adds the bytes [from, to) (no newline among them) to the current line and
// breaks it where it got too wide.
void tesk_textctrl_store::add_segment(size_t from, size_t to)
{
  while (from < to) {
    int length = line_len(current_line);
    if (length == 0)
      set_line_start(current_line, from);
    size_t room = (size_t)(longest_line - length);
    if (room == 0) {
      next_line(from);
      if (line_len(current_line) != 0)
        return;  // no more lines: the rest is not laid out
      continue;
    }
    int n = (int)(to - from < room ? to - from : room);
    set_line_length(current_line, length + n);
    int width = segment_width(chars + from, n);
    current_line_width = width > INT_MAX - current_line_width ? INT_MAX : current_line_width + width;
    from += (size_t)n;
    if (wrap && current_line_width >= window_width)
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
  if (w > 0 && index == current_line && (long long)length * w == current_line_width) {
    // Fixed pitch and every character printable (the others are 0 wide):
    // the first character that does not fit is known from the width alone.
    int over = window_width <= w ? 0 : (window_width - 1) / w;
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
    if (sum >= window_width) {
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
    if (!find_break(current_line, &offset, &upper_width))
      return;
    int total = current_line_width;
    int rest = line_len(current_line) - offset;
    size_t start = line_start(current_line) + (size_t)offset;
    int before = current_line;
    next_line(start);
    if (current_line == before)
      return;  // no more lines: the line stays whole
    set_line_length(before, offset);
    set_line_length(current_line, rest);
    current_line_width = total - upper_width;
    if (current_line_width < window_width)
      return;
  }
}

void tesk_textctrl_store::clear()
{
  reset_selection();
  store_redraw();
  std::lock_guard<std::recursive_mutex> lock(text_mutex);
  current_line = 0;
  current_column = 0;
  view_line = 0;
  at_start = 1;
  content_generation++;
  if (held_bytes() > (size_t)kept_on_clear)
    free_all();
  text_used = 0;
  runs_used = 0;
  run_steps.cut(0);
  tags_used = 1;
  memset(tag_slots, 0, sizeof tag_slots);
  layout_start = laid_out_to = 0;
  layout_due = 0;
  lines_created = 0;
  line_steps.cut(0);
  add_line(0);
  current_line_width = 0;
}

void tesk_textctrl_store::rewrap_all()
{
  reset_selection();
  store_redraw();
  std::lock_guard<std::recursive_mutex> lock(text_mutex);
  current_line = 0;
  view_line = 0;
  content_generation++;
  lines_created = 0;
  line_steps.cut(0);
  add_line(0);
  current_line_width = 0;
  laid_out_to = layout_start;
  layout_range(text_used);
  keep_bounds();
}

void tesk_textctrl_store::rebuild(size_t from)
{
  {
    std::lock_guard<std::recursive_mutex> lock(text_mutex);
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
  // The same font at the same metrics wraps the same: no re-wrap (a
  // character switch hands the fonts on even when nothing changed).
  int widths[256];
  memcpy(widths, glyph_widths, sizeof widths);
  int old_height = line_height, old_glyph_height = max_glyph_height;
  const tesk_bitmap_font *old_font = font;
  font = new_font;
  compute_glyph_widths();
  if (font != old_font || memcmp(widths, glyph_widths, sizeof widths) != 0 || old_height != line_height ||
      old_glyph_height != max_glyph_height)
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
    TESK_DRAW_LOG(2, "Error in tesk_textctrl::get_visible_line_count(), font height %d.\n", line_height);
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
  tesk_textctrl_line line;
  if (!find_line(index, &line))
    return 0;
  int x = 1;
  int i = 0;
  int sel = selection_active && index >= select_start_line && index <= select_end_line;
  if (sel && index == select_start_line && index == select_end_line && select_end_offset < select_start_offset) {
    TESK_DRAW_LOG(2, "Error in tesk_textctrl::render_partially_selected_nsn_line(), offset < start offset?\n");
    sel = 0;
  }
  size_t r = run_index(line.start);
  size_t next_start = r + 1 < runs_used ? run_start(r + 1) : SIZE_MAX;
  tesk_color fg = runs_used > 0 ? unpack_rgb(runs[r].style) : text_color;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(chars + line.start);
  for (int k = 0; k < line.length; k++, i++) {
    size_t pos = line.start + (size_t)k;
    if (pos >= next_start) {
      while (r + 1 < runs_used && run_start(r + 1) <= pos)
        r++;
      next_start = r + 1 < runs_used ? run_start(r + 1) : SIZE_MAX;
      fg = unpack_rgb(runs[r].style);
    }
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
  return x;
}

int tesk_textctrl_store::line_length(int index) const
{
  return index >= 0 && index < lines_created ? line_len(index) : -1;
}

// Top pixel row of row k (k = 0 is the bottom row when bottom-up).
int tesk_textctrl_store::row_y(int k, int h, int lh) const { return top_down ? k * lh : h - lh - 1 - k * lh; }

// The line row k shows, or INT_MIN for none.
int tesk_textctrl_store::row_index(int k) const
{
  int index = top_down ? (view_line < 0 ? 0 : view_line) + k : view_line - k;
  if (index < 0 || index > current_line || index >= lines_created)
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
  std::lock_guard<std::recursive_mutex> lock(text_mutex);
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
    TESK_DRAW_LOG(2, "Error in tesk_textctrl::repaint_internal(), font height %d.\n", line_height);
    return;
  }
  if (!target)
    return;
  std::lock_guard<std::recursive_mutex> lock(text_mutex);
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
