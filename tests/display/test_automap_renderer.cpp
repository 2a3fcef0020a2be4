// The automap's state: slides, animation steps, pulse, shake, the queue and
// the cell size.
#include <gtest/gtest.h>

#include "automap_renderer.h"
#include "bitmap.h"
#include "automap_test_support.h"
#include "draw_test_support.h"

namespace {

// Ticks until the renderer goes idle (at most limit).
int ticks_until_idle(tesk_automap_renderer *r, int limit = 1000)
{
  // Counts steps until `active` drops; if the renderer never goes idle, the loop stops and returns
  // exactly `limit`.
  int n = 0;
  while (r->active && n < limit) {
    r->animation_step();
    n++;
  }
  return n;
}

// An update whose room value at the centre tells which one it was.
std::string marked_update(char scroll, int mark, char trailer = 0)
{
  tesk_automap_grid g = empty_grid();
  // The mark goes into the centre room's third value, which `centre_mark` reads back, so each
  // update can be told apart after it is drawn.
  put_room(&g, 11, 11, 3, 0, mark);
  return automap_payload(scroll, g, trailer);
}

// Passes the explicit length, so bytes after an embedded zero in a payload still reach the
// renderer.
void receive(tesk_automap_renderer *r, const std::string &text) { r->receive_map_data(text.data(), (int)text.size()); }

int centre_mark(const tesk_automap_renderer &r) { return r.grid.at(11, 11).c[2]; }

// Each scroll letter sets the slide to its room step times two cells, e.g. 'E' at size 9 gives dx
// -18 and dy 18; 'I' and 'a' give no offset yet still leave the renderer active.
TEST(AutomapRenderer, ScrollLetterSetsTheSlidePerCellSize)
{
  const struct {
    char letter;
    int dx, dy;  // in room steps
  } rows[] = {{'A', 0, 1}, {'B', -1, 0}, {'C', 0, -1}, {'D', 1, 0}, {'E', -1, 1},
              {'F', -1, -1}, {'G', 1, -1}, {'H', 1, 1}, {'I', 0, 0}, {'a', 0, 0}};
  recording_host host;
  for (int size : {5, 9, 13}) {
    tesk_automap_renderer r(&host, &host, size);
    for (auto &row : rows) {
      std::string text(1, row.letter);
      r.display_socket_data(text.data(), 1);
      // Letters are fed one after another to the same renderer, so each row also shows that a new
      // letter replaces the previous slide rather than adding to it.
      EXPECT_EQ(row.dx * 2 * size, r.dx) << row.letter << " at " << size;
      EXPECT_EQ(row.dy * 2 * size, r.dy) << row.letter << " at " << size;
      EXPECT_EQ(1, r.active);
    }
  }
}

TEST(AutomapRenderer, SlideStepsDependOnCellSizeAndSpeed)
{
  recording_host host;
  // Cell sizes that are multiples of 3 make the per-tick step independent of the random term.
  const struct {
    int size, speed, ticks;
  } rows[] = {{9, 0, 6}, {15, 0, 6}, {21, 0, 6}, {9, 3, 3}, {9, 18, 1}};
  for (auto &row : rows) {
    tesk_automap_renderer r(&host, &host, row.size);
    r.speed = row.speed;
    r.display_socket_data("F", 1);
    EXPECT_EQ(row.ticks, ticks_until_idle(&r)) << row.size << "/" << row.speed;
    EXPECT_FALSE(r.is_animating());
    // Once the queue is empty, a positive speed drops by exactly one, and a speed of 0 stays 0.
    EXPECT_EQ(row.speed > 0 ? row.speed - 1 : 0, r.speed) << "an empty queue slows down once";
    EXPECT_FALSE(r.animation_step()) << "idle: nothing to do";
  }
}

// From dx 4 and dy -2, one step leaves 1 and 0: each axis moves towards zero and stops there
// instead of crossing to the other sign.
TEST(AutomapRenderer, StepNeverPassesZero)
{
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);
  r.dx = 4;
  r.dy = -2;
  r.active = 1;
  r.animation_step();
  EXPECT_EQ(1, r.dx);
  EXPECT_EQ(0, r.dy);
  r.animation_step();
  EXPECT_EQ(0, r.dx);
}

