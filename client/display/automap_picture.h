// The automap picture: the cell grid painted once into an off-screen bitmap in
// five passes (terrain, walls, roads, room markers, wall marks). Plain drawing
// over tesk_bitmap; the same grid and cell size always give the same pixels.
#pragma once

#include <cstdint>

#include "automap_grid.h"
#include "color.h"

class tesk_bitmap;

// The three colours of a terrain index; indices outside 1..34 are grey.
struct tesk_terrain_colors {
  tesk_color base, dark, light;
};
tesk_terrain_colors tesk_automap_terrain(int index);

// The texture sequence: reseeded per room and per road segment so that the
// same data draws the same speckles and wander. Values are 15-bit.
struct tesk_automap_sequence {
  uint32_t state = 1;
  void seed(int value) { state = (uint32_t)value; }
  int next()
  {
    state = state * 1103515245u + 12345u;
    return (int)((state >> 16) & 32767);
  }
};

// Runs the five passes for cell size s over picture, which the caller has
// cleared to black and sized (23 s + 1) square.
void tesk_automap_paint(tesk_bitmap *picture, const tesk_automap_grid &grid, int s);
