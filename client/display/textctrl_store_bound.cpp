// The scrollback bound of the text store: past its lines or bytes the oldest
// lines go, with everything that counts lines or offsets moved along.
#include <climits>
#include <cstring>

#include "bitmap_log.h"
#include "textctrl_store.h"

// A line that begins a line of the text is looked for this far past the
// first line that could go; a cut inside a wrapped line is made only when
// there is none.
enum { hard_start_search = 4096 };

void tesk_textctrl_store::set_bounds(size_t most_lines, size_t most_bytes)
{
  max_lines = most_lines < 2 ? 2 : most_lines;
  max_bytes = most_bytes < 1024 ? 1024 : most_bytes;
}

// What the byte bound counts for the text before line index and the records
// of the lines and runs before it.
size_t tesk_textctrl_store::bytes_before(int index) const
{
  size_t start = line_start(index);
  size_t runs_before = runs_used > 0 ? run_index(start) : 0;
  return start + (size_t)index * sizeof(packed_line) + runs_before * sizeof(packed_run);
}

// Drops the oldest lines until an eighth of each bound is free, so that a
// drop comes once per many appends and its cost is spread over them.
void tesk_textctrl_store::drop_oldest()
{
  size_t keep_lines = max_lines - max_lines / 8, keep_bytes = max_bytes - max_bytes / 8;
  size_t held = kept_bytes();
  size_t need = held > keep_bytes ? held - keep_bytes : 0;
  int lines_before = lines_created, k = 0;
  size_t from = 0;
  if (cut_oldest(need, (size_t)lines_created > keep_lines ? (size_t)lines_created - keep_lines : 0, 0, &k, &from))
    TESK_DRAW_LOG(1,
                  "tesk_textctrl: scrollback past %zu lines or %zu bytes, the oldest %d of %d lines (%zu bytes of "
                  "text) dropped.\n",
                  max_lines, max_bytes, k, lines_before, from);
}

// Drops the oldest lines, at least low_lines of them and enough that what
// the byte bound counts falls by need; the line new text goes to always
// stays, and when into_last its front goes too where the lines before it
// are not enough. Returns 0 when nothing went, else the lines and bytes of
// text that went in *lines_gone and *text_gone.
int tesk_textctrl_store::cut_oldest(size_t need, size_t low_lines, int into_last, int *lines_gone, size_t *text_gone)
{
  if (bytes_before(last_line) < need && laid_out_to < text_used) {
    // Most of the text is stored but not laid out (a display whose updates
    // are suspended): every laid-out line goes, and the text up to the
    // line after the cut.
    size_t from = need < text_used ? need : text_used;
    if (from < laid_out_to)
      from = laid_out_to;
    const char *nl = static_cast<const char *>(memchr(chars + from, '\n', text_used - from));
    if (nl)
      from = (size_t)(nl + 1 - chars);
    *lines_gone = lines_created;
    *text_gone = from;
    drop_front(from, lines_created, 1);
    return 1;
  }
  int low = low_lines < (size_t)last_line ? (int)low_lines : last_line;
  int high = last_line;
  while (low < high) {
    int mid = low + (high - low) / 2;
    if (bytes_before(mid) >= need)
      high = mid;
    else
      low = mid + 1;
  }
  int k = low;
  for (int i = k; i > 0 && i < last_line && i - k < hard_start_search; i++) {
    if (lines[i - 1].length_hard & 1) {
      k = i;
      break;
    }
  }
  // The front of the last line, which has no end yet where the text does
  // not wrap (up to longest_line bytes): its first bytes go as a line
  // would, the rest stays the line new text goes to.
  int into = 0;
  if (into_last && k == last_line && bytes_before(k) < need) {
    size_t more = need - bytes_before(k);
    int length = line_len(k);
    into = more < (size_t)length ? (int)more : length;
    if (into > 0) {
      set_line_start(k, line_start(k) + (size_t)into);
      set_line_length(k, length - into);
    }
  }
  if (k <= 0 && into == 0)
    return 0;
  *lines_gone = k;
  *text_gone = line_start(k);
  drop_front(*text_gone, k, 0);
  if (into > 0)
    cut_last_front(into);
  return 1;
}

