// Cores of the button panels: pad geometry and exit masks, hint stacking and
// "b#" tags, function-key geometry, "bf#" tags, the two-line key wrap with the
// synthetic font, and the key faces.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "button_look.h"
#include "button_panels.h"
#include "color_theme.h"
#include "draw_test_app.h"
#include "draw_test_support.h"
#include "panel_test_support.h"

namespace {

// Compares all four fields so that a failure names which rectangle went wrong.
bool same(const tesk_rect &a, const tesk_rect &b)
{
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The origin (10, 20) is added to every rectangle. Up and Down are 48 × 31 side by side, 1 pixel
// apart (10 + 48 + 1 = 59). Below them sit nine 31 × 31 squares, 33 apart (31 plus a 2-pixel gap):
// entry 0 at the top left, entry 8 at the bottom right, and Out in the middle.
TEST(ButtonPanels, PadGeometryAndExitMasks)
{
  tesk_rect r[TESK_PAD_BUTTONS];
  tesk_pad_layout(10, 20, r);
  EXPECT_TRUE(same(r[10], tesk_rect{10, 20, 48, 31})) << "Down";
  EXPECT_TRUE(same(r[9], tesk_rect{59, 20, 48, 31})) << "Up";
  EXPECT_TRUE(same(r[0], tesk_rect{10, 53, 31, 31})) << "NW";
  EXPECT_TRUE(same(r[TESK_PAD_OUT], tesk_rect{43, 86, 31, 31})) << "Out";
  EXPECT_TRUE(same(r[8], tesk_rect{76, 119, 31, 31})) << "SE";
  // SE's right edge is 76 + 31 = 107, which is 97 past the origin. Its bottom is 119 + 31 = 150,
  // which is 130 past it. The same 97 is also the right edge of Up (59 + 48 − 10).
  EXPECT_EQ(r[8].x + r[8].width - 10, TESK_PAD_WIDTH);
  EXPECT_EQ(r[8].y + r[8].height - 20, TESK_PAD_HEIGHT);
  EXPECT_STREQ(tesk_pad_entries[9].label, "Up");
  // Up and Down take bits 8 and 9 (256, 512), the top two of the ten-bit mask.
  EXPECT_EQ(tesk_pad_entries[9].exit_bit, 256u);
  EXPECT_EQ(tesk_pad_entries[10].exit_bit, 512u);

  struct mask_case {
    unsigned char a, b;
    unsigned mask;
  };
  // The expected values follow ((a − 'A') << 5 | (b − 'A')) cut to ten bits. For example, 'I' is
  // 8, and 8 << 5 = 256 is Up's bit, while '`' '`' is 31 and 31, which fills all ten bits (1023).
  const mask_case cases[] = {
      {'A', 'B', 1u}, {'I', 'A', 256u}, {'Q', 'A', 512u}, {'`', '`', 1023u}, {'A', 'A', 0u},
      // Characters below 'A' wrap as unsigned and are cut to the ten bits.
      {'0', 'A', (((unsigned)'0' - 'A') << 5) & 0x3ffu}, {'A', 0, ((unsigned)0 - 'A') & 0x3ffu},
  };
  for (const mask_case &c : cases) {
    unsigned m = tesk_pad_exit_mask(c.a, c.b);
    EXPECT_EQ(m, c.mask) << c.a << c.b;
    // Whatever the input, no bit above the tenth may be set.
    EXPECT_EQ(m & ~0x3ffu, 0u);
  }
  // "on AB": only north (and the always-highlighted Out) among the pad's buttons.
  unsigned north = tesk_pad_exit_mask('A', 'B');
  for (int i = 0; i < TESK_PAD_BUTTONS; i++) {
    if (i != TESK_PAD_OUT) {
      // Mask 1 is bit 0, which must match entry 1's exit bit and no other entry's.
      EXPECT_EQ((north & tesk_pad_entries[i].exit_bit) != 0, i == 1) << tesk_pad_entries[i].label;
    }
  }
}

// The expected tops show the rule. The first shown button sits 16 below the given y (116).
// Adjacent shown buttons are 33 apart (26 high plus 7). Any run of hidden ones between adds 16
// once, whatever its length: 149 + 49 = 198 after one skip, 116 + 49 = 165 after ten.
TEST(ButtonPanels, HintStacking)
{
  struct stack_case {
    int enabled[TESK_HINT_BUTTONS];
    int tops[TESK_HINT_BUTTONS];  // -1: hidden
  };
  const stack_case cases[] = {
      {{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, 116, -1, -1, -1, -1, -1, -1, -1}},
      {{1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {116, 149, -1, 198, -1, -1, -1, -1, -1, -1, -1, -1}},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {116, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 165}},
      {{0}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const stack_case &c : cases) {
    int shown[TESK_HINT_BUTTONS];
    tesk_rect r[TESK_HINT_BUTTONS];
    tesk_hint_stack(7, 100, c.enabled, shown, r);
    for (int i = 0; i < TESK_HINT_BUTTONS; i++) {
      EXPECT_EQ(shown[i], c.tops[i] >= 0) << i;
      if (shown[i]) {
        EXPECT_TRUE(same(r[i], tesk_rect{7, c.tops[i], 97, 26})) << i << " at " << r[i].y;
      }
    }
  }
}

TEST(ButtonPanels, HintTags)
{
  struct hint_case {
    const char *name, *body;
    int result, number;
    const char *label, *command;
    int enabled;
  };
  // The body's first line is the label and the rest is the command; later newlines stay in the
  // command. With no newline or an empty command, the button is set up but disabled with empty
  // texts. An empty label with a command stays enabled.
  const hint_case cases[] = {
      {"b3", "Look\nlook around", TESK_PANEL_TAG_SETUP, 3, "Look", "look around", 1},
      {"b3", "Look", TESK_PANEL_TAG_SETUP, 3, "", "", 0},
      {"b3", "Look\n", TESK_PANEL_TAG_SETUP, 3, "", "", 0},
      {"b12", "Many\nsay one\nsay two", TESK_PANEL_TAG_SETUP, 12, "Many", "say one\nsay two", 1},
      {"b1", "\nno label", TESK_PANEL_TAG_SETUP, 1, "", "no label", 1},
      {"b13", "X\nx", TESK_PANEL_TAG_BOGUS, 13, "", "", 0},
      {"b0", "X\nx", TESK_PANEL_TAG_BOGUS, 0, "", "", 0},
      {"b99999999999", "X\nx", TESK_PANEL_TAG_BOGUS, 2147483647, "", "", 0},
      {"b3t", "X\nx", TESK_PANEL_TAG_IGNORED, 3, "", "", 0},
  };
  for (const hint_case &c : cases) {
    tesk_hint_setup s;
    EXPECT_EQ(tesk_hint_tag(c.name, c.body, &s), c.result) << c.name;
    EXPECT_EQ(s.number, c.number) << c.name;
    if (c.result != TESK_PANEL_TAG_SETUP)
      continue;
    EXPECT_STREQ(s.label.text(), c.label) << c.name;
    EXPECT_STREQ(s.command.text(), c.command) << c.name;
    EXPECT_EQ(s.enabled, c.enabled) << c.name;
  }
  tesk_hint_setup s;
  // A null body is still a setup, just a disabled one.
  EXPECT_EQ(tesk_hint_tag("b2", nullptr, &s), TESK_PANEL_TAG_SETUP);
  EXPECT_EQ(s.enabled, 0);
}

TEST(ButtonPanels, FkeyTagsAndGeometry)
{
  struct fkey_case {
    const char *name, *body;
    int result, number;
    const char *text;
  };
  // The key text is the body's third line; anything after it is dropped, and an empty body gives
  // empty text. Only bf1 to bf8 are set up: bf9 to bf12 are ignored and bf13 is bogus.
  const fkey_case cases[] = {
      {"bf2", "\n\nHeal me\nignored", TESK_PANEL_TAG_SETUP, 2, "Heal me"},
      {"bf8", "", TESK_PANEL_TAG_SETUP, 8, ""},
      {"bf1", "\n\n", TESK_PANEL_TAG_SETUP, 1, ""},
      {"bf9", "x", TESK_PANEL_TAG_IGNORED, 9, ""},
      {"bf12", "x", TESK_PANEL_TAG_IGNORED, 12, ""},
      {"bf13", "x", TESK_PANEL_TAG_BOGUS, 13, ""},
  };
  for (const fkey_case &c : cases) {
    int number = -1;
    tesk_fixed_string text;
    EXPECT_EQ(tesk_fkey_tag(c.name, c.body, &number, &text), c.result) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
    if (c.result == TESK_PANEL_TAG_SETUP) {
      EXPECT_STREQ(text.text(), c.text) << c.name;
    }
  }
  // A key's side is the given size less 5, with at least 1 (35 from 40, 1 from 5). Keys start 3
  // pixels in and are spaced side + 3 apart: 13 + 2 × 38 = 89, and 3 + 1 × 4 = 7.
  EXPECT_TRUE(same(tesk_fkey_place(10, 20, 40, 0), tesk_rect{13, 23, 35, 35}));
  EXPECT_TRUE(same(tesk_fkey_place(10, 20, 40, 2), tesk_rect{89, 23, 35, 35}));
  EXPECT_TRUE(same(tesk_fkey_place(0, 0, 5, 1), tesk_rect{7, 3, 1, 1}));
  // 310 is 8 × 38 + 6.
  EXPECT_EQ(tesk_fkey_row_width(40), 310);
}

TEST(ButtonPanels, FkeyTextWrap)
{
  std::unique_ptr<tesk_bitmap_font> font(make_synthetic_font(6, 8));
  // Width 50 holds eight 6-pixel characters (48 <= 48).
  struct wrap_case {
    const char *text;
    const char *line1, *line2;
  };
  const wrap_case cases[] = {
      {"Heal", "Heal", ""},
      {"a\tb", "a b", ""},
      {"", "", ""},
      {"Cast spell now", "Cast", "spell"},
      {"Fireballing them", "Fireball", "them"},
      {"Fireballing", "Fireball", ""},
      {"Go  \t north and look", "Go", "north"},
      {"   leading", "", "leading"},
      // The last three places of line 2 drop every space they hold.
      {"a b c d e f g h i j", "a b c d", "e f g"},
  };
  for (const wrap_case &c : cases) {
    tesk_fixed_string l1, l2;
    tesk_fkey_wrap(font.get(), c.text, 50, &l1, &l2);
    EXPECT_STREQ(l1.text(), c.line1) << c.text;
    EXPECT_STREQ(l2.text(), c.line2) << c.text;
  }
  // Line 2 keeps at most 98 characters however wide the key.
  std::string long_text = "x " + std::string(150, 'y');
  tesk_fixed_string l1, l2;
  tesk_fkey_wrap(font.get(), long_text.c_str(), 6 * 120 + 2, &l1, &l2);
  EXPECT_STREQ(l1.text(), "x");
  EXPECT_EQ(l2.length(), 98);
}

TEST_F(synthetic_button_fonts, FkeyFaces)
{
  const tesk_button_theme &t = *find_button_theme(0);
  tesk_button_faces with, without;
  // The last argument is has_text: with 0 the two lines are not drawn and the up faces use other
  // slots.
  tesk_fkey_paint_faces(&with, 40, 40, t, "F1", "Heal", "me", 1);
  tesk_fkey_paint_faces(&without, 40, 40, t, "F1", "Heal", "me", 0);
  // Key label at (2, 2) in white; line 1 at y = 6 + 1; line 2 at 7 + 8 - 1.
  EXPECT_TRUE(text_px(px_at(with.up, 2, 4), tesk_color::white));
  EXPECT_TRUE(text_px(px_at(with.up, 2, 10), t.colors[4]));
  EXPECT_TRUE(text_px(px_at(with.up, 2, 17), t.colors[4]));
  // With text, the key uses the highlighted text button's slots: up fill 3, label 4, hover frame
  // 5, down label 16, down frame 14.
  EXPECT_EQ(px_at(with.up, 20, 30), opaque(t.colors[3]));
  EXPECT_EQ(px_at(with.up_hover, 0, 20), opaque(t.colors[5]));
  EXPECT_TRUE(text_px(px_at(with.down, 2, 10), t.colors[16]));
  EXPECT_EQ(px_at(with.down, 0, 20), opaque(t.colors[14]));
  EXPECT_TRUE(text_px(px_at(without.up, 2, 4), tesk_color::white));
  // Without text, the up face is filled with slot 24, the group 8 face the disabled face also
  // uses.
  EXPECT_EQ(px_at(without.up, 2, 10), opaque(t.colors[24])) << "no text without has_text";
  // Its hover face takes the unhighlighted slots 9 (fill) and 11 (frame).
  EXPECT_EQ(px_at(without.up_hover, 20, 20), opaque(t.colors[9]));
  EXPECT_EQ(px_at(without.up_hover, 0, 20), opaque(t.colors[11]));
  EXPECT_EQ(px_at(without.disabled, 2, 10), opaque(t.colors[24]));
}

} // namespace
