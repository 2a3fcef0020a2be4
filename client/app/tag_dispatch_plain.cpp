// The plain parts of the tag handlers: value, dirs, event and login parsing
// (see tag_dispatch.h).
#include "tag_dispatch.h"

#include "button_panels.h"
#include "words.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The next word of *p as a number, advancing *p; 0 when no word is left.
int next_number(const char **p, int *have)
{
  // Skips spaces, tabs and newlines, reads a number, then moves to the end of that word. For
  // "12abc 7" the first call gives 12 and the second gives 7.
  const char *s = *p;
  while (*s == ' ' || *s == '\t' || *s == '\n')
    s++;
  if (!*s) {
    *have = 0;
    *p = s;
    return 0;
  }
  *have = 1;
  int v = tesk_tag_read_int(s);
  while (*s && *s != ' ' && *s != '\t' && *s != '\n')
    s++;
  *p = s;
  return v;
}

} // namespace

int tesk_tag_read_int(const char *text)
{
  if (!text)
    return 0;
  errno = 0;
  // The end pointer is not used, so trailing characters are ignored. The clamps matter where long
  // is wider than int: "99999999999" gives INT_MAX.
  long v = strtol(text, nullptr, 10);
  if (v > INT_MAX)
    return INT_MAX;
  if (v < INT_MIN)
    return INT_MIN;
  return (int)v;
}

void tesk_tag_values::reset()
{
  hp = mana = move = -1;
  hp_max = mana_max = move_max = 1;
  for (int &e : exp)
    e = 0;
  enemy_health = -1;
  enemy_name.assign("(no enemy)");
  last_ping_ms = -1;
}

// Values are stored as they are read. For "10 20 30", hp, hp_max and mana are stored, the function
// returns 0, and *changed tells whether those three differed.
int tesk_tag_store_hp(tesk_tag_values *v, const char *data, int *changed)
{
  int *slots[6] = {&v->hp, &v->hp_max, &v->mana, &v->mana_max, &v->move, &v->move_max};
  const char *p = data ? data : "";
  int any = 0;
  for (int i = 0; i < 6; i++) {
    int have = 0;
    int n = next_number(&p, &have);
    if (!have) {
      if (changed)
        *changed = any;
      return 0;
    }
    if (*slots[i] != n)
      any = 1;
    *slots[i] = n;
  }
  if (changed)
    *changed = any;
  return 1;
}

int tesk_tag_store_xpp(tesk_tag_values *v, const char *data)
{
  const char *p = data ? data : "";
  int before[8];
  memcpy(before, v->exp, sizeof before);
  int words_left = 1;
  for (int i = 0; i < 8; i++) {
    int have = 0;
    // Once a word is missing, no further words are read and every later segment is 0.
    int n = words_left ? next_number(&p, &have) : 0;
    if (!have) {
      words_left = 0;
      n = 0;
    }
    v->exp[i] = n;
  }
  // Exchange sort, largest first.
  for (int i = 0; i < 8; i++)
    for (int j = i + 1; j < 8; j++)
      if (v->exp[j] > v->exp[i]) {
        int t = v->exp[i];
        v->exp[i] = v->exp[j];
        v->exp[j] = t;
      }
  // The comparison is made against the sorted values from before. If the previous values were 9,
  // 5, 0… and the data is "5 9", the sort gives the same list and the function returns 0.
  return memcmp(before, v->exp, sizeof before) != 0;
}

int tesk_tag_store_enemyhp(tesk_tag_values *v, const char *data, int *redraw)
{
  if (redraw)
    *redraw = 0;
  const char *p = data ? data : "";
  const char *start = p;
  while (*start == ' ' || *start == '\t' || *start == '\n')
    start++;
  if (!*start) {
    v->enemy_health = -1;
    v->enemy_name.assign("(no enemy)");
    return TESK_ENEMY_CLEARED;
  }
  int have = 0;
  int old_value = v->enemy_health;
  // The first word is the health value. Everything after the blanks that follow it is the name,
  // inner spaces included: "40 big rat" gives 40 and "big rat".
  v->enemy_health = next_number(&p, &have);
  while (*p == ' ' || *p == '\t' || *p == '\n')
    p++;
  // With one word only, the old name stays and *redraw stays 0.
  if (!*p)
    return TESK_ENEMY_VALUE_ONLY;
  if (strcmp(v->enemy_name.text(), p) != 0) {
    v->enemy_name.assign(p);
    if (redraw)
      *redraw = 1;
  } else if (redraw) {
    *redraw = old_value != v->enemy_health;
  }
  return TESK_ENEMY_STORED;
}

int tesk_tag_parse_dirs(const char *data, int *onoff, int *exits)
{
  const char *d = data ? data : "";
  if (same_word(d, "on"))
    *onoff = 1;
  else if (same_word(d, "off"))
    *onoff = 0;
  else
    *onoff = -1;
  // next_arg gives the word after the first; with no such word there is nothing to store and
  // *exits is left untouched.
  const char *w = next_arg(d);
  if (!w || !*w)
    return 0;
  // A word of one character has no second letter and is ignored.
  if (!w[1])
    return -1;
  // Two letters of five bits each, 'A' = 0; other characters are taken the
  // same way and the mask cut to the ten exits.
  *exits = (int)tesk_pad_exit_mask((unsigned char)w[0], (unsigned char)w[1]);
  return 1;
}

int tesk_tag_event_kind(const char *data)
{
  const char *d = data ? data : "";
  // colorflash is matched as a word so text may follow it; the others must equal the whole data,
  // so "ovpong " with a trailing space is unknown.
  if (same_word(d, "colorflash"))
    return TESK_EVENT_COLORFLASH;
  if (strcmp(d, "ovpong") == 0)
    return TESK_EVENT_PONG;
  if (strcmp(d, "newcreate") == 0)
    return TESK_EVENT_NEWCREATE;
  if (strcmp(d, "logoff") == 0)
    return TESK_EVENT_LOGOFF;
  return TESK_EVENT_UNKNOWN;
}

int tesk_tag_login_name(const char *data, tesk_fixed_string *name)
{
  // The name is cleared first, so an empty body leaves an empty name.
  name->clear();
  if (!data || !*data)
    return 0;
  name->append_line(data);
  return 1;
}

long long tesk_ping_elapsed_ms(long long sent, long long now)
{
  if (sent <= 0)
    return -1;
  // Integer division truncates: with sent 1000000 and now 2500999 the result is 1500.
  return (now - sent) / 1000;
}
