// The automap's cell grid and the parser of one "map" update into it. A grid
// is 23 x 23 cells addressed (X, Y), column then row; the parity of X and Y
// gives a cell its kind: rooms at odd/odd, horizontal walls at odd X / even Y,
// vertical walls at even X / odd Y, corners at even/even. Plain data, no GUI.
#pragma once

enum {
  TESK_AUTOMAP_CELLS = 23,   // cells per side
  TESK_AUTOMAP_CENTRE = 11,  // the player's room is (11, 11)
};

// Room flags (c1 of a room slot).
enum {
  TESK_ROOM_STAR = 1,
  TESK_ROOM_PAVED = 2,
  TESK_ROOM_TRAIL = 4,
  TESK_ROOM_UP = 8,
  TESK_ROOM_DOWN = 16,
};

// Wall values with a drawing of their own (c4 of wall slots); any other
// non-zero value is an open doorway.
enum {
  TESK_WALL_GREEN_DOOR = 2,
  TESK_WALL_RED_DOOR = 3,
  TESK_WALL_SOLID = 4,
};

struct tesk_automap_cell {
  // Rooms: c[0] terrain index, c[1] flags, c[2] room value (0 = no room),
  // c[3] kept but not drawn. Walls: c[4] wall value. Corners: c[4] holds one
  // diagonal's value in its low 16 bits and the other's above.
  int c[5];
};

struct tesk_automap_grid {
  tesk_automap_cell cells[TESK_AUTOMAP_CELLS][TESK_AUTOMAP_CELLS];  // [X][Y]

  void clear();
  tesk_automap_cell &at(int x, int y) { return cells[x][y]; }
  const tesk_automap_cell &at(int x, int y) const { return cells[x][y]; }
  // True when (x, y) lies in the grid and holds a room (room value not 0).
  bool room_present(int x, int y) const;
  // The wall value of slot (x, y), 0 outside the grid.
  int wall(int x, int y) const;
};

// Parses one "map" payload: the scroll letter, then newline-separated lines
// filling the five sections, then the trailer. The grid is cleared first; the
// parse reads at most length bytes and stops at a zero byte. Bad or surplus
// characters are logged at threshold 2 and the rest of their line is skipped.
// Returns the trailer's mode (0 when the text ends before it); *scroll gets
// the scroll letter (0 for an empty text).
int tesk_automap_parse(const char *text, int length, tesk_automap_grid *grid, int *scroll);
