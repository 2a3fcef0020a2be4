// The demo world's rooms and the automap text of their surroundings.
#include "demo_map.h"

#include <cctype>
#include <cstdlib>

namespace {

const int N = -1; // no room that way

// Village square in the middle; the wood to the north, the tavern west, the
// market lane and the watchtower east, the temple and its crypt south.
const demo_room rooms[] = {
    {"Village Square", "Brenmoor Village", 0, 0, 0, 11, 2, 2,
     "Cobbles worn smooth by many feet surround a dry fountain. Lanes lead off in every\n"
     "direction, and the door of a tavern stands open to the west.",
     {1, N, 4, N, 7, N, 6, N, N, N}, dir_west, dir_none},
    {"North Gate", "Brenmoor Village", 0, -1, 0, 27, 2, 2,
     "A sagging wooden gate marks the edge of the village. Beyond it a trail winds\n"
     "into the trees.",
     {2, N, N, N, 0, N, N, N, N, N}, dir_none, dir_none},
    {"Edge of the Wood", "Whispering Wood", 0, -2, 0, 5, 4, 2,
     "Tall pines crowd close around the trail. Something rustles in the undergrowth to\n"
     "the west.",
     {N, N, N, N, 1, N, 3, N, N, N}, dir_none, dir_none},
    {"Goblin Clearing", "Whispering Wood", -1, -2, 0, 6, 4, 2,
     "A trampled clearing littered with gnawed bones. A crude lean-to leans against a\n"
     "fallen trunk.",
     {N, N, 2, N, N, N, N, N, N, N}, dir_none, dir_none},
    {"Market Lane", "Brenmoor Village", 1, 0, 0, 28, 2, 2,
     "Empty stalls line the lane, the traders will be back on market day. An old stone\n"
     "tower rises to the east.",
     {N, N, 5, N, N, N, 0, N, N, N}, dir_none, dir_none},
    {"Old Watchtower", "Old Watchtower", 2, 0, 0, 1, 0, 0,
     "The ground floor of the tower smells of damp stone. A narrow stair climbs the wall.",
     {N, N, N, N, N, N, 4, N, 8, N}, dir_none, dir_west},
    {"The Rusty Flagon", "Brenmoor Village", -1, 0, 0, 26, 0, 1,
     "A low-beamed tavern, warm and smoky. Through the windows you can see the sky.",
     {N, N, 0, N, N, N, N, N, N, N}, dir_east, dir_east},
    {"Temple Steps", "Brenmoor Village", 0, 1, 0, 24, 2, 2,
     "White steps lead up to a small temple. A dark stair goes down beside them into the\n"
     "old crypt.",
     {0, N, N, N, N, N, N, N, N, 9}, dir_none, dir_none},
    {"Top of the Watchtower", "Old Watchtower", 2, 0, 1, 10, 0, 2,
     "Wind tugs at your cloak. The whole village lies below you, and the wood beyond it.",
     {N, N, N, N, N, N, N, N, N, 5}, dir_none, dir_none},
    {"Old Crypt", "Crypt of Brenmoor", 0, 1, -1, 22, 0, 0,
     "Cold stone niches line the walls. Your footsteps echo. It is very dark here.",
     {N, N, N, N, N, N, N, N, 7, N}, dir_none, dir_none},
};

const int room_count = (int)(sizeof rooms / sizeof rooms[0]);

const char *direction_names[dir_count] = {"north", "northeast", "east", "southeast", "south",
                                          "southwest", "west", "northwest", "up", "down"};

// The room at grid cell (i, j) of the 11 x 11 rooms around centre, or -1.
int room_in_cell(int centre, int i, int j)
{
  const demo_room &c = rooms[centre];
  int x = c.x + i - 5, y = c.y + j - 5;
  for (int r = 0; r < room_count; r++)
    if (rooms[r].x == x && rooms[r].y == y && rooms[r].z == c.z)
      return r;
  return -1;
}

// The wall value between rooms a and b (either may be -1), b lying in
// direction d of a: open when an exit joins them, a door mark on the door,
// solid where a room borders anything else.
int wall_between(int a, int b, demo_direction d)
{
  if (a < 0 && b < 0)
    return 0;
  if (a >= 0 && b >= 0 && rooms[a].exits[d] == b)
    return rooms[a].door == d ? 2 : 0;
  return 4;
}

} // namespace

