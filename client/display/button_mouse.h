// The button's answer to the mouse, as plain state: pressing, releasing,
// entering and leaving move it between up and down and track the pointer;
// a press fires the click. The button window (image_button.h) turns its
// mouse events into these kinds and acts on the result.
#pragma once

// Mouse events as the button sees them.
enum tesk_button_mouse_kind {
  TESK_MOUSE_LEFT_DOWN,
  TESK_MOUSE_LEFT_UP,
  TESK_MOUSE_OTHER_DOWN,  // middle, right or an extra button pressed
  TESK_MOUSE_OTHER_UP,
  TESK_MOUSE_DOUBLE_CLICK,  // of any button
  TESK_MOUSE_MOTION,
  TESK_MOUSE_ENTER,
  TESK_MOUSE_LEAVE,
  TESK_MOUSE_WHEEL,
};

struct tesk_button_mouse_state {
  int toggle_mode = 0;  // 1: each press flips between up and down
  int state = 0;        // TESK_BUTTON_UP, _DOWN or _DISABLED (button_look.h)
  int hover = 0;        // the pointer is inside the button
};

struct tesk_button_mouse_result {
  int fire;    // the click is fired
  int redraw;  // state or hover changed
};

tesk_button_mouse_result tesk_button_mouse(tesk_button_mouse_state *s, int kind);
