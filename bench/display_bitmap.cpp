// Speed of the software text path: redrawing a full 1000 x 700 text area glyph by
// glyph (40 rows of 120 columns), and handing the result to the GUI library,
// each against a plain memcpy of the same pixel buffer in the same run. The
// glyph redraw must stay within 10 times the memcpy; the program prints both
// ratios and fails when that limit is passed.
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/graphics.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_wx.h"

namespace {

const int area_w = 1000, area_h = 700, rows = 40, columns = 120;
const int glyph_w = 8, glyph_h = 17;

// A fixed-width font with anti-aliased looking coverage (a mix of 0, partial
// and full pixels), built here so the run does not depend on installed fonts.
tesk_bitmap_font *make_font()
{
  tesk_bitmap_font *font = new tesk_bitmap_font();
  unsigned seed = 1;
  for (int c = 32; c <= 126; c++) {
    tesk_bitmap *g = new tesk_bitmap(glyph_w, glyph_h);
    g->Clear(tesk_color::black);
    for (int y = 0; y < glyph_h; y++)
      for (int x = 0; x < glyph_w; x++) {
        seed = seed * 1103515245u + 12345u;
        int v = (seed >> 16) % 4;
        int t = c == ' ' ? 0 : v == 0 ? 0 : v == 1 ? 255 : (int)((seed >> 8) & 255);
        g->SetPixelRGB(x, y, t, t, t);
      }
    font->set_glyph(c, g);
  }
  return font;
}

struct text_area {
  tesk_bitmap_font *font = make_font();
  tesk_bitmap bitmap{area_w, area_h};
  std::vector<std::vector<char>> lines;
  text_area()
  {
    for (int r = 0; r < rows; r++) {
      std::vector<char> line(columns + 1, 0);
      for (int c = 0; c < columns; c++)
        line[c] = (char)(33 + (r * 7 + c * 13) % 94);
      lines.push_back(line);
    }
  }
  ~text_area() { delete font; }
  void redraw()
  {
    bitmap.Clear(tesk_color::black);
    for (int r = 0; r < rows; r++)
      bitmap.DrawText(font, lines[r].data(), 2, 2 + r * glyph_h, tesk_color(192, 192, 192), tesk_color::black);
  }
};

text_area &area()
{
  static text_area a;
  return a;
}

bool gui_ready = false;

void BM_GlyphRedraw(benchmark::State &state)
{
  for (auto _ : state) {
    area().redraw();
    benchmark::DoNotOptimize(area().bitmap.GetData());
  }
}
BENCHMARK(BM_GlyphRedraw);

// The clear that starts every redraw, alone.
void BM_Clear(benchmark::State &state)
{
  for (auto _ : state) {
    area().bitmap.Clear(tesk_color::black);
    benchmark::DoNotOptimize(area().bitmap.GetData());
  }
}
BENCHMARK(BM_Clear);

void BM_BlitToWx(benchmark::State &state)
{
  if (!gui_ready) {
    state.SkipWithError("no GUI library (no display)");
    return;
  }
  area().redraw();
  for (auto _ : state) {
    wxBitmap b = tesk_bitmap_to_wx(area().bitmap);
    benchmark::DoNotOptimize(b.IsOk());
  }
}
BENCHMARK(BM_BlitToWx);

// What painting does with a GUI-library graphics context: an image made into a
// drawable surface.
wxGraphicsBitmap to_surface()
{
  return wxGraphicsRenderer::GetDefaultRenderer()->CreateBitmapFromImage(tesk_bitmap_to_image(area().bitmap));
}

void BM_BlitToSurface(benchmark::State &state)
{
  if (!gui_ready) {
    state.SkipWithError("no GUI library (no display)");
    return;
  }
  area().redraw();
  for (auto _ : state) {
    wxGraphicsBitmap b = to_surface();
    benchmark::DoNotOptimize(b.IsNull());
  }
}
BENCHMARK(BM_BlitToSurface);

void BM_Memcpy(benchmark::State &state)
{
  std::vector<uint8_t> dest((size_t)area_w * area_h * 4);
  for (auto _ : state) {
    memcpy(dest.data(), area().bitmap.GetData(), dest.size());
    benchmark::DoNotOptimize(dest.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy);

// Best thread CPU time of several runs (time the scheduler gives to other
// processes on a busy machine is not counted).
double thread_seconds()
{
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

template <class F>
double best_seconds(F f, int runs)
{
  double best = 1e9;
  for (int i = 0; i < runs; i++) {
    double t0 = thread_seconds();
    f();
    best = std::min(best, thread_seconds() - t0);
  }
  return best;
}

}  // namespace

int main(int argc, char **argv)
{
  int wx_argc = 1;
  char *wx_argv[] = {argv[0], nullptr};
  if (getenv("DISPLAY"))
    gui_ready = wxEntryStart(wx_argc, wx_argv);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();

  std::vector<uint8_t> dest((size_t)area_w * area_h * 4);
  double copy = best_seconds([&] { memcpy(dest.data(), area().bitmap.GetData(), dest.size()); benchmark::DoNotOptimize(dest.data()); benchmark::ClobberMemory(); }, 200);
  double glyphs = best_seconds([&] { area().redraw(); benchmark::DoNotOptimize(area().bitmap.GetData()); }, 100);
  printf("memcpy of the %d x %d buffer: %.1f us\n", area_w, area_h, copy * 1e6);
  printf("glyph redraw (%d x %d glyphs): %.1f us, ratio to memcpy %.2f (limit 10)\n", rows, columns, glyphs * 1e6,
         glyphs / copy);
  if (gui_ready) {
    double blit = best_seconds([&] { wxBitmap b = tesk_bitmap_to_wx(area().bitmap); benchmark::DoNotOptimize(b.IsOk()); }, 50);
    printf("blit to a GUI-library bitmap: %.1f us, ratio to memcpy %.2f\n", blit * 1e6, blit / copy);
    double surface = best_seconds([&] { wxGraphicsBitmap b = to_surface(); benchmark::DoNotOptimize(b.IsNull()); }, 50);
    printf("blit to a graphics surface (the paint path): %.1f us, ratio to memcpy %.2f\n", surface * 1e6,
           surface / copy);
  }
  bool ok = glyphs / copy <= 10.0;
  printf("%s\n", ok ? "glyph path within 10x of memcpy" : "glyph path SLOWER than 10x memcpy");
  benchmark::Shutdown();
  if (gui_ready)
    wxEntryCleanup();
  return ok ? 0 : 1;
}
