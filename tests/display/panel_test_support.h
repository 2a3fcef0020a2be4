// Shared by the panel tests: opaque pixel values of colours, the one-step
// tolerance of drawn text, and a fixture that makes the two button fonts
// synthetic (small 4 x 6, large 6 x 8) and builds the colour themes.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "color_theme.h"
#include "draw_test_support.h"

inline draw_px opaque(const tesk_color &c) { return draw_px{c.r & 255, c.g & 255, c.b & 255, 255}; }
inline bool text_px(const draw_px &p, const tesk_color &c) { return px_near(p, c.r, c.g, c.b); }

struct synthetic_button_fonts : ::testing::Test {
  tesk_bitmap_font *saved_small = nullptr, *saved_large = nullptr;
  std::unique_ptr<tesk_bitmap_font> small, large;
  void SetUp() override
  {
    create_color_themes();
    small.reset(make_synthetic_font(4, 6));
    large.reset(make_synthetic_font(6, 8));
    saved_small = button_font;
    saved_large = large_button_font;
    button_font = small.get();
    large_button_font = large.get();
  }
  void TearDown() override
  {
    button_font = saved_small;
    large_button_font = saved_large;
  }
};
