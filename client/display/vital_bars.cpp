// Vital bars: layout, bars, marks, experience layers and tooltips (see vital_bars.h).
// Lengths and positions that multiply a bar width by a game value are worked out
// in 64 bits.
#include "vital_bars.h"

#include <cstdio>
#include <string>

#include "bitmap_font.h"
#include "color_theme.h"
#include "group_members.h"
#include "status_bar_core.h"

namespace {

// Rounds the quotient toward negative infinity, where C++ division truncates toward zero. For
// example, floor_div(-7, 2) has q = -3 with remainder -1, so it gives -4.
long long floor_div(long long a, long long b)  // b > 0
{
  long long q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Rounds up only for positive a: ceil_div(7, 2) gives 4, while ceil_div(-7, 2) keeps the truncated
// -3, which is already the ceiling.
long long ceil_div(long long a, long long b)  // b > 0
{
  long long q = a / b;
  return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Width starts at 0 so a null font measures as zero width; the height then keeps whatever the
// caller set.
void measure(tesk_bitmap_font *font, const char *text, int *width, int *height)
{
  *width = 0;
  if (font)
    font->get_text_extent(text, width, height);
}

// Label texts measured for the column widths, by style; the fourth is the
// experience label (the shortest style keeps the one before it).
const char *const measured_labels[3][4] = {
    {" hp:0000/0000   ", " mana:0000/0000   ", " move:0000/0000   ", " exp: FULL "},
    {" hp:0000/0000 ", " mn:0000/0000 ", " mv:0000/0000 ", " xp: FULL"},
    {" hp:0000  ", " mn:0000  ", " mv:0000  ", nullptr},
};

// Columns for the labelled styles, or the unlabelled fallback.
void lay_out_columns(tesk_vital_layout *l, int W, int columns, tesk_bitmap_font *font, int *text_height)
{
  // A style is accepted only if its bars come out wider than this limit: a tenth of the width with
  // four columns, a seventh with three.
  const int limit = columns == 4 ? W / 10 : W / 7;
  int L[4] = {0, 0, 0, 0};
  // Styles are tried from longest to shortest. L entries change only where a label exists, so with
  // three columns L[3] stays 0.
  for (int style = TESK_LABELS_LONG; style <= TESK_LABELS_SHORTEST; style++) {
    for (int i = 0; i < columns; i++)
      if (measured_labels[style][i])
        measure(font, measured_labels[style][i], &L[i], text_height);
    // Each bar gets an equal share of what the labels and 20 pixels of margin leave. W = 700 with
    // 300 pixels of labels gives (700 - 300 - 20) / 3 = 126, over the limit of 100, so the long
    // style is kept.
    int bw = (W - (L[0] + L[1] + L[2] + L[3]) - 20) / columns;
    if (bw > limit) {
      l->label_style = style;
      l->bar_width = bw;
      l->column1_x = 10;
      // Each column starts after the previous bar and the label drawn to its right.
      l->column2_x = l->column1_x + bw + L[0];
      l->column3_x = l->column2_x + bw + L[1];
      // With three columns the experience bar sits above the third bar on the upper row.
      l->exp_x = columns == 4 ? l->column3_x + bw + L[2] : l->column3_x;
      return;
    }
  }
  // When no style fits, bars have no labels, stand 10 pixels apart and are at least 15 wide. W =
  // 200 with three columns gives width 50 at x = 10, 70 and 130.
  l->label_style = TESK_LABELS_NONE;
  int bw = (W - 50) / columns;
  if (bw < 15)
    bw = 15;
  l->bar_width = bw;
  l->column1_x = 10;
  l->column2_x = bw + 20;
  l->column3_x = 2 * bw + 30;
  l->exp_x = columns == 4 ? 3 * bw + 40 : l->column3_x;
}

struct bar_colors {
  // fill and edge colour a bar's body and its top and bottom rows; above and below colour the mark
  // dots over and under the bar.
  tesk_color fill, edge, above, below;
};
const bar_colors hp_colors = {{128, 0, 0}, {255, 32, 32}, {255, 32, 32}, {128, 0, 0}};
const bar_colors mana_colors = {{0, 64, 160}, {64, 96, 255}, {64, 96, 255}, {0, 64, 160}};
const bar_colors move_colors = {{160, 160, 0}, {255, 255, 64}, {255, 255, 64}, {160, 160, 0}};
const tesk_color enemy_fill(128, 64, 32), enemy_edge(255, 128, 64);

void draw_label(tesk_bitmap *target, tesk_bitmap_font *font, const char *text, int x, int y)
{
  target->DrawTextTransparent(font, text, x, y, tesk_color::white);
}

// A label with only the whole glyphs that end before x = right.
void draw_label_before(tesk_bitmap *target, tesk_bitmap_font *font, const char *text, int x, int y, int right)
{
  if (!font || !text)
    return;
  long long end = x;
  size_t n = 0;
  for (; text[n]; n++) {
    // Glyphs are found by the low 7 bits of each byte; a missing glyph counts as zero width.
    const tesk_bitmap *glyph = font->get_glyph((unsigned char)text[n] & 0x7F);
    int w = glyph ? glyph->GetWidth() : 0;
    // Stops at the first glyph that would pass right, so only a prefix is drawn and later narrower
    // glyphs are never tried.
    if (end + w > right)
      break;
    end += w;
  }
  // The prefix is copied out because the drawing call takes a whole terminated string.
  draw_label(target, font, std::string(text, n).c_str(), x, y);
}

}  // namespace

// The shown flags are set here because reset leaves them unchanged.
tesk_vitals::tesk_vitals() : bars_shown(0), exp_shown(0), enemy_shown(0) { reset(); }

void tesk_vitals::reset()
{
  hp = mana = move = -1;
  // Maxima of 1 keep later divisions nonzero, and the value -1 gives an empty bar.
  hp_max = mana_max = move_max = 1;
  enemy_health = -1;
  enemy_name.assign("(no enemy)");
  for (int &e : exp)
    e = 0;
}

void tesk_vitals::sort_exp_segments()
{
  // After pass i, exp[i] holds the largest remaining entry. Rendering relies on this order to stop
  // at the first zero and to paint shorter layers over longer ones.
  for (int i = 0; i < TESK_EXP_SEGMENTS; i++)
    for (int j = i + 1; j < TESK_EXP_SEGMENTS; j++)
      if (exp[j] > exp[i]) {
        int t = exp[i];
        exp[i] = exp[j];
        exp[j] = t;
      }
}

void tesk_vital_lay_out(tesk_vital_layout *l, const tesk_vitals &v, int W, int H, tesk_bitmap_font *font)
{
  if (!l)
    return;
  int th = 0;
  // Experience alone gets one bar two thirds of the width at x = 10. The label style and the three
  // columns keep their earlier values, and th comes from measuring " exp:FULL ".
  if (!v.enemy_shown && !v.bars_shown && v.exp_shown) {
    int unused = 0;
    l->exp_x = 10;
    l->bar_width = 2 * W / 3;
    measure(font, " exp:FULL ", &unused, &th);
  } else {
    // Four columns only when the experience bar shares the single row with the three vital bars;
    // otherwise it goes to the upper row over the third column.
    int columns = !v.enemy_shown && v.bars_shown && v.exp_shown ? 4 : 3;
    lay_out_columns(l, W, columns, font, &th);
  }
  // Two rows, each half the height, with a centred bar a quarter of it. For H = 40 and text 8
  // high: bars 10 high at y = 5 and 25, enemy text at 6, vital text at 26.
  if (v.enemy_shown && v.bars_shown) {
    l->bar_height = H / 4;
    l->upper_bar_y = H / 8;
    l->lower_bar_y = H / 2 + H / 8;
    l->enemy_text_y = (H / 2 - th) / 2;
    l->text_y = H / 2 + l->enemy_text_y;
  } else {
    // One row: H = 40 gives a bar 20 high at y = 10, and text 8 high at (40 - 8) / 2 = 16.
    l->bar_height = H / 2;
    l->upper_bar_y = l->lower_bar_y = H / 4;
    l->text_y = l->enemy_text_y = (H - th) / 2;
  }
}

void tesk_vital_draw_bar_frame(tesk_bitmap *target, int x, int y, int w, int h)
{
  if (!target)
    return;
  // Ends are summed in 64 bits and passed through tesk_clamp_int before drawing.
  long long bottom = (long long)y + h + 1, right = (long long)x + w + 1, middle = (long long)y + 1 + h / 2;
  // The frame is two end lines, at x and x + w + 1 from y to y + h + 1, plus a line through the
  // middle; there is no top or bottom edge.
  target->DrawLine(x, y, x, tesk_clamp_int(bottom), tesk_color::white);
  target->DrawLine(tesk_clamp_int(right), y, tesk_clamp_int(right), tesk_clamp_int(bottom), tesk_color::white);
  target->DrawLine(x, tesk_clamp_int(middle), tesk_clamp_int((long long)x + w), tesk_clamp_int(middle),
                   tesk_color::white);
}

void tesk_vital_draw_bar(tesk_bitmap *target, int x, int y, int w, int h, int filled, const tesk_color &fill,
                         const tesk_color &edge)
{
  if (!target)
    return;
  tesk_vital_draw_bar_frame(target, x, y, w, h);
  if (filled == 0)
    return;
  // The filled columns first .. last, and the end column that gets black corners.
  long long first, last, end;
  bool rounded;
  // Filling from the left covers columns x + 1 to x + filled, notched on the last column unless
  // the bar is full.
  if (filled > 0) {
    first = (long long)x + 1;
    last = (long long)x + filled;
    end = last;
    rounded = filled < w;
  } else {
    // Filling from the right: x = 0, w = 100 and filled = -30 give columns 71 to 100, notched on
    // column 71 unless filled is -w.
    first = (long long)x + w + 1 + filled;
    last = (long long)x + w;
    end = first;
    rounded = (long long)w + filled != 0;
  }
  // Fill rows run from y + 1 to y + h, inside the frame's end lines; the top and bottom rows take
  // the edge colour.
  int top = tesk_clamp_int((long long)y + 1), bottom = tesk_clamp_int((long long)y + h);
  target->DrawFilledRectangle(tesk_clamp_int(first), top, tesk_clamp_int(last), bottom, fill);
  target->DrawLine(tesk_clamp_int(first), top, tesk_clamp_int(last), top, edge);
  target->DrawLine(tesk_clamp_int(first), bottom, tesk_clamp_int(last), bottom, edge);
  if (rounded) {
    target->SetPixel(tesk_clamp_int(end), top, tesk_color::black);
    target->SetPixel(tesk_clamp_int(end), bottom, tesk_color::black);
  }
}

int tesk_vital_fill_length(int width, int value, int maximum)
{
  // A maximum of 1 or less counts as 1, so zero or negative maxima never divide by zero.
  long long m = maximum > 1 ? maximum : 1;
  // Width 100, value 250 and maximum 1000 give 25. A value above the maximum caps at width, and a
  // negative value gives 0.
  long long f = (long long)width * value / m;
  if (f > width)
    f = width;
  return f < 0 ? 0 : (int)f;
}

// Mark n (100, 200, ... below maximum) stands at column x + width * n / maximum.
// Walking the columns instead of the marks: the marks on column k are the
// multiples of 100 from lo to hi; the first draws the two pixels when the value
// reaches it, the last a tick when the value is below it, the tick on top as the
// marks would be drawn in order.
void tesk_vital_draw_marks(tesk_bitmap *target, int x, int y, int width, int bar_height, int value, int maximum,
                           const tesk_color &above, const tesk_color &below)
{
  // No marks unless the maximum exceeds 100, since marks stand only below it.
  if (!target || width < 1 || maximum <= 100)
    return;
  const long long max = maximum, bw = width;
  const int tick_top = tesk_clamp_int((long long)y + bar_height / 2 - 1);
  const int tick_bottom = tesk_clamp_int((long long)y + bar_height / 2 + 1);
  // Dots go on the rows just above and below the bar; ticks span three middle rows.
  const int dot_above = tesk_clamp_int((long long)y - 1), dot_below = tesk_clamp_int((long long)y + bar_height + 1);
  // Columns that hold any mark: from width * 100 / maximum to width * (maximum - 1) / maximum.
  long long first_column = bw * 100 / max, last_column = bw * (max - 1) / max;
  for (long long k = first_column; k <= last_column; k++) {
    // Marks n on column k satisfy k <= width * n / maximum < k + 1, so n runs from ceil(k * max /
    // width) to ceil((k + 1) * max / width) - 1. That range is then clipped to 100 .. maximum - 1
    // and rounded inward to multiples of 100.
    long long lo = ceil_div(k * max, bw), hi = ceil_div((k + 1) * max, bw) - 1;
    if (lo < 100)
      lo = 100;
    if (hi > max - 1)
      hi = max - 1;
    lo = ceil_div(lo, 100) * 100;
    hi = floor_div(hi, 100) * 100;
    // With width 100 and maximum 1000, column 10 spans 100..109 and holds mark 100, while column
    // 11 spans 110..119 and is skipped. With width 10 and maximum 10000, column 0 holds 100..900,
    // and a value of 500 draws both dots and the tick.
    if (lo > hi)
      continue;
    int column = tesk_clamp_int(x + k);
    if (value >= lo) {
      target->SetPixel(column, dot_above, above);
      target->SetPixel(column, dot_below, below);
    }
    if (value < hi)
      target->DrawLine(column, tick_top, column, tick_bottom, tesk_color::white);
  }
}

void tesk_vital_bar_label(const tesk_vitals &v, int bar, int label_style, char *out, int size)
{
  if (!out || size <= 0)
    return;
  static const char *const names[3][3] = {{"hp", "mana", "move"}, {"hp", "mn", "mv"}, {"hp", "mn", "mv"}};
  const int values[3][2] = {{v.hp, v.hp_max}, {v.mana, v.mana_max}, {v.move, v.move_max}};
  // A bar outside 0..2, or TESK_LABELS_NONE, gives an empty string.
  if (bar < 0 || bar > 2 || label_style < TESK_LABELS_LONG || label_style > TESK_LABELS_SHORTEST) {
    out[0] = 0;
    return;
  }
  // The shortest style shows the value alone, as in " hp: 120"; the others add the maximum, as in
  // " mana: 120/500". snprintf truncates to size.
  if (label_style == TESK_LABELS_SHORTEST)
    snprintf(out, (size_t)size, " %s:%4d", names[label_style][bar], values[bar][0]);
  else
    snprintf(out, (size_t)size, " %s:%4d/%d", names[label_style][bar], values[bar][0], values[bar][1]);
}

void tesk_vital_exp_label(const tesk_vitals &v, int label_style, char *out, int size)
{
  if (!out || size <= 0)
    return;
  // Converts the largest segment's thousandths to whole percent: 754 gives " exp: 75%", 1000 or
  // more reaches 100 and shows FULL, and a negative value shows 0.
  int p = v.exp[0] / 10;
  // Only the long style says "exp"; every other style, NONE included, says "xp".
  const char *name = label_style == TESK_LABELS_LONG ? "exp" : "xp";
  if (p <= 99)
    snprintf(out, (size_t)size, " %s: %d%%", name, p < 0 ? 0 : p);
  else
    snprintf(out, (size_t)size, " %s: FULL", name);
}

void tesk_vital_bars_render(tesk_bitmap *target, int W, int H, const tesk_vitals &v, const tesk_vital_layout &l,
                            tesk_bitmap_font *font, int mode, int edge_flags, int flash_remaining)
{
  if (!target)
    return;
  // The bitmap is cleared in every mode, so the caller's graph in modes 1 and 2 starts on black.
  target->Clear(tesk_color::black);
  if (mode == 1 || mode == 2)
    return;  // the caller draws the health graph (tesk_vital_health_graph)
  if (edge_flags)
    tesk_status_panel_border(target, W, H, edge_flags, flash_remaining);

  const int bw = l.bar_width, bh = l.bar_height;
  const int style = l.label_style;
  // TESK_LABELS_NONE draws no value labels, but the enemy name below is still drawn.
  if (style <= TESK_LABELS_SHORTEST) {
    char text[96];
    if (v.bars_shown) {
      const int columns[3] = {l.column1_x, l.column2_x, l.column3_x};
      for (int i = 0; i < 3; i++) {
        tesk_vital_bar_label(v, i, style, text, sizeof text);
        draw_label(target, font, text, tesk_clamp_int((long long)columns[i] + bw + 1), l.text_y);
      }
    }
    if (v.exp_shown) {
      tesk_vital_exp_label(v, style, text, sizeof text);
      // When the enemy bar is shown, the experience bar is on the upper row, so its label uses
      // that row's text line.
      int row = v.enemy_shown ? l.enemy_text_y : l.text_y;
      draw_label(target, font, text, tesk_clamp_int((long long)l.exp_x + bw + 1), row);
    }
  }
  if (v.enemy_shown) {
    tesk_fixed_string name;
    name.assign(" ");
    name.append(v.enemy_name.text());
    // The name stays clear of the experience bar, which shares its row.
    int right = v.exp_shown ? tesk_clamp_int((long long)l.exp_x - 1) : W;
    draw_label_before(target, font, name.text(), tesk_clamp_int((long long)l.column1_x + bw + 1), l.enemy_text_y,
                      right);
  }
  if (v.bars_shown) {
    const int columns[3] = {l.column1_x, l.column2_x, l.column3_x};
    const int values[3][2] = {{v.hp, v.hp_max}, {v.mana, v.mana_max}, {v.move, v.move_max}};
    const bar_colors *colors[3] = {&hp_colors, &mana_colors, &move_colors};
    for (int i = 0; i < 3; i++) {
      int f = tesk_vital_fill_length(bw, values[i][0], values[i][1]);
      // Drawn one column left and one row up so the fill starts at the column's x and lower_bar_y,
      // where the marks are placed.
      tesk_vital_draw_bar(target, columns[i] - 1, l.lower_bar_y - 1, bw, bh, f, colors[i]->fill, colors[i]->edge);
      tesk_vital_draw_marks(target, columns[i], l.lower_bar_y, bw, bh, values[i][0], values[i][1], colors[i]->above,
                            colors[i]->below);
    }
  }
  if (v.enemy_shown) {
    // Converts percent to pixels: bw = 120 at 50 percent gives 60. The -1 set by reset clamps to
    // 0.
    long long f = (long long)bw * v.enemy_health / 100;
    if (f > bw)
      f = bw;
    if (f < 0)
      f = 0;
    tesk_vital_draw_bar(target, l.column1_x - 1, l.upper_bar_y - 1, bw, bh, (int)f, enemy_fill, enemy_edge);
  }
  if (v.exp_shown) {
    tesk_vital_draw_bar_frame(target, l.exp_x - 1, l.upper_bar_y - 1, bw, bh);
    // Drawing stops at the first zero segment, so later nonzero entries are never drawn.
    for (int k = 0; k < TESK_EXP_SEGMENTS && v.exp[k] != 0; k++) {
      // With a bar 120 wide, 250 thousandths gives 30 columns. A length under one column is
      // skipped without ending the loop.
      long long length = (long long)v.exp[k] * bw / 1000;
      if (length > bw)
        length = bw;
      if (length < 1)
        continue;
      // Each later layer is 32 brighter: 48, 80, 112, and so on, held at 192 from the sixth layer.
      // The edge shade is 96 brighter still, capped at 255.
      int c = 48 + 32 * k < 192 ? 48 + 32 * k : 192;
      int c2 = c + 96 < 255 ? c + 96 : 255;
      int right = tesk_clamp_int(l.exp_x + length - 1), bottom = tesk_clamp_int((long long)l.upper_bar_y + bh - 1);
      // Layers are painted from exp_x in order, so each shorter layer covers the start of the
      // longer one before it.
      target->DrawFilledRectangle(l.exp_x, l.upper_bar_y, right, bottom, tesk_color(c, 0, c));
      target->DrawLine(l.exp_x, l.upper_bar_y, right, l.upper_bar_y, tesk_color(c2, 0, c2));
      target->DrawLine(l.exp_x, bottom, right, bottom, tesk_color(c2, 0, c2));
    }
  }
}

const char *tesk_vital_tooltip(const tesk_vital_layout &l, const tesk_vitals &v, int x, int y)
{
  // The test is inclusive on both sides, so a bar answers over bar_width + 1 columns and
  // bar_height + 1 rows.
  auto inside = [&](int left, int top) {
    return x >= left && (long long)x <= (long long)left + l.bar_width && y >= top &&
           (long long)y <= (long long)top + l.bar_height;
  };
  // The first match wins, so where regions overlap the vital bars come before the enemy and
  // experience bars.
  if (v.bars_shown) {
    if (inside(l.column1_x, l.lower_bar_y))
      return "Your current health.";
    if (inside(l.column2_x, l.lower_bar_y))
      return "Your current mana.";
    if (inside(l.column3_x, l.lower_bar_y))
      return "Your current movement.";
  }
  if (v.enemy_shown && inside(l.column1_x, l.upper_bar_y))
    return "Your current enemy's health.";
  if (v.exp_shown && inside(l.exp_x, l.upper_bar_y))
    return "Your accumulated experience towards your next level.";
  return nullptr;
}

void tesk_vital_health_graph(tesk_bitmap *target, int W, int H, const tesk_vitals &v, int mode, int group_mode,
                             int inverted, const tesk_color &frame)
{
  if (!target)
    return;
  tesk_group_member health;
  health.name.append("Health");
  // Values go in pairs of value then maximum: hit points, mana, movement.
  const int values[6] = {v.hp, v.hp_max, v.mana, v.mana_max, v.move, v.move_max};
  for (int i = 0; i < 6; i++)
    health.values[i] = values[i];
  // The graph is inset one pixel on each side, and the frame is drawn afterwards so the graph
  // cannot cover it.
  tesk_group_member::draw(&health, target, 1, 1, W - 2, H - 2, mode, group_mode, inverted);
  draw_frame(target, frame, W, H);
}
