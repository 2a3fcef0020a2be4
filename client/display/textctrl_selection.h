// The text control's interactive logic as plain code over the text store:
// where a pixel falls in the text, the text of a selection, reading hex
// colours, and the background colour flashes the server starts. The window
// (textctrl.cpp) routes the mouse and the animation ticks to these.
#pragma once

#include <string>

#include "color.h"

class tesk_textctrl_store;

// The line and character offset under window pixel (x, y), both painting
// directions, floor division for positions above or left of the window.
void tesk_text_position(const tesk_textctrl_store &store, int x, int y, int *line, int *offset);

// The selected text: ends inclusive, a newline after each line that ended at
// a newline of the text (except the last), wrapped lines joined. Returns 0
// (and an empty text) when a line of the range is missing.
int tesk_selection_text(const tesk_textctrl_store &store, std::string *out);

// The joined text of one laid-out line, at most 5999 characters; 0 when the
// line does not exist.
int tesk_line_joined_text(const tesk_textctrl_store &store, int line, std::string *out);

// RRGGBB, either case; anything after the six digits is ignored. Too short or
// not hex: black, logged at level 2.
tesk_color tesk_color_from_hex(const char *text);

// Background colour flashes: each flash fades from its colour through a list
// of (target, frames) steps; overlapping flashes show the per-channel maximum.
struct tesk_color_flash;
struct tesk_color_flashes {
  tesk_color_flash *head = nullptr;
  int count = 0;
  ~tesk_color_flashes();
  // Reads "start target frames [target frames ...]" and pushes a flash.
  // Returns the frames it needs (sum of frames + 1), or 0 when nothing was
  // started (a bad first duration, logged).
  int parse(const char *text);
  // The colour of the next frame, advancing every flash one frame; the base
  // colour once no flash is left.
  tesk_color step(const tesk_color &base);
  bool empty() const { return head == nullptr; }
  // Ends every flash at once.
  void clear();
};

// More flashes at once than this are not started; one flash lasts at most
// this many frames (about six seconds of animation ticks), its steps cut
// short past it.
enum { TESK_COLOR_FLASH_MAX = 32, TESK_COLOR_FLASH_MAX_FRAMES = 400 };

// 0 while the player does not allow colour flashes: running flashes end at
// the next animation tick. The configuration sets it.
extern int tesk_textctrl_color_flashes_allowed;
