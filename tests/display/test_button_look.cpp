// Button looks and the button mouse rule, without windows: bevel shades,
// the faces of a text button per theme, fitted labels, the flash frame, and
// press, release, leave and toggle as synthetic mouse events.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "button_look.h"
#include "button_mouse.h"
#include "color_theme.h"
#include "draw_test_app.h"
#include "draw_test_support.h"
#include "panel_test_support.h"

namespace {

// A 10 × 8 bitmap shows both bevel lines at once: the top and left edges are two pixels thick
// (rows 0–1, columns 0–1), as are the bottom and right (rows 6–7, columns 8–9). Samples away from
// the corners tell the two lines apart.
TEST(ButtonLook, BevelShadesAndLines)
{
  const tesk_color c(100, 50, 200);
  // Dark is each channel of c halved (100, 50, 200 → 50, 25, 100). The light shade's blue sits at
  // the 255 ceiling, so its channels are not a plain multiple of c.
  const draw_px light{198, 123, 255, 255}, dark{50, 25, 100, 255}, fill = opaque(c);
  for (int style : {TESK_BEVEL_RAISED, TESK_BEVEL_SUNKEN}) {
    tesk_bitmap bm(10, 8);
    tesk_button_fill_and_bevel(&bm, 10, 8, c, style);
    // Raised puts the light line on the top and left and the dark line on the bottom and right;
    // sunken swaps the two shades.
    const draw_px &first = style == TESK_BEVEL_RAISED ? light : dark;
    const draw_px &second = style == TESK_BEVEL_RAISED ? dark : light;
    // Pixel (0, 0) is where the top and left lines would meet, and it still holds the plain fill.
    EXPECT_EQ(px_at(bm, 0, 0), fill) << "the corner is left alone";
    EXPECT_EQ(px_at(bm, 0, 4), first);
    EXPECT_EQ(px_at(bm, 1, 6), first);
    EXPECT_EQ(px_at(bm, 5, 0), first);
    EXPECT_EQ(px_at(bm, 5, 1), first);
    EXPECT_EQ(px_at(bm, 9, 4), second);
    EXPECT_EQ(px_at(bm, 8, 3), second);
    EXPECT_EQ(px_at(bm, 5, 7), second);
    EXPECT_EQ(px_at(bm, 5, 6), second);
    // (4, 4) lies inside both two-pixel borders, so it must keep the fill.
    EXPECT_EQ(px_at(bm, 4, 4), fill);
  }
  // With TESK_BEVEL_NONE only the fill is drawn, so every one of the 80 pixels must match it.
  tesk_bitmap flat(10, 8);
  tesk_button_fill_and_bevel(&flat, 10, 8, c, TESK_BEVEL_NONE);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 10; x++)
      ASSERT_EQ(px_at(flat, x, y), fill) << x << "," << y;
}

// The cases pin the edges of the count. Empty text and null text give 0. Even a width of 3 or a
// negative width gives 1, so at least one character is always kept. The count is capped at 254
// however wide the space, as with 300 characters in 100000 pixels. A high byte such as \xc1 counts
// as one character.
TEST_F(synthetic_button_fonts, FitTextLength)
{
  struct fit_case {
    std::string text;
    int width, expected;
  };
  const fit_case cases[] = {
      {"", 100, 0},      {"abc", 100, 3}, {"abcdef", 20, 3},  {"abcdef", 14, 2}, {"abc", 3, 1},
      {"abc", -5, 1},    {std::string(254, 'x'), 100000, 254}, {std::string(300, 'x'), 100000, 254},
      {"ab\xc1", 100, 3},
  };
  // Widths 20 and 14 give 3 and 2. With the six-pixel glyphs of this fixture, the cut falls on
  // whole glyphs, with room left over.
  for (const fit_case &c : cases)
    EXPECT_EQ(fit_text_length(large.get(), c.text.c_str(), c.width), c.expected) << c.text << " in " << c.width;
  EXPECT_EQ(fit_text_length(large.get(), nullptr, 100), 0);
}

