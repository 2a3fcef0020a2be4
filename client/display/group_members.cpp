// Group members: payload parsing, row heights, bars and the row under the pointer.
#include "group_members.h"

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "color_theme.h"
#include "words.h"

#include <algorithm>
#include <cstring>

tesk_group_member *tesk_group_parse_line(const char *line)
{
  // Every line needs six integers first; with fewer, or a bad one, no member is made and the
  // offset of the failing value goes to the log.
  if (!line || !*line)
    return nullptr;
  int values[6];
  const char *p = line;
  for (int i = 0; i < 6; i++) {
    if (!p || !get_int_arg(p, &values[i])) {
      TESK_DRAW_LOG(2, "tesk_group_display::parse_update_line() - bad value at offset %d.\n", i);
      return nullptr;
    }
    p = next_arg(p);
  }
  tesk_group_member *m = new tesk_group_member;
  std::copy(values, values + 6, m->values);
  // Six values with nothing after them make a member with an empty name.
  if (!p)
    return m;
  // A leading '-' or '.' sets the kind and is dropped; the name runs to the end of the line, less
  // one trailing '-' or '.', so "-Bob-" gives "Bob".
  if (*p == '-' || *p == '.') {
    m->kind = *p == '-' ? TESK_MEMBER_DASH : TESK_MEMBER_DOT;
    p++;
    int n = 0;
    while (p[n] && p[n] != '\n' && p[n] != '\r')
      n++;
    if (n > 0 && (p[n - 1] == '-' || p[n - 1] == '.'))
      n--;
    for (int i = 0; i < n; i++)
      m->name.append_char(p[i]);
  } else {
    // Any other first character starts a plain member's name, taken from the line as it stands.
    m->name.append_line(p);
  }
  return m;
}

void tesk_group_rows::clear()
{
  while (members) {
    tesk_group_member *next = members->next;
    delete members;
    members = next;
  }
}

int tesk_group_rows::count() const
{
  int n = 0;
  for (const tesk_group_member *m = members; m; m = m->next)
    n++;
  return n;
}

// Builds the list in payload order: the first line is parsed from text itself, then one line after
// each newline, and the first line that fails to parse ends the list there.
int tesk_group_rows::update(const char *text)
{
  clear();
  tesk_group_member *first = tesk_group_parse_line(text);
  if (!first)
    return 0;
  members = first;
  tesk_group_member *tail = first;
  for (const char *line = text;;) {
    const char *end = strchr(line, '\n');
    if (!end)
      break;
    line = end + 1;
    tesk_group_member *m = tesk_group_parse_line(line);
    if (!m)
      break;
    tail->next = m;
    tail = m;
  }
  return 1;
}

int tesk_group_rows::get_height() const
{
  // One pixel with no members, so the window never gets a zero height.
  if (!members)
    return 1;
  long long plain = 0, other = 0;
  for (const tesk_group_member *m = members; m; m = m->next)
    (m->kind == TESK_MEMBER_PLAIN ? plain : other)++;
  // One pixel above each row, one at the bottom, 6 extra when any '.' or '-' member exists.
  // Example: compact 13 and tall 24 with two plain and one dot member give 13 + 48 + 2 + 1 + 1 + 6
  // = 71.
  long long h = other * compact + plain * tall + plain + other + 1 + (other > 0 ? 6 : 0);
  // Computed in 64 bits and capped at the largest int so that huge lists or row heights cannot
  // overflow.
  return h > 0x7fffffff ? 0x7fffffff : (int)h;
}

void tesk_group_rows::set_font_height(int font_height)
{
  // A font 15 pixels high gives compact 13 and tall 24, the defaults.
  compact = font_height - 2;
  tall = 2 * font_height - 6;
}

void tesk_group_rows::render(tesk_bitmap *bitmap, int w, int h, int placement, int mode, int inverted,
                             const tesk_color &frame) const
{
  if (!bitmap)
    return;
  bitmap->Clear(tesk_color::black);
  // Rows start below the top frame line and each row is followed by a one-pixel gap.
  int y = 1;
  bool dash_seen = false;
  for (const tesk_group_member *m = members; m; m = m->next) {
    int row = m->kind == TESK_MEMBER_PLAIN ? tall : compact;
    // Only the first '-' member opens a section: 3 pixels of space, and when members come before
    // it, one more pixel and a line in the frame colour.
    if (m->kind == TESK_MEMBER_DASH && !dash_seen) {
      dash_seen = true;
      if (m != members) {
        y += 1;
        bitmap->DrawLine(2, y, w - 3, y, frame);
      }
      y += 3;
    }
    tesk_group_member::draw(m, bitmap, 1, y, w - 2, row, placement, mode, inverted);
    y += row + 1;
  }
  // The frame is drawn last so that no row paints over it.
  draw_frame(bitmap, frame, w, h);
}