// Trailer 'A' counts the pulse up to 9 and then to 0, and 'B' counts it down; speed widens the
// step, so speed 3 gives 1, 4, 7 and then 0 rather than 10.
TEST(AutomapRenderer, PulseSequencesForBothTrailers)
{
  recording_host host;
  const struct {
    char trailer;
    int speed;
    std::vector<int> seq;
  } rows[] = {
      {'A', 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
      {'B', 0, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {'A', 3, {1, 4, 7, 0}},
      {'B', 4, {9, 5, 1, 0}},
  };
  for (auto &row : rows) {
    tesk_automap_renderer r(&host, &host, 9);
    r.speed = row.speed;
    receive(&r, marked_update('I', 7, row.trailer));
    // The first value is taken before any step, because the update itself sets the pulse.
    std::vector<int> seen{r.pulse};
    while (r.pulse) {
      r.animation_step();
      seen.push_back(r.pulse);
    }
    EXPECT_EQ(row.seq, seen) << row.trailer << "/" << row.speed;
  }
}

// The first update starts its slide at once; the other three wait in the queue and must appear in
// the order they arrived.
TEST(AutomapRenderer, UpdatesDuringASlideWaitAndShowInArrivalOrder)
{
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);
  receive(&r, marked_update('A', 1));
  receive(&r, marked_update('B', 2));
  receive(&r, marked_update('C', 3));
  receive(&r, marked_update('D', 4));
  EXPECT_EQ(1, centre_mark(r)) << "a map tag during a slide is not drawn yet";
  EXPECT_EQ(3u, r.queue.size());
  std::vector<int> shown{centre_mark(r)};
  std::vector<int> speeds;
  // The 200-step cap ends the test instead of looping forever if the queue never drains.
  for (int n = 0; n < 200 && r.active; n++) {
    r.animation_step();
    if (centre_mark(r) != shown.back()) {
      shown.push_back(centre_mark(r));
      speeds.push_back(r.speed);
    }
  }
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), shown);
  // Two still queued: faster; one left: only slowed from above 1; none: unchanged.
  EXPECT_EQ((std::vector<int>{1, 1, 1}), speeds);
  EXPECT_EQ(0, r.speed);
}

// An 'I' update has no slide, so the view goes idle while one update is still waiting in the
// queue.
TEST(AutomapRenderer, NewUpdateQueuesBehindWaitingOnesEvenWhenNothingMoves)
{
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);
  receive(&r, marked_update('A', 1));
  receive(&r, marked_update('I', 2));  // no slide when its turn comes
  receive(&r, marked_update('I', 3));
  while (centre_mark(r) != 2)
    ASSERT_TRUE(r.animation_step());
  ASSERT_FALSE(r.is_animating());
  ASSERT_EQ(1u, r.queue.size());
  // Idle view, one update still waiting: a newer one must not be drawn over it.
  receive(&r, marked_update('I', 4));
  EXPECT_EQ(2, centre_mark(r));
  r.animation_step();
  EXPECT_EQ(3, centre_mark(r));
  r.animation_step();
  EXPECT_EQ(4, centre_mark(r));
}

// 5001 bytes are logged at level 2, then cut to 4079 bytes with a terminating zero after them.
TEST(AutomapRenderer, QueuedUpdatesAreCutAndLoggedWhenTooBig)
{
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);
  draw_log_recorder log;
  std::string big = "A" + std::string(5000, '@');
  r.queue_socket_data(big.data(), (int)big.size());
  EXPECT_TRUE(log.has(2, "queue_socket_data() - automap too big, got len 5001.\n"));
  ASSERT_EQ(1u, r.queue.size());
  EXPECT_EQ(4079, r.queue.back().length);
  EXPECT_EQ(0, r.queue.back().text[4079]);
  std::string fits(4079, 'A');
  r.queue_socket_data(fits.data(), (int)fits.size());
  // An update of exactly 4079 bytes fits, so it adds no second log line.
  EXPECT_EQ(1u, log.count());
  // A cut update still parses and is drawn.
  r.animation_step();
  EXPECT_EQ(1u, r.queue.size());
}

// The first update is drawn at once; the later ones overflow the queue by three, so the three
// oldest are dropped and the front holds mark 103.
TEST(AutomapRenderer, QueueKeepsTheNewestUpdatesWhenFull)
{
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);
  receive(&r, marked_update('A', 1));
  draw_log_recorder log;
  for (int i = 0; i < TESK_AUTOMAP_QUEUE_LIMIT + 3; i++)
    receive(&r, marked_update('A', 100 + i));
  EXPECT_EQ((size_t)TESK_AUTOMAP_QUEUE_LIMIT, r.queue.size());
  EXPECT_TRUE(log.has(2, "queue_socket_data() - automap queue full, dropped the oldest update.\n"));
  tesk_automap_grid g;
  int scroll;
  tesk_automap_parse(r.queue.front().text, r.queue.front().length, &g, &scroll);
  EXPECT_EQ(103, g.at(11, 11).c[2]);
}