// Each face_case number is a slot in the theme's colour table. With group g's frame, face and
// label at slots 3g−1, 3g and 3g+1, the highlighted up face uses group 1 (3, 4) with group 2 for
// hover (6, 5). Without highlight it uses groups 3 and 4 (9, 10; 12, 11). Toggle moves the down
// face from group 5 (15, 16) to group 6 (18, 19), with a group 7 frame (20).
TEST_F(synthetic_button_fonts, TextFacesPerThemeToggleAndHighlight)
{
  struct face_case {
    int toggle, highlight;
    int down_fill, down_label, down_hover_frame, up_fill, up_label, up_hover_fill, up_hover_frame;
  };
  const face_case cases[] = {
      {0, 1, 15, 16, 14, 3, 4, 6, 5},
      {1, 1, 18, 19, 20, 3, 4, 6, 5},
      {0, 0, 15, 16, 14, 9, 10, 12, 11},
  };
  // Three different theme ids check that the slots, not fixed colours, decide the faces.
  for (int id : {0, 2, 70}) {
    const tesk_button_theme &t = *find_button_theme(id);
    for (const face_case &c : cases) {
      tesk_button_faces faces;
      tesk_text_button_paint_faces(&faces, 40, 20, t, "Go", c.toggle, c.highlight);
      ASSERT_EQ(faces.up.GetWidth(), 40);
      // Both hover faces must exist here; tesk_button_render falls back to the plain face when one
      // is missing.
      EXPECT_TRUE(faces.has_up_hover && faces.has_down_hover);
      // "Go" is 12 x 8: it starts at (14, 6); the glyphs' left columns are full.
      EXPECT_EQ(px_at(faces.down, 10, 10), opaque(t.colors[c.down_fill])) << id;
      EXPECT_TRUE(text_px(px_at(faces.down, 14, 9), t.colors[c.down_label])) << id;
      // Column 0 is the hover frame; (10, 10) on the same face would be the fill.
      EXPECT_EQ(px_at(faces.down_hover, 0, 10), opaque(t.colors[c.down_hover_frame])) << id;
      EXPECT_EQ(px_at(faces.up, 10, 10), opaque(t.colors[c.up_fill])) << id;
      // x = 20 is the first column of 'o' (14 + 6), so this checks the second glyph's colour on
      // the up face.
      EXPECT_TRUE(text_px(px_at(faces.up, 20, 9), t.colors[c.up_label])) << id;
      EXPECT_EQ(px_at(faces.up_hover, 10, 10), opaque(t.colors[c.up_hover_fill])) << id;
      // The hover frame reaches the last column, x = 39, on the right side as well.
      EXPECT_EQ(px_at(faces.up_hover, 39, 10), opaque(t.colors[c.up_hover_frame])) << id;
      // The disabled face ignores toggle and highlight: it always uses group 8 (slots 24 and 25).
      EXPECT_EQ(px_at(faces.disabled, 10, 10), opaque(t.colors[24])) << id;
      EXPECT_TRUE(text_px(px_at(faces.disabled, 14, 9), t.colors[25])) << id;
      // x = 13 is one column left of the centred label, so nothing may bleed outside the glyph
      // box.
      EXPECT_EQ(px_at(faces.up, 13, 9), opaque(t.colors[c.up_fill])) << "nothing left of the label";
    }
  }
}

TEST_F(synthetic_button_fonts, LabelIsCutToTheButtonAndKeptInside)
{
  const tesk_button_theme &t = *find_button_theme(0);
  tesk_button_faces faces;
  // 20 pixels hold three 6-pixel glyphs (18 <= 18): "Nor" at x = 10 - 9 = 1.
  tesk_text_button_paint_faces(&faces, 20, 10, t, "Northwest", 0, 1);
  EXPECT_TRUE(text_px(px_at(faces.up, 1, 4), t.colors[4]));
  EXPECT_TRUE(text_px(px_at(faces.up, 13, 4), t.colors[4]));
  // Narrower than one glyph: one character at x = 0.
  tesk_button_faces narrow;
  // Centring one 6-pixel glyph in 4 pixels would start at 2 − 3 = −1. The label is clamped to
  // start at 0, so it stays on the bitmap.
  tesk_text_button_paint_faces(&narrow, 4, 10, t, "Up", 0, 1);
  EXPECT_TRUE(text_px(px_at(narrow.up, 0, 4), t.colors[4]));
}

// Each face is filled with its own colour (up red, up_hover green, down blue, down_hover cyan,
// disabled yellow). The pixel read back from the target shows which face tesk_button_render
// copied.
TEST(ButtonLook, RenderPicksTheFaceAndDrawsTheFlashFrame)
{
  tesk_button_faces faces;
  const tesk_color colours[5] = {tesk_color::red, tesk_color::green, tesk_color::blue, tesk_color::cyan,
                                 tesk_color::yellow};
  tesk_bitmap *all[5] = {&faces.up, &faces.up_hover, &faces.down, &faces.down_hover, &faces.disabled};
  for (int i = 0; i < 5; i++)
    all[i]->Clear(colours[i]);
  struct pick_case {
    int state, hover, has_up_hover, has_down_hover, face;
  };
  // State 0 gives up, state 1 gives down, and 2 or any other value such as 7 gives disabled. Hover
  // picks the hover face only when its has_ flag is set; otherwise it keeps the plain face.
  // Disabled ignores hover.
  const pick_case picks[] = {
      {0, 0, 1, 1, 0}, {0, 1, 1, 1, 1}, {0, 1, 0, 1, 0}, {1, 0, 1, 1, 2},
      {1, 1, 1, 1, 3}, {1, 1, 1, 0, 2}, {2, 1, 1, 1, 4}, {7, 0, 1, 1, 4},
  };
  for (const pick_case &p : picks) {
    faces.has_up_hover = p.has_up_hover;
    faces.has_down_hover = p.has_down_hover;
    tesk_bitmap target(16, 16);
    tesk_button_render(&target, 16, 16, faces, p.state, p.hover, 0);
    EXPECT_EQ(px_at(target, 0, 5), opaque(colours[p.face])) << p.state << p.hover;
  }
  faces.has_up_hover = 1;
  // The last argument draws a flash frame round the edge: 0 draws none and leaves the up face's
  // red. Odd values draw white and even non-zero values draw black, as 16 and 15 or 1 and 0 show.
  for (int left : {16, 15, 1, 0}) {
    tesk_bitmap target(16, 16);
    tesk_button_render(&target, 16, 16, faces, 0, 0, left);
    draw_px expected = left == 0 ? opaque(tesk_color::red) : left % 2 ? opaque(tesk_color::white) : opaque(tesk_color::black);
    EXPECT_EQ(px_at(target, 0, 5), expected) << left;
    EXPECT_EQ(px_at(target, 15, 5), expected) << left;
    // (5, 5) is inside the frame, so the face stays red whatever the flash value.
    EXPECT_EQ(px_at(target, 5, 5), opaque(tesk_color::red)) << left;
  }
}

