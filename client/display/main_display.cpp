// The main output display: layout of the docked automap and group display,
// and the wildcard matcher with captures.
#include "main_display.h"

#include <cstring>

#include "textctrl.h"

// Keeps a placed panel at least 1 by 1 pixel, even when the size given is zero or negative.
static int at_least_1(int v) { return v < 1 ? 1 : v; }

tesk_main_display_panels_out tesk_main_display_place_panels(const tesk_main_display_panels_in &in)
{
  tesk_main_display_panels_out out = {};
  int W = in.text_width;
  // Without an automap, panels are a fifth of the text width and sit 10 pixels from the top and
  // right. Text width 500 gives x = 500 - 100 - 10 = 390 and width 100.
  int cw = W / 5;
  int mh = 0;
  int x, y, g;
  if (!in.has_automap) {
    x = W - W / 5 - 10;
    y = 10;
    g = 10;
  } else {
    // With an automap, the margin is two map cells and panels take the map's width, docked or not.
    // Width 500, a map 120 wide and cell size 4 give g = 8 and x = 500 - 120 - 8 = 372.
    g = 2 * in.map_cell_size;
    cw = in.map_width;
    mh = in.map_height;
    x = W - cw - g;
    y = g;
  }
  if (in.has_automap && in.automap_docked) {
    out.place_automap = 1;
    out.x = x;
    out.y = g;
    out.width = at_least_1(cw);
    out.height = at_least_1(mh);
    // The docked automap is shown only while playing with its option on; otherwise it is placed
    // but hidden, and the group display keeps the map's top edge.
    out.automap_show = in.login_state == TESK_LOGIN_PLAYING && in.automap_option;
    // A shown map pushes the group below it with a 10-pixel gap: g = 8 and map height 100 give y =
    // 118.
    if (out.automap_show)
      y = g + mh + 10;
  }
  if (in.has_group && in.group_docked) {
    out.place_group = 1;
    // The group is hidden when its option is off or it has no members, but it is still placed, so
    // it is in position when shown later.
    out.group_hide = !in.group_option || in.group_members <= 0;
    out.gx = x;
    out.gy = y;
    out.gwidth = at_least_1(cw);
    out.gheight = at_least_1(in.group_height);
  }
  return out;
}

tesk_main_display::tesk_main_display(wxWindow *parent, wxWindowID id, const wxString &name)
  : tesk_ansi_display(parent, id, name), main_host(nullptr), login(nullptr), automap(nullptr), group_display(nullptr)
{
}

tesk_main_display::~tesk_main_display() {}

void tesk_main_display::line_complete(const char *) {}

void tesk_main_display::set_host(tesk_main_display_host *h, const tesk_login_view *l)
{
  main_host = h;
  login = l;
}

void tesk_main_display::on_resize(bool force)
{
  tesk_main_display_host *h = main_host;
  // Without a host the current scroll bar state is kept, so the base resize runs only when forced.
  int setting = h ? (h->scrollbar_setting() ? 1 : 0) : scrollbar_shown;
  if (setting != scrollbar_shown || force) {
    scrollbar_shown = setting;
    // The base layout is redone only on a changed setting or on force; the panel placement below
    // runs on every call.
    tesk_ansi_display::on_resize(force);
  }
  // The size is read after the base resize, so the panels fit the current text area.
  wxSize text = text_window->GetClientSize();
  tesk_main_display_panels_in in = {};
  in.text_width = text.x;
  in.text_height = text.y;
  // Missing panels, and every panel when no host is installed, count as absent and are left
  // untouched.
  tesk_embedded_window *map = automap && h ? h->automap_window(automap) : nullptr;
  tesk_embedded_window *group = group_display && h ? h->group_window(group_display) : nullptr;
  in.has_automap = map != nullptr;
  if (map) {
    wxSize ms = map->GetClientSize();
    in.map_width = ms.x;
    in.map_height = ms.y;
    in.map_cell_size = h->automap_cell_size(automap);
    // An undocked automap is not moved, but its size and cell size still set the panel column and
    // margin.
    in.automap_docked = map->GetParent() == text_window;
  }
  in.login_state = tesk_login_state_of(login);
  // Without a host the automap option counts as on.
  in.automap_option = h ? h->automap_setting() : 1;
  in.has_group = group != nullptr;
  if (group) {
    in.group_docked = group->GetParent() == text_window;
    in.group_option = h->group_setting();
    in.group_members = h->group_member_count(group_display);
    in.group_height = h->group_height(group_display);
  }
  tesk_main_display_panels_out out = tesk_main_display_place_panels(in);
  if (out.place_automap) {
    map->set_geometry(out.x, out.y, out.width, out.height);
    map->Show(out.automap_show != 0);
  }
  if (out.place_group) {
    // The group is hidden before its geometry changes; a group that is not to be hidden keeps
    // whatever visibility it had.
    if (out.group_hide)
      group->Show(false);
    group->set_geometry(out.gx, out.gy, out.gwidth, out.gheight);
  }
}

static void capture_append(tesk_fixed_string *cap, const char *from, const char *to)
{
  if (!cap)
    return;
  for (const char *p = from; p < to; p++)
    cap->append_char(*p);
}

int wildcard_match_capture(const char *pattern, const char *text, tesk_fixed_string *c1, tesk_fixed_string *c2,
                           tesk_fixed_string *c3, tesk_fixed_string *c4)
{
  if (!pattern || !text)
    return 0;
  tesk_fixed_string *caps[4] = {c1, c2, c3, c4};
  const char *p = pattern;
  const char *t = text;
  // Characters before the first '*' are compared one to one; a difference while text remains means
  // no match.
  while (*p != '*') {
    if (!*p && !*t)
      return 1;
    if (*p != *t)
      return *t ? 0 : 1;
    p++;
    t++;
  }
  int next_capture = 0;
  // Each run of '*'s is one capture, filled in order into c1 to c4; captures after the fourth are
  // matched but not stored.
  while (*p == '*') {
    while (*p == '*')
      p++;
    tesk_fixed_string *cap = next_capture < 4 ? caps[next_capture] : nullptr;
    next_capture++;
    // A trailing '*' takes the rest of the current line. For text "say hi\nmore" and pattern "say
    // *", the capture is "hi".
    if (!*p) {
      if (cap) {
        cap->clear();
        const char *end = t;
        while (*end && *end != '\n')
          end++;
        capture_append(cap, t, end);
      }
      return 1;
    }
    // seg is the length of the literal between this '*' and the next one, or the end of the
    // pattern.
    size_t seg = strcspn(p, "*");
    int ends_pattern = p[seg] == 0;
    size_t left = strlen(t);
    const char *found = nullptr;
    if (ends_pattern) {
      // The last literal must sit at the very end of the text, so "*.txt" matches "a.txt" but not
      // "a.txt.bak".
      if (left >= seg && memcmp(t + left - seg, p, seg) == 0)
        found = t + left - seg;
    } else {
      // A literal followed by another '*' binds to its first occurrence. "*=*" on "a=b=c" gives c1
      // "a" and c2 "b=c".
      for (const char *s = t; (size_t)(s - t) + seg <= left; s++)
        if (memcmp(s, p, seg) == 0) {
          found = s;
          break;
        }
    }
    if (!found)
      return 0;
    // Captures here are appended to without being cleared first; only the trailing-'*' capture
    // clears its string.
    capture_append(cap, t, found);
    t = found + seg;
    p += seg;
    if (ends_pattern)
      return 1;
  }
  return 1;
}