const tesk_group_member *tesk_group_rows::member_at(int pointer_y) const
{
  // Works in coordinates below the top frame line, taking off each row and its gap in the same
  // order render lays them out.
  int n = pointer_y - 1;
  if (n < 0 || !members)
    return nullptr;
  bool dash_seen = false;
  for (const tesk_group_member *m = members; m; m = m->next) {
    if (m->kind == TESK_MEMBER_DASH && !dash_seen) {
      dash_seen = true;
      n -= 3;
    }
    int row = m->kind == TESK_MEMBER_PLAIN ? tall : compact;
    if (row >= n)
      return m;
    n -= row + 1;
  }
  return nullptr;
}

int tesk_group_bar_length(int w, int mode)
{
  // Vertical mode keeps a bit under half the inner width for a bar, other modes a third. Example:
  // width 100 gives 97 * 7 / 16 - 3 = 39 in vertical mode and 97 / 3 - 3 = 29 otherwise.
  int length = mode == TESK_GROUP_MODE_VERTICAL ? (w - 3) * 7 / 16 - 3 : (w - 3) / 3 - 3;
  return length < 1 ? 1 : length;
}

void tesk_group_member::draw(const tesk_group_member *member, tesk_bitmap *bitmap, int x, int y, int W, int H,
                             int placement, int mode, int inverted)
{
  if (!member || !bitmap)
    return;
  int nw = 0, nh = 0;
  bitmap->MeasureText(large_button_font, member->name.text(), &nw, &nh);
  int L = tesk_group_bar_length(W, mode);
  bool vertical = mode == TESK_GROUP_MODE_VERTICAL;
  bool plain = member->kind == TESK_MEMBER_PLAIN;
  int tx, ty;
  // The name goes to the right of the bars when they are stacked in vertical mode, centred in the
  // box height; plain members in other modes put it at the top edge, at the left in a frame and
  // right-aligned elsewhere.
  if (vertical && (plain || placement != TESK_GROUP_IN_FRAME)) {
    tx = L + 6;
    ty = std::max(y + 1 + (H - nh) / 2, 1);
  } else if (plain) {
    tx = placement == TESK_GROUP_IN_FRAME ? 3 : W - nw;
    ty = y;
  } else {
    // Non-plain members in other modes keep the name right of the bars, pushed to the right edge
    // when not in a frame but never onto the bars.
    tx = placement == TESK_GROUP_IN_FRAME ? L + 6 : std::max(L + 6, W - nw);
    ty = std::max((H - nh) / 2 + y, 1);
  }
  bitmap->DrawTextTransparent(large_button_font, member->name.text(), tx, ty, tesk_color::white);

  static const tesk_color red_fill(160, 0, 0), red_top(255, 64, 128);
  static const tesk_color blue_fill(0, 64, 160), blue_top(64, 128, 255);
  static const tesk_color yellow_fill(192, 192, 0), yellow_top(255, 255, 128);
  const int *v = member->values;
  int bx = x + 3;
  // Plain vertical rows stack all three bars, each a third of the inner height: a box 24 high
  // gives bars 6 pixels thick.
  if (plain && vertical) {
    int t = std::max((H - 4) / 3, 1);
    int yb = std::max(y + 2, 1);
    draw_bar(bitmap, v[0], v[1], bx, yb, L, t, placement, inverted, TESK_BAR_STACKED, red_fill, red_top);
    draw_bar(bitmap, v[2], v[3], bx, yb + t + 1, L, t, placement, inverted, TESK_BAR_STACKED, blue_fill, blue_top);
    draw_bar(bitmap, v[4], v[5], bx, yb + 2 * (t + 1), L, t, placement, inverted, TESK_BAR_STACKED, yellow_fill,
             yellow_top);
  } else if (plain) {
    int t = std::max(H / 4, 1);
    int yr = std::max(H + y - (3 * t) / 2, 1);
    draw_bar(bitmap, v[0], v[1], bx, yr, L, t, placement, inverted, TESK_BAR_ROW, red_fill, red_top);
    draw_bar(bitmap, v[2], v[3], bx + L + 3, yr, L, t, placement, inverted, TESK_BAR_ROW, blue_fill, blue_top);
    draw_bar(bitmap, v[4], v[5], bx + 2 * (L + 3), yr, L, t, placement, inverted, TESK_BAR_ROW, yellow_fill,
             yellow_top);
  } else {
    // Dot and dash rows show only the red and yellow pairs, half the height each; the blue values
    // are parsed but not drawn here.
    int t = std::max((H - 3) / 2, 1);
    int yb = std::max(y + 1, 1);
    draw_bar(bitmap, v[0], v[1], bx, yb, L, t, placement, inverted, TESK_BAR_STACKED, red_fill, red_top);
    draw_bar(bitmap, v[4], v[5], bx, yb + t + 1, L, t, placement, inverted, TESK_BAR_STACKED, yellow_fill,
             yellow_top);
  }
}

