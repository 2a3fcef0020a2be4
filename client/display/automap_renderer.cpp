// The automap's state: updates, queue, slide, pulse, shake and cell size.
#include "automap_renderer.h"

#include <cstring>

#include "automap_host.h"
#include "login_view.h"
#include "automap_picture.h"
#include "bitmap.h"
#include "bitmap_log.h"
#include "random.h"
#include "words.h"

// The cell size is not forced odd here, so a configured even size stays even, while set_cell_size,
// grow and shrink keep it odd.
tesk_automap_renderer::tesk_automap_renderer(tesk_automap_host *owner, const tesk_login_view *state, int initial_size)
    : host(owner), login(state)
{
  grid.clear();
  apply_cell_size(initial_size < TESK_AUTOMAP_MIN_SIZE ? TESK_AUTOMAP_MIN_SIZE : initial_size);
}

bool tesk_automap_renderer::logged_in() const { return tesk_login_state_of(login) == TESK_LOGIN_PLAYING; }

// While a slide, pulse or shake is running, or earlier updates are still waiting, the new text is
// queued so that the queued ones run first. Otherwise it is parsed and drawn at once.
void tesk_automap_renderer::receive_map_data(const char *text, int length)
{
  // Anything already waiting goes first, so updates show in arrival order.
  if (is_animating() || !queue.empty())
    queue_socket_data(text, length);
  else
    display_socket_data(text, length);
}

void tesk_automap_renderer::queue_socket_data(const char *text, int length)
{
  // A null text or a negative length is stored as an empty update rather than being refused.
  if (!text || length < 0)
    length = 0;
  if (length > TESK_AUTOMAP_NODE_CHARS) {
    TESK_DRAW_LOG(2, "queue_socket_data() - automap too big, got len %d.\n", length);
    length = TESK_AUTOMAP_NODE_CHARS;
  }
  // At 512 waiting updates the oldest one is dropped, so a stalled view cannot make the queue grow
  // without bound.
  if (queue.size() >= TESK_AUTOMAP_QUEUE_LIMIT) {
    TESK_DRAW_LOG(2, "queue_socket_data() - automap queue full, dropped the oldest update.\n");
    queue.pop_front();
  }
  queue.emplace_back();
  tesk_automap_update &node = queue.back();
  if (length > 0)
    memcpy(node.text, text, (size_t)length);
  // The copy is always terminated: text holds 4079 + 1 characters, so a truncated update still
  // ends at text[4079].
  node.text[length] = 0;
  node.length = length;
}

void tesk_automap_renderer::display_socket_data(const char *text, int length)
{
  // Any slide or pulse left over from the previous update is cancelled before parsing, so each
  // update starts from rest.
  dx = dy = pulse = 0;
  int scroll = 0;
  mode = tesk_automap_parse(text, length, &grid, &scroll);
  // Mode 1 starts the pulse small (1) and animation_step grows it. Mode 2 starts it at 9 and
  // shrinks it.
  if (mode == 1)
    pulse = 1;
  else if (mode == 2)
    pulse = 9;
  rebuild_picture();
  // The new picture is drawn displaced by two cells and then slides back to centre. With s = 9 the
  // step is 18, so 'A' starts with dy = 18. compose draws at c - p/2 - dy, so the picture starts
  // 18 pixels up.
  int step = 2 * s;
  switch (scroll) {
    case 'A': dx = 0, dy = step; break;
    case 'B': dx = -step, dy = 0; break;
    case 'C': dx = 0, dy = -step; break;
    case 'D': dx = step, dy = 0; break;
    case 'E': dx = -step, dy = step; break;
    case 'F': dx = -step, dy = -step; break;
    case 'G': dx = step, dy = -step; break;
    case 'H': dx = step, dy = step; break;
    default: break;
  }
}

