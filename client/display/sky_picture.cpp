// Sky picture: stars, colours by minute, glow, sun and moon (see sky_picture.h).
// All divisions are integer divisions; positions are worked out in 64 bits so a
// wide window or an odd minute cannot overflow.
#include "sky_picture.h"

#include "random.h"

namespace {

// One draw from the given generator or, without one, the process-wide one.
struct star_source {
  tesk_random *generator;
  // Each draw falls back to the process-wide random functions when no generator was given, so
  // seeded runs and normal runs share one path.
  double fraction() { return generator ? generator->next_double() : tesk_random_double(); }
  int number(int n) { return generator ? generator->number(n) : tesk_random_number(n); }
  uint32_t word() { return generator ? generator->next_u32() : tesk_random_u32(); }
};

int max_int(int a, int b) { return a > b ? a : b; }

// A position that has turned past the double width comes round again once.
long long wrap(long long x, long long double_width) { return x > double_width ? x - double_width : x; }

// A disc with a one-pixel rim.
void draw_body(tesk_bitmap *target, long long x, int height, const tesk_color &rim, const tesk_color &face)
{
  // The radius is a fifth of the height and the centre sits at half height; the rim disc is drawn
  // one pixel wider first, so the face leaves a one-pixel ring. For example, height 30 gives
  // radius 6 and rim 7 at y 15.
  int radius = height / 5;
  target->DrawFilledCircle(tesk_clamp_int(x), height / 2, radius + 1, rim);
  target->DrawFilledCircle(tesk_clamp_int(x), height / 2, radius, face);
}

tesk_color glow_color(long long g, const tesk_color &sky)
{
  // g runs 0 .. 510 and is folded at 255 so the glow rises and then falls: 400 becomes 110. Each
  // channel stays at least as bright as the sky's.
  if (g > 255)
    g = 510 - g;
  int v = (int)g;
  return tesk_color(max_int(v, sky.r), max_int(v / 2, sky.g), max_int(v / 3, sky.b));
}

}  // namespace

void tesk_sky_make_stars(tesk_sky_stars *stars, tesk_random *generator)
{
  if (!stars)
    return;
  star_source source{generator};
  for (int i = 0; i < TESK_SKY_STAR_COUNT; i++) {
    stars->x[i] = source.fraction();
    stars->y[i] = source.fraction();
    int b = source.number(64) + 191;
    // When the low two bits are not both zero, three draws in four, blue takes the full brightness
    // and green and red each fall to between three quarters and all of the one before; otherwise
    // red leads and green and blue spread from a quarter up.
    if (source.word() & 3) {
      stars->blue[i] = b;
      stars->green[i] = (3 * b + source.number(b)) / 4;
      stars->red[i] = (3 * stars->green[i] + source.number(stars->green[i])) / 4;
    } else {
      stars->red[i] = b;
      stars->green[i] = (b + 3 * source.number(b)) / 4;
      stars->blue[i] = (stars->green[i] + 3 * source.number(stars->green[i])) / 4;
    }
  }
}

void tesk_sky_render(tesk_bitmap *target, int width, int height, const tesk_sky_state &state,
                     const tesk_sky_stars &stars)
{
  if (!target)
    return;
  const int W = width, H = height;
  if (!state.sky_visible) {
    target->Clear(tesk_color::black);
    const tesk_color edge(160, 160, 160);
    target->DrawLine(0, 0, 0, H, edge);
    target->DrawLine(W - 1, 0, W - 1, H, edge);
    return;
  }

  // Dim whenever the character is indoors or the sky is overcast; D then caps every brightness at
  // 208 instead of 255.
  const bool dim = !(state.outdoors && !state.overcast);
  const int D = dim ? 208 : 255;
  const long long m = state.minute;
  int I, F;
  if (m < 360 || m >= 1200) {
    I = 0;
    F = D;
  } else if (m <= 434) {
    I = (int)(D * (m - 360) / 75);
    F = D - I;
  } else if (m <= 1124) {
    I = D;
    F = 0;
  } else {
    I = (int)(D * (1200 - m) / 75);
    F = D - I;
  }
  // Blue-weighted sky: a full day with I = 255 gives (85, 170, 255).
  const tesk_color sky(I / 3, 2 * I / 3, I);
  target->Clear(sky);

  // Dawn glow on the left eighth: g climbs from 0 at minute 330 to 255 at 405 and then folds back
  // down. Dusk mirrors it on the right eighth and peaks at minute 1140.
  if (m >= 330 && m <= 479)
    target->DrawXGradientRectangle(0, 0, W / 8, H, glow_color((m - 330) * 510 / 150, sky), sky);
  if (m >= 1050 && m <= 1229)
    target->DrawXGradientRectangle(W - W / 8, 0, W - 1, H, sky, glow_color((1230 - m) * 510 / 180, sky));

  // The sky turns once a day across twice the picture's width.
  const long long double_width = 2LL * W;
  // How far the sky has turned. Width 100 at minute 720 gives base 100, half of the double width.
  const long long base = double_width * m / 1440;
  const int P = dim ? F / 2 : F;
  for (int i = 0; i < TESK_SKY_STAR_COUNT; i++) {
    // Only positions that land in 0 .. W-1 after turning and wrapping once are drawn; the rest are
    // on the unseen half of the turn.
    long long x = wrap(base + (long long)(stars.x[i] * W * 2), double_width);
    if (x >= W || x < 0)
      continue;
    int y = (int)(stars.y[i] * H * 2);
    // Star colour is scaled by P/D and never darker than the sky behind it, so at full day, with P
    // = 0, stars match the sky.
    target->SetPixelRGB((int)x, y, max_int(P * stars.red[i] / D, sky.r), max_int(P * stars.green[i] / D, sky.g),
                        max_int(P * stars.blue[i] / D, sky.b));
  }

  // Sun and moon keep fixed offsets on the turning sky. With W = 1440 at minute 720, base is 1440:
  // the sun at 3492 wraps to 612 and shows, while the moon at 2052 falls off the picture.
  long long sun_x = wrap(base + (long long)W * 2052 / 1440, double_width);
  if (dim)
    draw_body(target, sun_x, H, tesk_color(208, 208, 208), tesk_color(224, 224, 224));
  else
    draw_body(target, sun_x, H, tesk_color(255, 255, 0), tesk_color(255, 255, 255));
  long long moon_x = wrap(base + (long long)W * 612 / 1440, double_width);
  if (dim)
    draw_body(target, moon_x, H, tesk_color(128, 128, 128), tesk_color(192, 192, 192));
  else
    draw_body(target, moon_x, H, tesk_color(192, 192, 192), tesk_color(255, 255, 255));

  // The white edge lines come last so neither body can paint over them.
  target->DrawLine(0, 0, 0, H, tesk_color::white);
  target->DrawLine(W - 1, 0, W - 1, H, tesk_color::white);
}

const char *tesk_sky_tooltip(const tesk_sky_state &state)
{
  // Visibility is checked before cloud, so a sky that can't be seen never reports overcast.
  if (!state.sky_visible)
    return "You can't see the sky from here.";
  if (!state.overcast)
    return state.outdoors ? "The sky is clear." : "You can see the clear sky from here.";
  return state.outdoors ? "It is cloudy and overcast." : "You can see the overcast sky from here.";
}