// The mouse rule: each step is one event, the state, hover and whether it fired and redrew after it.
struct mouse_step {
  // kind is the event passed in; state and hover are what the button holds after it, and fire and
  // redraw are what the call returned.
  int kind, state, hover, fire, redraw;
};

// The state is taken by value, so each call starts from the caller's unchanged copy. Within one
// call the same s is carried from step to step, and i only labels failures.
void run_steps(tesk_button_mouse_state s, const std::vector<mouse_step> &steps, const char *what)
{
  int i = 0;
  for (const mouse_step &step : steps) {
    tesk_button_mouse_result r = tesk_button_mouse(&s, step.kind);
    EXPECT_EQ(s.state, step.state) << what << " step " << i;
    EXPECT_EQ(s.hover, step.hover) << what << " step " << i;
    EXPECT_EQ(r.fire, step.fire) << what << " step " << i;
    EXPECT_EQ(r.redraw, step.redraw) << what << " step " << i;
    i++;
  }
}

// A push button fires on the left press itself, not on the release. The release only redraws.
// Double clicks, other buttons and the wheel change nothing.
TEST(ButtonMouse, PushToggleAndDisabled)
{
  tesk_button_mouse_state push;
  run_steps(push,
            {{TESK_MOUSE_ENTER, 0, 1, 0, 1},
             {TESK_MOUSE_MOTION, 0, 1, 0, 0},
             {TESK_MOUSE_LEFT_DOWN, 1, 1, 1, 1},
             {TESK_MOUSE_LEFT_UP, 0, 1, 0, 1},
             {TESK_MOUSE_DOUBLE_CLICK, 0, 1, 0, 0},
             {TESK_MOUSE_OTHER_DOWN, 0, 1, 0, 0},
             {TESK_MOUSE_WHEEL, 0, 1, 0, 0}},
            "press and release inside");
  // Starts again from a default state because run_steps copies push. Leaving while pressed drops
  // the press and redraws, so the later release outside neither fires nor redraws.
  run_steps(push,
            {{TESK_MOUSE_ENTER, 0, 1, 0, 1},
             {TESK_MOUSE_LEFT_DOWN, 1, 1, 1, 1},
             {TESK_MOUSE_LEAVE, 0, 0, 0, 1},
             {TESK_MOUSE_LEFT_UP, 0, 0, 0, 0}},
            "press, leave, release outside");
  tesk_button_mouse_state toggle;
  // In toggle mode any button press flips the state and fires; the other button does so too.
  // Releases do nothing, and leaving keeps the toggled state while clearing hover.
  toggle.toggle_mode = 1;
  run_steps(toggle,
            {{TESK_MOUSE_ENTER, 0, 1, 0, 1},
             {TESK_MOUSE_OTHER_DOWN, 1, 1, 1, 1},
             {TESK_MOUSE_OTHER_UP, 1, 1, 0, 0},
             {TESK_MOUSE_LEFT_DOWN, 0, 1, 1, 1},
             {TESK_MOUSE_LEFT_UP, 0, 1, 0, 0},
             {TESK_MOUSE_LEFT_DOWN, 1, 1, 1, 1},
             {TESK_MOUSE_LEAVE, 1, 0, 0, 1}},
            "toggle");
  tesk_button_mouse_state disabled;
  // Disabled is state 2: entering never sets hover, and no event fires, redraws or changes the
  // state.
  disabled.state = TESK_BUTTON_DISABLED;
  run_steps(disabled,
            {{TESK_MOUSE_ENTER, 2, 0, 0, 0}, {TESK_MOUSE_LEFT_DOWN, 2, 0, 0, 0}, {TESK_MOUSE_LEAVE, 2, 0, 0, 0}},
            "disabled");
}

} // namespace
