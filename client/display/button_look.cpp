// Button drawing: bevels, fitted labels, text-button faces and the flash frame.
#include "button_look.h"

#include "bitmap_font.h"
#include "color_theme.h"

#include <algorithm>
#include <cstring>

int fit_text_length(const tesk_bitmap_font *font, const char *text, int width)
{
  if (!text || !*text)
    return 0;
  // Without a font nothing can be measured, so one character is allowed.
  if (!font)
    return 1;
  // 254 characters plus the terminator fit the 256-byte part buffer in tesk_button_draw_label.
  enum { longest = 254 };
  int used = 0;
  for (int n = 1;; n++) {
    if (!text[n - 1])
      return n - 1;
    if (n > longest)
      return longest;
    // A prefix is as wide as the sum of its glyphs.
    char one[2] = {text[n - 1], 0};
    int w = 0, h = 0;
    font->get_text_extent(one, &w, &h);
    used += w;
    // For width 50 and 10-pixel glyphs the limit is 48: four characters use 40 and the fifth
    // reaches 50, so 4 is returned. An overflowing first character still returns 1.
    if (used > width - 2)
      return n - 1 > 1 ? n - 1 : 1;
  }
}

void tesk_button_draw_bevel(tesk_bitmap *bitmap, int w, int h, const tesk_color &c, int style)
{
  if (!bitmap || (style != TESK_BEVEL_RAISED && style != TESK_BEVEL_SUNKEN))
    return;
  // The light shade is 1.5 x c + 48, capped at 255: 100 gives (300 + 96) / 2 = 198. The dark shade
  // is half, so 100 gives 50.
  tesk_color light(std::min(255, (3 * c.r + 96) / 2), std::min(255, (3 * c.g + 96) / 2),
                   std::min(255, (3 * c.b + 96) / 2));
  tesk_color dark(c.r / 2, c.g / 2, c.b / 2);
  // Raised puts the light shade on the top and left edges and the dark shade on the bottom and
  // right; sunken swaps them.
  const tesk_color &first = style == TESK_BEVEL_RAISED ? light : dark;
  const tesk_color &second = style == TESK_BEVEL_RAISED ? dark : light;
  // Each side gets two lines, an outer and an inner one, so the edges are two pixels wide.
  bitmap->DrawLine(0, 1, 0, h - 1, first);
  bitmap->DrawLine(1, 1, 1, h - 2, first);
  bitmap->DrawLine(1, 0, w - 1, 0, first);
  bitmap->DrawLine(1, 1, w - 2, 1, first);
  bitmap->DrawLine(w - 1, 1, w - 1, h - 1, second);
  bitmap->DrawLine(w - 2, 2, w - 2, h - 2, second);
  bitmap->DrawLine(1, h - 1, w - 1, h - 1, second);
  bitmap->DrawLine(2, h - 2, w - 2, h - 2, second);
}

void tesk_button_fill_and_bevel(tesk_bitmap *bitmap, int width, int height, const tesk_color &colour, int style)
{
  if (!bitmap)
    return;
  // Clear fills the whole bitmap, whatever width and height are given.
  bitmap->Clear(colour);
  tesk_button_draw_bevel(bitmap, width, height, colour, style);
}

void tesk_button_draw_label(tesk_bitmap *bitmap, int w, int h, const char *text, const tesk_color &colour)
{
  int n = fit_text_length(large_button_font, text, w);
  if (!bitmap || n <= 0)
    return;
  char part[256];
  memcpy(part, text, (size_t)n);
  part[n] = 0;
  int tw = 0, th = 0;
  bitmap->MeasureText(large_button_font, part, &tw, &th);
  // Clamping to 0 makes a label wider or taller than the button start at its left or top edge
  // rather than outside it.
  bitmap->DrawTextTransparent(large_button_font, part, std::max(0, w / 2 - tw / 2), std::max(0, h / 2 - th / 2),
                              colour);
}

const tesk_bitmap &tesk_button_faces::pick(int state, int hover) const
{
  // The hover face is used only when one was given; any state that is neither up nor down picks
  // the disabled face.
  if (state == TESK_BUTTON_UP)
    return hover && has_up_hover ? up_hover : up;
  if (state == TESK_BUTTON_DOWN)
    return hover && has_down_hover ? down_hover : down;
  return disabled;
}

namespace {

// One face: fill and bevel, an optional frame (slot -1: none), the label.
void paint_face(tesk_bitmap *scratch, tesk_bitmap *face, int w, int h, const tesk_button_theme &theme, int fill,
                int style, int frame, int label_slot, const char *label)
{
  // Each face is built in the shared scratch bitmap and copied out; the fill clears what the
  // previous face left there.
  tesk_button_fill_and_bevel(scratch, w, h, theme.colors[fill], style);
  if (frame >= 0)
    draw_frame(scratch, theme.colors[frame], w, h);
  tesk_button_draw_label(scratch, w, h, label, theme.colors[label_slot]);
  face->CopyFrom(*scratch);
}

} // namespace

void tesk_text_button_paint_faces(tesk_button_faces *faces, int w, int h, const tesk_button_theme &theme,
                                  const char *label, int toggle_mode, int highlight)
{
  if (!faces)
    return;
  // A size of 0 or less gives a scratch without pixel data, and each face is then copied from it.
  tesk_bitmap scratch(w, h);
  if (toggle_mode) {
    // The numbers are slots of theme.colors; toggle buttons draw their down faces from slots 18 to
    // 22, plain buttons from 14 to 16.
    paint_face(&scratch, &faces->down, w, h, theme, 18, TESK_BEVEL_SUNKEN, -1, 19, label);
    paint_face(&scratch, &faces->down_hover, w, h, theme, 21, TESK_BEVEL_SUNKEN, 20, 22, label);
  } else {
    paint_face(&scratch, &faces->down, w, h, theme, 15, TESK_BEVEL_SUNKEN, -1, 16, label);
    paint_face(&scratch, &faces->down_hover, w, h, theme, 15, TESK_BEVEL_SUNKEN, 14, 16, label);
  }
  // Both hover flags are set so that pick uses the hover faces painted here.
  faces->has_down_hover = 1;
  if (highlight) {
    paint_face(&scratch, &faces->up, w, h, theme, 3, TESK_BEVEL_RAISED, -1, 4, label);
    paint_face(&scratch, &faces->up_hover, w, h, theme, 6, TESK_BEVEL_RAISED, 5, 7, label);
  } else {
    paint_face(&scratch, &faces->up, w, h, theme, 9, TESK_BEVEL_RAISED, -1, 10, label);
    paint_face(&scratch, &faces->up_hover, w, h, theme, 12, TESK_BEVEL_RAISED, 11, 13, label);
  }
  faces->has_up_hover = 1;
  paint_face(&scratch, &faces->disabled, w, h, theme, 24, TESK_BEVEL_RAISED, -1, 25, label);
}

void tesk_button_render(tesk_bitmap *target, int width, int height, const tesk_button_faces &faces, int state,
                        int hover, int flash_remaining)
{
  if (!target)
    return;
  target->DrawBitmapIgnoreAlpha(&faces.pick(state, hover), 0, 0);
  // A caller that counts flash_remaining down each frame makes the frame alternate between white
  // and black until the count reaches 0.
  if (flash_remaining >= 1)
    draw_frame(target, flash_remaining % 2 ? tesk_color::white : tesk_color::black, width, height);
}
