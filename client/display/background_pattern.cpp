// Main window background patterns, the background bitmap's size rule and the
// logo's place in each layout. Each maze walks a grid of 5 x 5 cells and draws
// one short line per cell; the bubbles draw four layers of rings on a 16-pixel
// grid. Every row rewinds the generator, so pictures are repeatable.
#include "background_pattern.h"

#include "bitmap.h"
#include "color_theme.h"
#include "random.h"

#include <cstdint>

namespace {

const tesk_color &black = tesk_color::black;

// The four lines of Maze1 and Maze2, chosen by r AND 3.
void maze_line(tesk_bitmap *bitmap, int x0, int y0, uint32_t r, const tesk_color &color)
{
  switch (r & 3) {
  case 0: bitmap->DrawLine(x0, y0, x0 + 5, y0, color); break;
  case 1: bitmap->DrawLine(x0, y0, x0, y0 + 5, color); break;
  case 2: bitmap->DrawLine(x0, y0, x0 - 5, y0, color); break;
  default: bitmap->DrawLine(x0, y0, x0, y0 - 5, color); break;
  }
}

// Walks the 5 x 5 grid: rewinds and mixes the generator with the row's top,
// takes one value per cell and hands it to the cell painter.
template <typename Cell>
void walk_maze(tesk_bitmap *bitmap, int width, int height, tesk_random *generator, Cell cell)
{
  clear_bitmap_black(bitmap);
  for (int y0 = 0; y0 < height; y0 += 5) {
    generator->rewind();
    generator->mix(y0);
    for (int x0 = 0; x0 < width; x0 += 5)
      cell(x0, y0, generator->next());
  }
}

} // namespace

void clear_bitmap_black(tesk_bitmap *bitmap)
{
  if (bitmap)
    bitmap->Clear(black);
}

void clear_bitmap_palette(tesk_bitmap *bitmap, const tesk_background_theme &theme)
{
  if (bitmap)
    bitmap->Clear(theme.colors[2]);
}

void draw_background_maze1(tesk_bitmap *bitmap, int width, int height, tesk_random *generator,
                           const tesk_background_theme &theme)
{
  if (!bitmap || !generator)
    return;
  walk_maze(bitmap, width, height, generator, [&](int x0, int y0, uint32_t r) {
    maze_line(bitmap, x0, y0, r, theme.colors[1]);
  });
}

void draw_background_maze2(tesk_bitmap *bitmap, int width, int height, tesk_random *generator,
                           const tesk_background_theme &theme)
{
  if (!bitmap || !generator)
    return;
  walk_maze(bitmap, width, height, generator, [&](int x0, int y0, uint32_t r) {
    maze_line(bitmap, x0, y0, r, (r & 0x1C) == 0 ? theme.colors[0] : theme.colors[1]);
  });
}

void draw_background_maze3(tesk_bitmap *bitmap, int width, int height, tesk_random *generator,
                           const tesk_background_theme &theme)
{
  if (!bitmap || !generator)
    return;
  walk_maze(bitmap, width, height, generator, [&](int x0, int y0, uint32_t r) {
    const tesk_color &color = (r & 2) == 0 ? theme.colors[0] : theme.colors[1];
    if (r & 1)
      bitmap->DrawLine(x0, y0, x0 + 5, y0 + 5, color);
    else
      bitmap->DrawLine(x0 + 5, y0, x0, y0 + 5, color);
  });
}

