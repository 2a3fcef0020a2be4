// The bound the channel and popup displays share: the running total of what
// its members keep, and the cut of the largest when it is passed.
#include "textctrl_budget.h"

#include <algorithm>
#include <functional>

#include "bitmap_log.h"
#include "textctrl_store.h"

tesk_textctrl_budget::tesk_textctrl_budget(size_t most_bytes)
  : most(0), total_kept(0), held_over(0), trimming(0)
{
  set_bound(most_bytes);
}

tesk_textctrl_budget::~tesk_textctrl_budget()
{
  for (tesk_textctrl_store *s : members)
    s->shared = nullptr;
}

void tesk_textctrl_budget::set_bound(size_t most_bytes)
{
  most = most_bytes < 1024 ? 1024 : most_bytes;
  held_over = 0;
}

void tesk_textctrl_budget::join(tesk_textctrl_store *store)
{
  members.push_back(store);
  change(0, store->reported);
}

void tesk_textctrl_budget::leave(tesk_textctrl_store *store)
{
  auto at = std::find(members.begin(), members.end(), store);
  if (at == members.end())
    return;
  members.erase(at);
  total_kept -= store->reported;
  if (total_kept < held_over)
    held_over = total_kept;
}

void tesk_textctrl_budget::change(size_t before, size_t now)
{
  total_kept = total_kept - before + now;
  if (trimming)
    return;
  // Grown by an eighth from where it went down to.
  if (total_kept < held_over)
    held_over = total_kept;
  if (total_kept > most && total_kept - held_over > most / 8)
    trim();
}

// Cuts the members down to one level, the largest first: the level is the
// highest at which what lies above it is what has to go for an eighth of the
// bound to be free, so each member is cut once and only those above it are.
void tesk_textctrl_budget::trim()
{
  size_t keep = most - most / 8;
  if (total_kept <= keep)
    return;
  size_t need = total_kept - keep;
  std::vector<size_t> sizes;
  sizes.reserve(members.size());
  for (const tesk_textctrl_store *s : members)
    sizes.push_back(s->reported);
  std::sort(sizes.begin(), sizes.end(), std::greater<size_t>());
  // The j + 1 largest go down to the level; it is at least the next size.
  size_t above = 0, level = 0;
  for (size_t j = 0; j < sizes.size(); j++) {
    above += sizes[j];
    size_t next = j + 1 < sizes.size() ? sizes[j + 1] : 0;
    if (above - (j + 1) * next >= need) {
      level = (above - need) / (j + 1);
      break;
    }
  }
  // A member cut keeps the pages of what it dropped (no more): it grows
  // back into them, most often before the next cut, without a fault a page.
  // The others hand back all but an eighth of what they keep, so the pages
  // kept past what is kept are at most what one cut dropped and an eighth.
  trimming = 1;
  int cut = 0, lines_gone = 0, lines_before = 0;
  size_t text_gone = 0;
  for (tesk_textctrl_store *s : members) {
    int before = s->line_count(), gone = 0;
    size_t text = 0;
    if (s->reported > level && s->drop_for_budget(s->reported - level, &gone, &text)) {
      cut++;
      lines_gone += gone;
      lines_before += before;
      text_gone += text;
    } else {
      s->release_unused();
    }
  }
  trimming = 0;
  held_over = total_kept > keep ? total_kept : 0;
  if (cut > 0)
    TESK_DRAW_LOG(1,
                  "tesk_textctrl: text displays past %zu bytes together, the oldest %d of %d lines (%zu bytes of "
                  "text) of the %d largest dropped.\n",
                  most, lines_gone, lines_before, text_gone, cut);
}

tesk_textctrl_budget &tesk_textctrl_shared_budget()
{
  // Never destroyed: a display that outlives the static objects still
  // leaves it safely.
  static tesk_textctrl_budget *shared = new tesk_textctrl_budget();
  return *shared;
}