// Digits 0 to 7 pick a direction; the shake is one unit times 2 * 9 / 3 = 6 pixels, and only the
// leading digit counts ("7 x"). Anything else, including null, neither moves nor bumps.
TEST(AutomapRenderer, WalkfailShakesTowardsTheBlockedDirection)
{
  const struct {
    const char *text;
    bool taken;
    int dx, dy;
  } rows[] = {
      {"0", true, 0, -1}, {"1", true, 1, 0},   {"2", true, 0, 1},  {"3", true, -1, 0}, {"4", true, 1, -1},
      {"5", true, 1, 1},  {"6", true, -1, 1},  {"7", true, -1, -1}, {"7 x", true, -1, -1},
      {"8", false, 0, 0}, {"-1", false, 0, 0}, {"x", false, 0, 0}, {"", false, 0, 0}, {nullptr, false, 0, 0},
  };
  for (auto &row : rows) {
    recording_host host;
    tesk_automap_renderer r(&host, &host, 9);
    r.active = 0;
    r.walkfail(row.text);
    int t = 2 * 9 / 3;
    EXPECT_EQ(row.dx * t, r.dx) << (row.text ? row.text : "null");
    EXPECT_EQ(row.dy * t, r.dy) << (row.text ? row.text : "null");
    EXPECT_EQ(row.taken ? 1 : 0, host.bumps);
    EXPECT_EQ(row.taken ? 1 : 0, r.active);
  }
  // An 'A' slide at size 9 is running, so the walkfail is ignored and dy keeps its 18.
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);
  r.display_socket_data("A", 1);
  r.walkfail("0");
  EXPECT_EQ(0, host.bumps) << "ignored during a slide";
  EXPECT_EQ(18, r.dy);
}

TEST(AutomapRenderer, CellSizeOddClampedAndKept)
{
  recording_host host;
  // Requested size 3 is raised to 5, which gives a 93-pixel view and a 23 * 5 + 1 = 116-pixel
  // picture.
  tesk_automap_renderer r(&host, &host, 3);
  EXPECT_EQ(5, r.cell_size()) << "start raised to 5";
  EXPECT_EQ(93, r.view_size());
  EXPECT_EQ(116, r.picture->GetWidth());
  const struct {
    const char *op;
    int from, to;
  } rows[] = {{"set", 8, 9},    {"set", 13, 13}, {"set", 1, 1},   {"grow", 9, 11},
              {"shrink", 9, 7}, {"shrink", 5, 5}, {"shrink", 6, 5}, {"shrink", 7, 5}};
  for (auto &row : rows) {
    r.set_cell_size(row.from);
    // Writing `s` directly puts raw values such as the even 6 in place, so grow and shrink are
    // tested on sizes that `set_cell_size` would not leave.
    r.s = row.from;
    std::string op = row.op;
    if (op == "set")
      r.set_cell_size(row.from);
    else if (op == "grow")
      r.grow();
    else
      r.shrink();
    EXPECT_EQ(row.to, r.cell_size()) << op << " " << row.from;
    EXPECT_EQ(row.to, host.stored_sizes.back()) << op << " " << row.from;
    // The picture is always 23 cells plus one pixel wide, e.g. 23 * 9 + 1 = 208.
    EXPECT_EQ(23 * row.to + 1, r.picture->GetWidth());
    EXPECT_EQ(1, r.active);
  }
}

// Sizes the configuration keeps (up to 400) beyond what the picture can be
// give the largest map there is, at start-up and later, and that size is
// what the configuration keeps.
TEST(AutomapRenderer, SizeBeyondThePictureLimitGivesTheLargestMap)
{
  // 355 is the largest size whose 23 * 355 + 1 = 8166-pixel square the bitmap allows; the next odd
  // size, 357, is refused.
  EXPECT_EQ(355, tesk_automap_largest_cell_size());
  EXPECT_TRUE(tesk_bitmap_size_allowed(23 * 355 + 1, 23 * 355 + 1));
  EXPECT_FALSE(tesk_bitmap_size_allowed(23 * 357 + 1, 23 * 357 + 1));
  for (int saved : {357, 400}) {
    recording_host host;
    tesk_automap_renderer r(&host, &host, saved);
    EXPECT_EQ(355, r.cell_size()) << saved;
    EXPECT_EQ(8166, r.picture->GetWidth()) << saved;
    EXPECT_EQ(355, host.stored_sizes.back()) << saved;
  }
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);
  r.set_cell_size(400);
  EXPECT_EQ(355, r.cell_size());
  EXPECT_EQ(355, host.stored_sizes.back());
  r.grow();
  EXPECT_EQ(355, r.cell_size());
  r.shrink();
  // Sizes move in steps of two, so grow at the limit stays at 355 while shrink reaches 353 and
  // stores it.
  EXPECT_EQ(353, r.cell_size());
  EXPECT_EQ(353, host.stored_sizes.back());
  EXPECT_EQ(1, r.active);
}

// The first update's trailer 'C' and the queued second update are both pending when `reset` runs.
TEST(AutomapRenderer, ResetEmptiesMapAndQueueButKeepsExitsAndMode)
{
  recording_host host;
  tesk_automap_renderer r(&host, &host, 9);
  receive(&r, marked_update('A', 1, 'C'));
  receive(&r, marked_update('A', 2));
  r.speed = 4;
  r.exits = 5;
  r.hover = 3;
  r.reset();
  EXPECT_FALSE(r.is_animating());
  EXPECT_TRUE(r.queue.empty());
  EXPECT_EQ(0, centre_mark(r));
  EXPECT_EQ(0, r.speed);
  EXPECT_EQ(5, r.exits);
  EXPECT_EQ(3, r.hover);
  EXPECT_EQ(3, r.mode);
  EXPECT_EQ(1, r.active);
}

}  // namespace