void tesk_automap_renderer::walkfail(const char *text)
{
  int value;
  // A shake is ignored while anything else animates, and only values 0..7 index the table. The
  // unsigned cast sends negative values above 7.
  if (!text || is_animating() || !get_int_arg(text, &value) || (unsigned)value > 7)
    return;
  static const int dir[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
  // The shake reaches two thirds of a cell. With s = 9, t = 6, so value 1 gives dx = 6 and dy = 0.
  int t = 2 * s / 3;
  dx = dir[value][0] * t;
  dy = dir[value][1] * t;
  if (host)
    host->play_bump();
  // Setting active makes animation_step run, which brings dx and dy back to zero.
  active = 1;
}

int tesk_automap_largest_cell_size()
{
  int n = TESK_AUTOMAP_MAX_SIZE;
  // The size steps down by 2 from 399, so it stays odd. It stops at 5 even when a 116-pixel
  // picture is not allowed.
  while (n > TESK_AUTOMAP_MIN_SIZE && !tesk_bitmap_size_allowed(23 * n + 1, 23 * n + 1))
    n -= 2;
  return n;
}

void tesk_automap_renderer::apply_cell_size(int n)
{
  // A size beyond what the picture can be is held at the largest it can be,
  // so a saved size too large for it still gives the largest map.
  static const int largest = tesk_automap_largest_cell_size();
  // The largest size is computed once, on the first call, and reused for the life of the program.
  if (n > largest)
    n = largest;
  if (n < 1)
    n = 1;
  int side = 23 * n + 1;
  // An unchanged side length reuses the existing bitmap and only repaints it.
  if (picture && picture->GetWidth() == side) {
    s = n;
    if (host)
      host->store_map_size(s);
    rebuild_picture();
    return;
  }
  std::unique_ptr<tesk_bitmap> fresh(new tesk_bitmap(side, side));
  // If the allocation fails, the old picture and the old s stay. s and the stored size change only
  // together with the picture.
  if (!fresh->IsOk()) {
    TESK_DRAW_LOG(1, "tesk_automap_renderer: no memory for a %d x %d map, keeping cell size %d.\n", side, side, s);
    if (picture)
      return;
    // Nothing to keep at start-up: fall back to the smallest map.
    n = TESK_AUTOMAP_MIN_SIZE;
    fresh.reset(new tesk_bitmap(23 * n + 1, 23 * n + 1));
  }
  s = n;
  if (host)
    host->store_map_size(s);
  picture = std::move(fresh);
  rebuild_picture();
}

void tesk_automap_renderer::set_cell_size(int n) { apply_cell_size(n | 1); }

void tesk_automap_renderer::grow() { apply_cell_size(s + 2); }

void tesk_automap_renderer::shrink() { apply_cell_size(s - 2 < TESK_AUTOMAP_MIN_SIZE ? TESK_AUTOMAP_MIN_SIZE : s - 2); }

void tesk_automap_renderer::rebuild_picture()
{
  // active is 0 while painting and 1 afterwards, so the next tick redraws the new picture. Logged
  // out, the picture stays black.
  picture->Clear(tesk_color::black);
  active = 0;
  if (logged_in())
    tesk_automap_paint(picture.get(), grid, s);
  active = 1;
}

void tesk_automap_renderer::reset()
{
  dx = dy = pulse = 0;
  grid.clear();
  free_queue();
  rebuild_picture();
  speed = 0;
}

// Unlike reset, the picture, the queue and speed are left as they were.
void tesk_automap_renderer::clear()
{
  dx = dy = pulse = 0;
  grid.clear();
}

void tesk_automap_renderer::free_queue() { queue.clear(); }

static int toward_zero(int v, int step)
{
  // The value moves towards zero without passing it. v = 18 with step 4 gives 14, and v = 3 or v =
  // -3 with step 4 gives 0.
  if (v > 0)
    return v > step ? v - step : 0;
  return v < -step ? v + step : 0;
}

bool tesk_automap_renderer::animation_step()
{
  if (!active)
    return false;
  // Each tick moves about a third of a cell, plus speed, and always at least 1 pixel.
  int step = speed + (s + tesk_random_number(3) - 1) / 3;
  if (step < 1)
    step = 1;
  dx = toward_zero(dx, step);
  dy = toward_zero(dy, step);
  if (pulse && mode == 1) {
    // A growing pulse ends after passing 9, and a shrinking one ends at 0. Both move by speed per
    // tick, or by 1 when speed is 0.
    pulse += speed ? speed : 1;
    if (pulse > 9)
      pulse = 0;
  } else if (pulse && mode == 2) {
    pulse -= speed ? speed : 1;
    if (pulse < 0)
      pulse = 0;
  }
  if (is_animating())
    return true;
  // With nothing queued, the view stops. speed eases off by one, and true asks for one last
  // redraw.
  if (queue.empty()) {
    if (speed > 0)
      speed--;
    active = 0;
    return true;
  }
  display_socket_data(queue.front().text, queue.front().length);
  queue.pop_front();
  // A backlog of two or more updates speeds up the next slide. A single waiting update lets speed
  // fall back towards 1.
  if (queue.size() >= 2)
    speed++;
  else if (queue.size() == 1 && speed > 1)
    speed--;
  return true;
}
