// Text store of the text control: the stored text, its colour runs and line
// records with the steps of their offsets, appending and clearing.
#include "textctrl_store.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "textctrl_budget.h"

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

static uint32_t pack_rgb(const tesk_color &c)
{
  return (uint32_t)(c.r & 0xFF) << 16 | (uint32_t)(c.g & 0xFF) << 8 | (uint32_t)(c.b & 0xFF);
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

// The whole pages of a mapped array past its first used items and an eighth
// more, or past its first room items when that is more, go back to the
// system (they read as zeros when touched again). What is kept past the
// used items is room to grow again without a fault a page: a store cut back
// grows back by about as much before its next cut.
static void release_array(void *p, size_t capacity, size_t used, size_t room, size_t item)
{
  size_t bytes = capacity * item;
  if (!p || bytes < mapped_from)
    return;
  static const size_t page = (size_t)sysconf(_SC_PAGESIZE);
  size_t kept = used * item + used * item / 8;
  if (kept < room * item)
    kept = room * item;
  size_t from = (kept + page - 1) / page * page;
  if (from < bytes)
    madvise(static_cast<char *>(p) + from, bytes - from, MADV_DONTNEED);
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
  : chars(nullptr), text_used(0), text_capacity(0),
    offset_bits(tesk_textctrl_offset_bits >= 1 && tesk_textctrl_offset_bits <= 32 ? tesk_textctrl_offset_bits : 32),
    offset_mask((uint32_t)(((uint64_t)1 << offset_bits) - 1)), runs(nullptr), runs_used(0), runs_capacity(0),
    tags_used(1), layout_held(0), layout_due(0), layout_start(0), laid_out_to(0), lines(nullptr), lines_created(0),
    lines_capacity(0), current_line_width(0), row_table(nullptr), row_count(-1), full_clear(1), row_states(nullptr),
    content_generation(0), painted_generation(-1), painted_first(0), painted_top_down(0), painted_target(nullptr),
    painted_width(0), painted_height(0), max_glyph_height(0), changes_dy(0), changes_top(0), changes_bottom(0),
    max_lines(tesk_textctrl_max_lines), max_bytes(tesk_textctrl_max_bytes), dropped_lines(0), dropped_bytes(0),
    shared(nullptr), reported(0), window(nullptr), locked(0), last_line(0), column(0), at_start(1), shown_background(tesk_color::black),
    plain_background(tesk_color::black), text_color(tesk_color::white), text_font(nullptr), row_height(0),
    uniform_width(0), wrapping(1), downwards(0), view(0), last_layout_width(-1), client_width(0), client_height(0)
{
  memset(glyph_widths, 0, sizeof glyph_widths);
  memset(painted_selection, 0, sizeof painted_selection);
  memset(tag_flags, 0, sizeof tag_flags);
  memset(tag_code, 0, sizeof tag_code);
  memset(tag_slots, 0, sizeof tag_slots);
  add_line(0);
  reset_row_table();
}

void tesk_textctrl_store::select(int start_line, int start_offset, int end_line, int end_offset)
{
  sel.active = 1;
  sel.start_line = sel.anchor_line = start_line;
  sel.start_offset = sel.anchor_offset = start_offset;
  sel.end_line = sel.drag_line = end_line;
  sel.end_offset = sel.drag_offset = end_offset;
}

tesk_textctrl_store::~tesk_textctrl_store()
{
  join_budget(nullptr);
  free_all();
  free(row_table);
  free(row_states);
}

void tesk_textctrl_store::join_budget(tesk_textctrl_budget *budget)
{
  if (budget == shared)
    return;
  if (shared)
    shared->leave(this);
  shared = budget;
  reported = kept_bytes();
  if (shared)
    shared->join(this);
}

void tesk_textctrl_store::report_kept()
{
  size_t now = kept_bytes();
  if (now == reported)
    return;
  size_t before = reported;
  reported = now;
  // A cut by the budget keeps the pages of what went, to grow back into
  // until the next cut (textctrl_budget.cpp).
  if (now < before && !shared->trimming)
    release_unused();
  shared->change(before, now);
}

void tesk_textctrl_store::release_unused(size_t text_room, size_t runs_room, size_t lines_room)
{
  release_array(chars, text_capacity, text_used, text_room, 1);
  release_array(runs, runs_capacity, runs_used, runs_room, sizeof(packed_run));
  release_array(lines, lines_capacity, (size_t)lines_created, lines_room, sizeof(packed_line));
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
  // The stored form goes straight to the end of the text.
  char *buffer = reserve_text(tesk_textctrl_max_append);
  int n = 0;
  int col = column;
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  const unsigned char *stop = reinterpret_cast<const unsigned char *>(end);
  // The usual text has no tab, NUL or byte above 0x7F and is stored as it
  // is; the column then counts from its last newline or carriage return.
  size_t after_break = 0, plain = 0;
  if (length <= (size_t)tesk_textctrl_max_append)
    plain = copy_plain(buffer, text, length, &after_break);
  if (plain == length && length > 0) {
    n = (int)length;
    col = after_break > 0 ? (int)(length - after_break) : col + (int)length;
    p = stop;
  }
  for (; p < stop && *p; p++) {
    unsigned char c = *p;
    if (c == '\t') {
      int tab_stop = (col / 8 + 1) * 8;
      while (col < tab_stop) {
        if (n < tesk_textctrl_max_append)
          buffer[n++] = ' ';
        col++;
      }
      continue;
    }
    if (n >= tesk_textctrl_max_append) {
      // Dropped silently; the column still follows the text as given.
      col = (c == '\n' || c == '\r') ? 0 : col + 1;
      continue;
    }
    if (c == '\n' || c == '\r') {
      buffer[n++] = (char)c;
      col = 0;
    } else if (c >= 0x80) {
      buffer[n++] = tesk_textctrl_high_byte_table[c - 0x80];
      col++;
    } else {
      buffer[n++] = (char)c;
      col++;
    }
  }
  column = col;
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

void tesk_textctrl_store::hold_layout() { layout_held++; }

void tesk_textctrl_store::release_layout()
{
  if (--layout_held == 0) {
    if (layout_due > 0)
      layout_range(layout_due);
    layout_due = 0;
    keep_bounds();
  }
}

void tesk_textctrl_store::clear()
{
  reset_selection();
  redraw_later();
  last_line = 0;
  column = 0;
  view = 0;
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
  if (shared)
    report_kept();
}
