// Synthetic fixed-width font for pixel-exact tests of the text panes: every
// printable character is a solid block of width x height pixels of full
// coverage, except the space, which is empty. Also a text store fixture over
// it that captures the drawing log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitmap.h"
#include "bitmap_font.h"
#include "bitmap_log.h"
#include "textctrl_store.h"

inline void fill_synthetic_font(tesk_bitmap_font *font, int width, int height)
{
  for (int c = 32; c <= 126; c++) {
    tesk_bitmap *glyph = new tesk_bitmap(width, height);
    glyph->Clear(c == ' ' ? tesk_color::black : tesk_color::white);
    font->set_glyph(c, glyph);
  }
}

// The record of line i; a line of length -1 when there is none.
inline tesk_textctrl_line line_record(const tesk_textctrl_store &store, int i)
{
  tesk_textctrl_line line = {0, -1, 0};
  store.find_line(i, &line);
  return line;
}

// The drawing log's lines while textctrl_log_capture is its sink.
inline std::vector<std::string> textctrl_log_lines;
inline void textctrl_log_capture(int, const char *line) { textctrl_log_lines.push_back(line); }
// How many captured lines hold fragment.
inline int textctrl_log_count(const char *fragment)
{
  int n = 0;
  for (const std::string &l : textctrl_log_lines)
    n += l.find(fragment) != std::string::npos;
  return n;
}

// A text store with the 8 x 10 synthetic font, Width x 100 pixels, and the
// drawing log captured into textctrl_log_lines while a test runs.
template <int Width>
struct synthetic_store_fixture : ::testing::Test {
  tesk_bitmap_font font;
  tesk_textctrl_store store;
  tesk_draw_log_sink old_sink;
  void SetUp() override
  {
    fill_synthetic_font(&font, 8, 10);
    store.set_font(&font);
    store.resize(Width, 100);
    textctrl_log_lines.clear();
    old_sink = tesk_set_draw_log_sink(textctrl_log_capture);
  }
  void TearDown() override { tesk_set_draw_log_sink(old_sink); }
};
