// The automap grid and the "map" update parser.
#include "automap_grid.h"

#include <cstring>

#include "bitmap_log.h"

void tesk_automap_grid::clear() { memset(cells, 0, sizeof cells); }

bool tesk_automap_grid::room_present(int x, int y) const
{
  return x >= 0 && y >= 0 && x < TESK_AUTOMAP_CELLS && y < TESK_AUTOMAP_CELLS && cells[x][y].c[2] != 0;
}

int tesk_automap_grid::wall(int x, int y) const
{
  if (x < 0 || y < 0 || x >= TESK_AUTOMAP_CELLS || y >= TESK_AUTOMAP_CELLS)
    return 0;
  return cells[x][y].c[4];
}

namespace {

enum section_kind { WALL, CORNER_LOW, CORNER_HIGH, ROOMS };

// One section of an update: line k fills row k * 2 + row_add, and item j of a
// line (a character, or a group of four in the room section) column j * 2 + col_add.
struct section {
  const char *name;
  section_kind kind;
  int lines;
  int per_line;
  int row_add;
  int col_add;
};

const section sections[] = {
    {"1", WALL, 12, 11, 0, 1},       {"2", WALL, 11, 12, 1, 0},  {"2a", CORNER_LOW, 12, 12, 0, 0},
    {"2b", CORNER_HIGH, 12, 12, 0, 0}, {"3", ROOMS, 11, 11, 1, 1},
};

struct cursor {
  const unsigned char *p;
  const unsigned char *end;
  bool at_end() const { return p >= end; }
};

void log_bogus(int code, const section &sec)
{
  TESK_DRAW_LOG(2, "Error in tesk_automap_renderer::display_socket_data() - bogus char '%d' found in section %s.\n",
                code, sec.name);
}

void store(tesk_automap_cell *cell, section_kind kind, int code)
{
  if (kind == WALL)
    cell->c[4] = code - 64;
  else if (kind == CORNER_LOW)
    cell->c[4] = code & 63;
  else
    cell->c[4] |= (code & 63) << 16;
}

// Reads one line of a section. Returns false when the text ended inside it
// (the parse is over). A line cut by the end after some of its characters logs
// code 0; a line with too many items logs the first surplus code and skips
// the rest of the line.
bool parse_line(cursor *in, const section &sec, int k, tesk_automap_grid *grid)
{
  int y = k * 2 + sec.row_add;
  for (int j = 0;; j++) {
    if (in->at_end()) {
      if (j > 0)
        log_bogus(0, sec);
      return false;
    }
    int code = *in->p;
    if (code == '\n')
      return true;
    if (j == sec.per_line) {
      log_bogus(code, sec);
      while (!in->at_end() && *in->p != '\n')
        in->p++;
      return true;
    }
    tesk_automap_cell *cell = &grid->at(j * 2 + sec.col_add, y);
    if (sec.kind != ROOMS) {
      store(cell, sec.kind, code);
      in->p++;
      continue;
    }
    // A room group takes four codes whatever they are, newlines included;
    // one cut short by the end keeps the codes it got.
    for (int g = 0; g < 4; g++) {
      if (in->at_end()) {
        log_bogus(0, sec);
        return false;
      }
      cell->c[g] = *in->p++ - 64;
    }
  }
}

}  // namespace

int tesk_automap_parse(const char *text, int length, tesk_automap_grid *grid, int *scroll)
{
  grid->clear();
  *scroll = 0;
  if (!text || length <= 0)
    return 0;
  cursor in;
  in.p = reinterpret_cast<const unsigned char *>(text);
  in.end = in.p + strnlen(text, (size_t)length);
  if (in.at_end())
    return 0;
  *scroll = *in.p++;
  for (const section &sec : sections)
    for (int k = 0; k < sec.lines; k++) {
      if (!parse_line(&in, sec, k, grid))
        return 0;
      while (!in.at_end() && *in.p == '\n')
        in.p++;
    }
  return in.at_end() ? 0 : *in.p - 64;
}
