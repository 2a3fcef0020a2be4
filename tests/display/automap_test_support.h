// Helpers of the automap tests: a host that records what the map asks of the
// main window, and a builder of well-formed "map" payloads from a grid.
#pragma once

#include <string>
#include <vector>

#include "automap_grid.h"
#include "automap_host.h"
#include "login_view.h"

struct recording_host : tesk_automap_host, tesk_login_view {
  int login = 2;
  std::vector<std::string> walks;
  int bumps = 0;
  int focus_calls = 0;
  std::vector<int> stored_sizes;
  std::vector<int> display_calls;
  int current_login_state() const override { return login; }
  void walk(const char *direction) override { walks.push_back(direction ? direction : "(null)"); }
  bool focus_input_line() override
  {
    focus_calls++;
    return true;
  }
  void play_bump() override { bumps++; }
  void store_map_size(int size) override { stored_sizes.push_back(size); }
  void set_automap_display(int on) override { display_calls.push_back(on); }
};

// The payload that carries grid exactly: every section complete, then the
// trailer character (none when trailer is 0). Values must fit in one byte
// after adding 64; corner values are 0..63 per diagonal.
inline std::string automap_payload(char scroll, const tesk_automap_grid &grid, char trailer = 0)
{
  std::string out(1, scroll);
  auto line_end = [&out] { out += '\n'; };
  for (int k = 0; k < 12; k++, line_end())
    for (int j = 0; j < 11; j++)
      out += (char)(64 + grid.at(2 * j + 1, 2 * k).c[4]);
  for (int k = 0; k < 11; k++, line_end())
    for (int j = 0; j < 12; j++)
      out += (char)(64 + grid.at(2 * j, 2 * k + 1).c[4]);
  for (int half = 0; half < 2; half++)
    for (int k = 0; k < 12; k++, line_end())
      for (int j = 0; j < 12; j++)
        out += (char)(64 + ((grid.at(2 * j, 2 * k).c[4] >> (16 * half)) & 63));
  for (int k = 0; k < 11; k++, line_end())
    for (int j = 0; j < 11; j++)
      for (int f = 0; f < 4; f++)
        out += (char)(64 + grid.at(2 * j + 1, 2 * k + 1).c[f]);
  if (trailer)
    out += trailer;
  return out;
}

inline tesk_automap_grid empty_grid()
{
  tesk_automap_grid g;
  g.clear();
  return g;
}

// Puts a room at (x, y) with terrain, flags and room value.
inline void put_room(tesk_automap_grid *g, int x, int y, int terrain, int flags, int value)
{
  tesk_automap_cell &c = g->at(x, y);
  c.c[0] = terrain;
  c.c[1] = flags;
  c.c[2] = value;
}
