// The automap's map view as plain state: the grid, the queue of updates that
// arrive while the view moves, the slide, pulse and shake that one animation
// step per tick drives, the map picture, and the composed view with its
// position marker and compass. The window class only paints what compose()
// draws and routes the mouse here.
#pragma once

#include <deque>
#include <memory>

#include "automap_grid.h"
#include "bitmap.h"

struct tesk_automap_host;
struct tesk_login_view;
class tesk_bitmap_font;

enum {
  TESK_AUTOMAP_NODE_CHARS = 4079,  // a queued update keeps at most this many characters
  TESK_AUTOMAP_QUEUE_LIMIT = 512,  // queued updates kept; the oldest goes first
  TESK_AUTOMAP_MIN_SIZE = 5,       // smallest cell size grow/shrink and the start keep
  TESK_AUTOMAP_MAX_SIZE = 399,     // largest cell size asked for (the configuration keeps up to 400);
                                   // the picture's own limit is lower (tesk_automap_largest_cell_size)
};

// Mouse events the view hands on.
enum { TESK_MAP_MOUSE_ENTER, TESK_MAP_MOUSE_LEAVE, TESK_MAP_MOUSE_LEFT_DOWN, TESK_MAP_MOUSE_OTHER };

struct tesk_automap_update {
  char text[TESK_AUTOMAP_NODE_CHARS + 1];
  int length;
};

class tesk_automap_renderer {
 public:
  // initial_size is the configured cell size, raised to 5 when smaller.
  tesk_automap_renderer(tesk_automap_host *host, const tesk_login_view *login, int initial_size);

  // "map": parsed now when idle, else queued behind what is waiting.
  void receive_map_data(const char *text, int length);
  void queue_socket_data(const char *text, int length);
  void display_socket_data(const char *text, int length);
  // "walkfail": a short shake towards the blocked direction.
  void walkfail(const char *text);

  void set_cell_size(int n);
  void grow();
  void shrink();
  // Connection lost: empty map, empty queue, no motion.
  void reset();
  void clear();
  void free_queue();
  bool is_animating() const { return dx || dy || pulse; }
  // One 20 ms tick; true when the view should be redrawn.
  bool animation_step();
  // Clears the picture and, while logged in, paints the grid into it.
  void rebuild_picture();

  int view_size() const { return 18 * s + 3; }
  int cell_size() const { return s; }
  int picture_size() const { return 23 * s; }

  // Draws the view (view_size() square) into target; font labels the compass
  // (no labels when null).
  void compose(tesk_bitmap *target, tesk_bitmap_font *font) const;
  // The direction number (1..10) under a point of the view, 0 for none.
  int direction_at(int x, int y) const;
  // Pointer tracking and click-to-walk; true when the view should be redrawn.
  bool on_mouse(int event, int x, int y);
  // The player is playing: the map shows and answers the mouse only then.
  bool logged_in() const;

  tesk_automap_host *host;
  const tesk_login_view *login;  // logged out while null
  int speed = 0;
  int s = TESK_AUTOMAP_MIN_SIZE;
  int active = 0;
  int dx = 0, dy = 0;
  int exits = 0;         // exits mask from "dirs"
  int mouse_inside = 0;
  int hover = 0;
  int mode = 0;
  int pulse = 0;
  tesk_automap_grid grid;
  std::unique_ptr<tesk_bitmap> picture;  // (23 s + 1) square
  std::deque<tesk_automap_update> queue;

 private:
  void apply_cell_size(int n);
  void draw_compass(tesk_bitmap *target, tesk_bitmap_font *font) const;
};

// The largest odd cell size whose (23 s + 1) square picture a bitmap may
// hold, at most TESK_AUTOMAP_MAX_SIZE.
int tesk_automap_largest_cell_size();

// The word a click on direction n (1..10) sends; null for others.
const char *tesk_automap_direction_word(int n);
