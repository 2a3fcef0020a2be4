// Flood limiting of the debug log: a small table of places, each with the
// second it last spoke in and how many of its messages that second held,
// and one count over all places as a backstop.
#include "log_flood.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

enum { slot_count = 256, probe_length = 8, place_chars = 120 };

struct place_slot {
  unsigned key;    // 0: unused
  long long second;
  int count;       // messages of this place in that second
  int held;        // of them, not written
  char place[place_chars + 1];
};

struct flood_state {
  place_slot slots[slot_count];
  long long second; // of the counts over all places
  int count;
  int held;
};

flood_state state;
std::mutex state_mutex;

bool ends_place(char c) { return c == '\'' || c == '"' || c == '>'; }

// Hash of the text up to its first quote mark, digits skipped, so that the
// numbers and names one place quotes do not make it another place.
unsigned place_key(const char *text)
{
  unsigned h = 2166136261u;
  for (const char *p = text; *p && !ends_place(*p); p++) {
    if (*p >= '0' && *p <= '9')
      continue;
    h = (h ^ (unsigned char)*p) * 16777619u;
  }
  return h ? h : 1;
}

// The place as shown in a repeat line: its first line up to the first quote
// mark, at most place_chars characters.
void copy_place(char *dest, const char *text)
{
  int n = 0;
  while (text[n] && text[n] != '\n' && !ends_place(text[n]) && n < place_chars)
    n++;
  memcpy(dest, text, (size_t)n);
  dest[n] = 0;
}

// Appends a line to out (size bytes in all) when it fits whole.
bool append_line(char *out, int size, const char *line)
{
  size_t used = strlen(out), n = strlen(line);
  if (used + n + 1 > (size_t)size)
    return false;
  memcpy(out + used, line, n + 1);
  return true;
}

bool report_place(place_slot &s, char *out, int size)
{
  char line[place_chars + 64];
  snprintf(line, sizeof line, "... \"%s\" repeated %d times\n", s.place, s.held);
  if (!append_line(out, size, line))
    return false;
  s.held = 0;
  return true;
}

bool report_total(char *out, int size)
{
  char line[80];
  snprintf(line, sizeof line, "... %d more messages held back\n", state.held);
  if (!append_line(out, size, line))
    return false;
  state.held = 0;
  return true;
}

// The slot of this place: its own, else a free one, else one that has not
// spoken this second (its count reported first); null when every slot within
// reach is busy this second.
place_slot *slot_for(unsigned key, const char *text, long long second, char *note, int note_size)
{
  // Slots are never emptied, so the probe for a place ends at a free one.
  place_slot *taken = nullptr;
  for (int i = 0; i < probe_length; i++) {
    place_slot &s = state.slots[(key + (unsigned)i) % slot_count];
    if (s.key == key)
      return &s;
    if (!taken && (!s.key || s.second != second))
      taken = &s;
    if (!s.key)
      break;
  }
  if (!taken)
    return nullptr;
  if (taken->key && taken->held > 0)
    report_place(*taken, note, note_size);
  taken->key = key;
  taken->second = second;
  taken->count = 0;
  taken->held = 0;
  copy_place(taken->place, text);
  return taken;
}

} // namespace

int tesk_log_flood_check(const char *text, long long second, char *note, int note_size)
{
  if (note_size > 0)
    note[0] = 0;
  if (!text || note_size <= 0)
    return 1;
  unsigned key = place_key(text);
  std::lock_guard<std::mutex> lock(state_mutex);
  if (state.second != second) {
    if (state.held > 0)
      report_total(note, note_size);
    state.second = second;
    state.count = 0;
    state.held = 0;
  }
  place_slot *s = slot_for(key, text, second, note, note_size);
  if (s && s->second != second) {
    if (s->held > 0)
      report_place(*s, note, note_size);
    s->second = second;
    s->count = 0;
    s->held = 0;
  }
  if (s && ++s->count > TESK_LOG_FLOOD_LINES_PER_SECOND) {
    s->held++;
    return 0;
  }
  if (++state.count > TESK_LOG_FLOOD_TOTAL_PER_SECOND) {
    state.held++;
    return 0;
  }
  return 1;
}

void tesk_log_flood_flush(long long second, char *out, int out_size)
{
  if (out_size <= 0)
    return;
  out[0] = 0;
  std::lock_guard<std::mutex> lock(state_mutex);
  // What does not fit is reported at the next flush.
  for (place_slot &s : state.slots)
    if (s.key && s.held > 0 && (second < 0 || s.second < second) && !report_place(s, out, out_size))
      return;
  if (state.held > 0 && (second < 0 || state.second < second))
    report_total(out, out_size);
}

void tesk_log_flood_reset()
{
  std::lock_guard<std::mutex> lock(state_mutex);
  memset(&state, 0, sizeof state);
}
