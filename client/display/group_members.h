// The group display's plain core: the members parsed from a "group" payload,
// the height their rows need, their drawing (name and up to three value bars)
// and the row under the pointer. tesk_group_member::draw is shared with the
// status display, which draws its health graph the same way.
#pragma once

#include "fixed_string.h"

class tesk_bitmap;
struct tesk_color;

// Member kinds: the name came plain, with a '.' or with a '-' prefix.
enum { TESK_MEMBER_PLAIN = 0, TESK_MEMBER_DOT = 1, TESK_MEMBER_DASH = 2 };

// Group display looks (group_status_display) and placements.
enum { TESK_GROUP_MODE_OFF = 0, TESK_GROUP_MODE_VERTICAL = 1, TESK_GROUP_MODE_HORIZONTAL = 2 };
enum { TESK_GROUP_UNPLACED = 0, TESK_GROUP_IN_FRAME = 1, TESK_GROUP_IN_DISPLAY = 2 };

// Bar styles.
enum { TESK_BAR_STACKED = 0, TESK_BAR_ROW = 1 };

struct tesk_group_member {
  int values[6] = {0, 0, 0, 0, 0, 0};  // (current, maximum) red, blue, yellow
  int kind = TESK_MEMBER_PLAIN;
  tesk_fixed_string name;
  tesk_group_member *next = nullptr;

  // One member in the box (x, y, width, height). placement decides the
  // direction the bars grow (1 from the left, else from the right), mode is
  // the group look (group_status_display), inverted paints what the value
  // does not reach (group_status_inverted_bars). The name is measured and
  // drawn in the large button font.
  static void draw(const tesk_group_member *member, tesk_bitmap *bitmap, int x, int y, int width, int height,
                   int placement, int mode, int inverted);
  // One bar of length at x, y; the filled part is current * length / maximum,
  // computed in 64 bits.
  static void draw_bar(tesk_bitmap *bitmap, int current, int maximum, int x, int y, int length, int thickness,
                       int placement, int inverted, int style, const tesk_color &fill, const tesk_color &top);
};

// The bar length of a box width W in a mode: at least 1.
int tesk_group_bar_length(int width, int mode);

// The list of a group display and its row heights.
struct tesk_group_rows {
  tesk_group_member *members = nullptr;  // owned, in the order received
  int tall = 24;                         // row height of plain members
  int compact = 13;                      // row height of '.' and '-' members

  tesk_group_rows() {}
  tesk_group_rows(const tesk_group_rows &) = delete;
  tesk_group_rows &operator=(const tesk_group_rows &) = delete;
  ~tesk_group_rows() { clear(); }

  void clear();
  int count() const;
  // Replaces the list from a "group" payload; returns 0 when the first line
  // does not parse (the list is then empty), else 1.
  int update(const char *text);
  // The height the rows need: 1 without members.
  int get_height() const;
  // The row heights from the height of the large button font.
  void set_font_height(int font_height);
  // Black, the rows with a separator before the first '-' member, the frame.
  void render(tesk_bitmap *bitmap, int width, int height, int placement, int mode, int inverted,
              const tesk_color &frame) const;
  // The member whose row holds pointer_y, or null.
  const tesk_group_member *member_at(int pointer_y) const;
};

// One payload line: a new member, or null for a missing or empty line or a
// bad value (logged with its offset 0..5).
tesk_group_member *tesk_group_parse_line(const char *line);