int demo_room_count() { return room_count; }
const demo_room &demo_room_at(int index) { return rooms[index >= 0 && index < room_count ? index : 0]; }
int demo_start_room() { return 0; }
int demo_goblin_room() { return 3; }

demo_direction demo_direction_of(const std::string &word)
{
  static const struct {
    const char *word;
    demo_direction d;
  } words[] = {{"n", dir_north},      {"north", dir_north},         {"ne", dir_northeast}, {"neast", dir_northeast},
               {"northeast", dir_northeast}, {"e", dir_east},       {"east", dir_east},     {"se", dir_southeast},
               {"seast", dir_southeast}, {"southeast", dir_southeast}, {"s", dir_south},      {"south", dir_south},
               {"sw", dir_southwest}, {"swest", dir_southwest},   {"southwest", dir_southwest}, {"w", dir_west},
               {"west", dir_west},    {"nw", dir_northwest},      {"nwest", dir_northwest}, {"northwest", dir_northwest},
               {"u", dir_up},         {"up", dir_up},             {"d", dir_down},        {"down", dir_down}};
  std::string lower;
  for (char c : word)
    lower.push_back((char)tolower((unsigned char)c));
  for (auto &w : words)
    if (lower == w.word)
      return w.d;
  return dir_none;
}

const char *demo_direction_name(demo_direction d) { return d >= 0 && d < dir_count ? direction_names[d] : "nowhere"; }

int demo_exits_mask(int room)
{
  const demo_room &r = demo_room_at(room);
  int mask = 0;
  for (int d = 0; d < dir_count; d++)
    if (r.exits[d] >= 0)
      mask |= 1 << d;
  return mask;
}

std::string demo_dirs_data(int room)
{
  int mask = demo_exits_mask(room);
  std::string data = "on ";
  data.push_back((char)('A' + (mask >> 5)));
  data.push_back((char)('A' + (mask & 31)));
  return data;
}

std::string demo_map_data(int room, char scroll, char mode, int marked_room)
{
  room = room >= 0 && room < room_count ? room : 0;
  std::string out(1, scroll);
  // Section 1: the walls between the rows of rooms (row k - 1 above, k below).
  for (int k = 0; k < 12; k++) {
    for (int j = 0; j < 11; j++) {
      int above = k > 0 ? room_in_cell(room, j, k - 1) : -1;
      int below = k < 11 ? room_in_cell(room, j, k) : -1;
      out.push_back((char)('@' + wall_between(above, below, dir_south)));
    }
    out.push_back('\n');
  }
  // Section 2: the walls between the columns (column j - 1 west, j east).
  for (int k = 0; k < 11; k++) {
    for (int j = 0; j < 12; j++) {
      int west = j > 0 ? room_in_cell(room, j - 1, k) : -1;
      int east = j < 11 ? room_in_cell(room, j, k) : -1;
      out.push_back((char)('@' + wall_between(west, east, dir_east)));
    }
    out.push_back('\n');
  }
  // Sections 2a and 2b: every corner closed both ways (no diagonal passages).
  for (int k = 0; k < 24; k++)
    out += "DDDDDDDDDDDD\n";
  // Section 3: the rooms.
  for (int k = 0; k < 11; k++) {
    for (int j = 0; j < 11; j++) {
      int r = room_in_cell(room, j, k);
      if (r < 0) {
        out += "@@@@";
        continue;
      }
      const demo_room &d = rooms[r];
      int flags = d.road | (d.exits[dir_up] >= 0 ? 8 : 0) | (d.exits[dir_down] >= 0 ? 16 : 0) | (r == marked_room ? 1 : 0);
      out.push_back((char)('@' + d.terrain));
      out.push_back((char)('@' + flags));
      out.push_back((char)('@' + 1 + (r * 7) % 60)); // not 0: a room is there; also its texture
      out.push_back('@');
    }
    out.push_back('\n');
  }
  out.push_back(mode);
  return out;
}

char demo_scroll_letter(demo_direction d)
{
  static const char letters[] = {'A', 'E', 'B', 'F', 'C', 'G', 'D', 'H'};
  return d >= 0 && d < 8 ? letters[d] : '@';
}

int demo_walkfail_number(demo_direction d)
{
  static const int numbers[] = {0, 4, 1, 5, 2, 6, 3, 7};
  return d >= 0 && d < 8 ? numbers[d] : -1;
}