void tesk_group_member::draw_bar(tesk_bitmap *bm, int cur, int max, int x, int y, int L, int T, int placement,
                                 int inverted, int style, const tesk_color &fill, const tesk_color &top)
{
  if (!bm)
    return;
  // A maximum under 1 draws nothing when the current value is under 1 too; otherwise the maximum
  // becomes 1, so any positive value fills the whole bar.
  if (max < 1) {
    if (cur < 1)
      return;
    max = 1;
  }
  long long filled = (long long)cur * L / max;
  // Clamped to 0..L. Example: current 50 of 200 over L 40 gives F 10.
  int F = (int)std::min<long long>(std::max<long long>(filled, 0), L);
  const tesk_color &frame = style == TESK_BAR_ROW ? tesk_color::grey : tesk_color::dark_grey;
  if (style == TESK_BAR_ROW)
    bm->DrawLine(x + 1, y - 1 + T / 2, x + L - 2, y - 1 + T / 2, tesk_color::grey);

  bool from_left = placement == TESK_GROUP_IN_FRAME;
  int a, b, black_x;
  bool paint = true;
  // From the left, with F 10 and L 40, the fill covers x..x+9, or x+9..x+39 when inverted; from
  // the right it covers x+30..x+39, or x..x+30 when inverted.
  if (from_left) {
    black_x = x + F - 1;
    a = inverted ? x + F - 1 : x;
    b = inverted ? x + L - 1 : x + F - 1;
    paint = !inverted || a < b;
  } else {
    black_x = x + L - F;
    a = inverted ? x : x + L - F;
    b = inverted ? x + L - F : x + L - 1;
    paint = !inverted || a < b;
  }
  if (paint) {
    bm->DrawFilledRectangle(a, y + 1, b, y + T - 2, fill);
    bm->DrawLine(a, y, b, y, top);
  }
  // The black pixel on the top line marks where the fill ends.
  bm->SetPixel(black_x, y, tesk_color::black);

  // Row bars get a frame line at each end and return; stacked bars get one end line and a bottom
  // line, on sides that depend on direction and inversion.
  if (style == TESK_BAR_ROW) {
    int edge = from_left ? x - 1 : x;
    int dot_x = from_left ? (inverted ? x + L - 1 : x + F - 1) : (inverted ? x : x + L - F);
    bm->SetPixel(dot_x, y + T - 2, tesk_color::black);
    bm->DrawLine(edge, y - 1, edge, y + T - 1, frame);
    bm->DrawLine(edge + L, y - 1, edge + L, y + T - 1, frame);
    return;
  }
  if (from_left) {
    if (inverted)
      bm->DrawLine(x + L - 1, y, x + L - 1, y + T - 1, frame);
    else
      bm->DrawLine(x - 1, y - 1, x - 1, y + T - 1, frame);
    bm->DrawLine(x, y + T - 1, x + L - 2, y + T - 1, frame);
  } else {
    if (inverted) {
      bm->DrawLine(x - 1, y, x - 1, y + T - 1, frame);
      bm->DrawLine(x, y + T - 1, x + L - 1, y + T - 1, frame);
    } else {
      bm->DrawLine(x + L, y - 1, x + L, y + T - 1, frame);
      bm->DrawLine(x + 1, y + T - 1, x + L - 1, y + T - 1, frame);
    }
  }
}