void draw_background_bubbles(tesk_bitmap *bitmap, int width, int height, tesk_random *generator,
                             const tesk_background_theme &theme)
{
  if (!bitmap || !generator)
    return;
  clear_bitmap_black(bitmap);
  if (height <= 0)
    return;
  static const int layer_color[4] = {2, 2, 1, 0};
  int row_end = ((height - 1) & ~15) + 16;
  int column_end = (width + 15) & ~15;
  for (int i = 0; i < 4; i++) {
    const tesk_color &color = theme.colors[layer_color[i]];
    // The mix value grows by the row step after each row; unsigned so a
    // tall bitmap wraps instead of overflowing.
    uint32_t m = 169135679u + 137u * (uint32_t)i;
    uint32_t step = ((uint32_t)i + 1234567u) * 16u;
    for (int y = 0; y < row_end; y += 16) {
      generator->rewind();
      generator->mix((int)m);
      m += step;
      for (int x = -16; x < column_end; x += 16) {
        uint32_t a = generator->next();
        uint32_t b = generator->next();
        uint32_t c = generator->next();
        int cx = x + (int)(a & 15), cy = y + (int)(b & 15);
        int k = (int)((c & 15) >> 2);
        bitmap->DrawFilledCircle(cx, cy, k + 2, color);
        bitmap->DrawFilledCircle(cx, cy, k + 1, black);
      }
    }
  }
}

void paint_background(tesk_bitmap *bitmap, int style, tesk_random *generator,
                      const tesk_background_theme &theme)
{
  if (!bitmap)
    return;
  int w = bitmap->GetWidth(), h = bitmap->GetHeight();
  switch (style) {
  case TESK_BG_NONE: clear_bitmap_black(bitmap); break;
  case TESK_BG_SOLID: clear_bitmap_palette(bitmap, theme); break;
  case TESK_BG_MAZE1: draw_background_maze1(bitmap, w, h, generator, theme); break;
  case TESK_BG_BUBBLES: draw_background_bubbles(bitmap, w, h, generator, theme); break;
  case TESK_BG_MAZE3: draw_background_maze3(bitmap, w, h, generator, theme); break;
  default: draw_background_maze2(bitmap, w, h, generator, theme); break;
  }
}

int background_grown_size(int client, int built)
{
  int size = client > built ? client : built;
  if (size < 0)
    size = 0;
  if (size > 0x7FFFFE00)
    size = 0x7FFFFE00;
  return (size & ~255) + 256;
}

int background_plan(int cw, int ch, int built_width, int built_height, int have_bitmap, int force,
                    int settings_changed, int *width, int *height)
{
  int covers = have_bitmap && built_width >= cw && built_height >= ch;
  if (covers && !force && !settings_changed)
    return 0;
  if (covers) {
    // Same size: a theme or style change must not grow the bitmap each time.
    *width = built_width;
    *height = built_height;
  } else {
    *width = background_grown_size(cw, built_width);
    *height = background_grown_size(ch, built_height);
  }
  return 1;
}

tesk_random *background_generator()
{
  static tesk_random generator;  // starts on the default seed
  return &generator;
}

tesk_logo_place place_logo(int layout, int cw, int ch, int tw, int th, int lw, int lh)
{
  tesk_logo_place p;
  p.link_width = lw > tw ? lw : tw;
  p.link_height = th + lh - 5;
  int half = p.link_width / 2;
  if (layout == 2) {
    p.logo_x = half - lw / 2;
    p.logo_y = 0;
    p.text_x = half - tw / 2;
    p.text_y = lh - 5;
    p.link_x = 0;
    p.link_y = 0;
  } else if (layout == 1) {
    p.logo_x = half - lw / 2;
    p.logo_y = ch - lh - th + 10;
    p.text_x = half - tw / 2;
    p.text_y = ch - th;
    p.link_x = 0;
    p.link_y = ch - p.link_height;
  } else {
    p.logo_x = cw - half - lw / 2;
    p.logo_y = ch - lh - th + 10;
    p.text_x = cw - half - tw / 2;
    p.text_y = ch - th;
    p.link_x = cw - p.link_width;
    p.link_y = ch - p.link_height;
  }
  return p;
}

int logo_link_hit(const tesk_logo_place &place, int x, int y)
{
  return x > place.link_x && x < place.link_x + place.link_width && y > place.link_y &&
         y < place.link_y + place.link_height;
}
