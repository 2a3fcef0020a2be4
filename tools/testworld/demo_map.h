// The demo world's places: a handful of rooms on a grid with their exits,
// and the "map" tag text that shows the rooms around one of them.
#pragma once

#include <string>

// Directions in the order of the exits mask's bits (north 1 .. down 512).
enum demo_direction {
  dir_north, dir_northeast, dir_east, dir_southeast, dir_south, dir_southwest, dir_west, dir_northwest,
  dir_up, dir_down, dir_count, dir_none = -1
};

struct demo_room {
  const char *name;
  const char *area;
  int x, y, z;        // y grows southwards; z is the level
  int terrain;        // the automap's terrain index
  int road;           // automap room flags for roads: 2 paved, 4 trail
  int sky;            // 2 outdoors, 1 indoors with a view of the sky, 0 no sky
  const char *description;
  int exits[dir_count]; // the room reached that way, or -1
  int door;             // direction of the one door (a green door mark), or dir_none
  int out;              // where "out" leads, or dir_none
};

int demo_room_count();
const demo_room &demo_room_at(int index);
// The room players start in and recall to.
int demo_start_room();
// The room the goblin lives in.
int demo_goblin_room();

// The direction a walking word names: "n", "north", "nwest", "northwest"...;
// dir_none for any other word.
demo_direction demo_direction_of(const std::string &word);
const char *demo_direction_name(demo_direction d);

// The exits mask of a room (north 1, north-east 2, ... up 256, down 512).
int demo_exits_mask(int room);
// The "dirs" tag's data for a room: "on" and the mask in two letters.
std::string demo_dirs_data(int room);
// The "map" tag's data for the rooms around room (on its level): scroll is
// the letter of the slide ('A' north .. 'H' north-west, '@' none), mode the
// trailer ('A' pulse, '@' none); the room marked_room (or -1) gets a star.
std::string demo_map_data(int room, char scroll, char mode, int marked_room);
// The slide letter for a step that way ('@' for up and down).
char demo_scroll_letter(demo_direction d);
// The "walkfail" number of a direction (0 north .. 7 north-west), -1 for up and down.
int demo_walkfail_number(demo_direction d);
