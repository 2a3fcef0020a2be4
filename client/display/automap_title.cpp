// Title bar and outline of the automap panel.
#include "automap_title.h"

#include "bitmap.h"

// 0 or less means no flash is running. Otherwise 3 gives white, 2 gives black and 1 gives white
// again.
tesk_color tesk_automap_outline_color(const tesk_color &theme, int flash_remaining)
{
  if (flash_remaining <= 0)
    return theme;
  return flash_remaining % 2 ? tesk_color::white : tesk_color::black;
}

void tesk_automap_draw_title(tesk_bitmap *target, tesk_bitmap_font *font, const tesk_automap_title &title)
{
  int w = target->GetWidth(), h = target->GetHeight();
  // The bar fills rows 1..20 inside the outline, and row 21 becomes the separator below it.
  target->DrawFilledRectangle(1, 1, w - 2, 20, tesk_color::black);
  if (font) {
    // The centred column always comes from "Combat!", whatever is drawn.
    int tw = 0, th = 0;
    // "Combat!" and "  Map  " start at the same x, taken from the width of "Combat!", so the two
    // centred titles line up. The area name instead starts at x = 4.
    target->MeasureText(font, "Combat!", &tw, &th);
    int y = (20 - th) / 2 + 1;
    int x = w / 2 - tw / 2;
    // On a narrow panel the centred text is kept at least 5 pixels from the left edge.
    if (x < 5)
      x = 5;
    if (!title.logged_in)
      target->DrawTextTransparent(font, "  Map  ", x, y, tesk_color::white);
    else if (title.combat)
      target->DrawTextTransparent(font, "Combat!", x, y, tesk_color(255, 128, 128));
    else
      target->DrawTextTransparent(font, title.area_name ? title.area_name : "", 4, y, tesk_color::white);
  }
  const tesk_color &o = title.outline;
  target->DrawLine(0, 0, w - 1, 0, o);
  target->DrawLine(0, 0, 0, h - 1, o);
  target->DrawLine(0, h - 1, w - 1, h - 1, o);
  target->DrawLine(w - 1, 0, w - 1, h - 1, o);
  target->DrawLine(0, 21, w - 1, 21, o);
  // The four corner pixels are reset to black after the outline is drawn, which leaves the corners
  // cut.
  target->SetPixel(0, 0, tesk_color::black);
  target->SetPixel(w - 1, 0, tesk_color::black);
  target->SetPixel(0, h - 1, tesk_color::black);
  target->SetPixel(w - 1, h - 1, tesk_color::black);
}