// The first into bytes of the last line (now line 0) went: its width and
// the offsets of the selection in it follow; a selection that ended in
// what went ends.
void tesk_textctrl_store::cut_last_front(int into)
{
  current_line_width = segment_width(chars, line_len(last_line));
  if (sel.end_line == 0 && sel.end_offset < into)
    sel.active = 0;
  int *offsets[] = {&sel.start_offset, &sel.end_offset, &sel.anchor_offset, &sel.drag_offset};
  int lines_of[] = {sel.start_line, sel.end_line, sel.anchor_line, sel.drag_line};
  for (int i = 0; i < 4; i++)
    if (lines_of[i] == 0)
      *offsets[i] = *offsets[i] > into ? *offsets[i] - into : 0;
}

int tesk_textctrl_store::drop_for_budget(size_t need, int *lines_gone, size_t *text_gone)
{
  size_t text_before = text_used, runs_before = runs_used, lines_before = (size_t)lines_created;
  if (!cut_oldest(need, 0, 1, lines_gone, text_gone))
    return 0;
  // The pages of what went stay to grow back into until the next cut; any
  // past them, from a larger store cut before, go back now.
  release_unused(text_before, runs_before, lines_before);
  report_kept();
  return 1;
}

// Drops the stored text before from and its runs; the run that holds from
// stays, starting at 0.
void tesk_textctrl_store::cut_text_front(size_t from)
{
  size_t first = runs_used > 0 ? run_index(from) : 0;
  if (from == text_used)
    first = runs_used;
  memmove(chars, chars + from, text_used - from);
  text_used -= from;
  // The kept runs move to the front with their starts made relative to
  // from, their steps counted afresh.
  size_t kept = runs_used - first;
  tesk_textctrl_offset_steps steps;
  for (size_t i = 0; i < kept; i++) {
    size_t old = run_start(first + i);
    size_t start = old > from ? old - from : 0;
    steps.note(i, start >> offset_bits);
    runs[i].start = (uint32_t)start & offset_mask;
    runs[i].style = runs[first + i].style;
  }
  run_steps = steps;
  runs_used = kept;
}

// A line index of the selection or the drag after the first k lines went:
// one that went is the start of what is left.
static void move_back(int *line, int *offset, int k)
{
  if (*line >= k) {
    *line -= k;
  } else {
    *line = 0;
    *offset = 0;
  }
}

// Drops the text before from and the first k lines, which are the lines laid
// out from it (every line when all_lines: from then lies past what is laid
// out, and the rest is laid out afresh by the next layout).
void tesk_textctrl_store::drop_front(size_t from, int k, int all_lines)
{
  cut_text_front(from);
  if (all_lines) {
    lines_created = 0;
    line_steps.cut(0);
    add_line(0);
    last_line = 0;
    current_line_width = 0;
    laid_out_to = 0;
  } else {
    tesk_textctrl_offset_steps steps;
    int kept = lines_created - k;
    for (int i = 0; i < kept; i++) {
      size_t start = line_start(k + i) - from;
      steps.note((size_t)i, start >> offset_bits);
      lines[i].start = (uint32_t)start & offset_mask;
      lines[i].length_hard = lines[k + i].length_hard;
    }
    line_steps = steps;
    lines_created = kept;
    last_line -= k;
    laid_out_to -= from;
  }
  // What a hold of the layout still has to lay out moves with the text.
  layout_due = layout_due > from ? layout_due - from : 0;
  // The newlines that opened the text went with it.
  layout_start = 0;
  // The view moves back with its text. Where that went (all of it, or the
  // top rows of a view that shows the newest at the bottom), the new oldest
  // text is at the top: the lowest position, never one above the text.
  int moved = view >= k ? view - k : -1;
  if (downwards) {
    view = moved > 0 ? moved : 0;
  } else {
    int bottom = get_visible_line_count() - 1;
    int lowest = bottom < last_line ? bottom : last_line;
    view = moved > lowest ? moved : lowest;
  }
  if (sel.end_line < k)
    sel.active = 0;
  move_back(&sel.start_line, &sel.start_offset, k);
  move_back(&sel.end_line, &sel.end_offset, k);
  move_back(&sel.anchor_line, &sel.anchor_offset, k);
  move_back(&sel.drag_line, &sel.drag_offset, k);
  content_generation++;
  dropped_lines += (size_t)k;
  dropped_bytes += from;
  if (window)
    window->store_lines_dropped();
}
