// The button mouse rule (see button_mouse.h).
#include "button_mouse.h"

#include "button_look.h"

tesk_button_mouse_result tesk_button_mouse(tesk_button_mouse_state *s, int kind)
{
  tesk_button_mouse_result r = {0, 0};
  // A disabled button ignores the mouse entirely, the pointer included.
  if (!s || s->state == TESK_BUTTON_DISABLED)
    return r;
  int old_state = s->state, old_hover = s->hover;
  if (kind == TESK_MOUSE_LEAVE) {
    s->hover = 0;
    // A press that leaves the window is dropped without a click.
    if (!s->toggle_mode)
      s->state = TESK_BUTTON_UP;
  } else if (kind == TESK_MOUSE_ENTER) {
    s->hover = 1;
  }
  if (s->toggle_mode) {
    if (kind == TESK_MOUSE_LEFT_DOWN || kind == TESK_MOUSE_OTHER_DOWN) {
      s->state = s->state != TESK_BUTTON_DOWN ? TESK_BUTTON_DOWN : TESK_BUTTON_UP;
      r.fire = 1;
    }
  } else if (kind == TESK_MOUSE_LEFT_DOWN) {
    s->state = TESK_BUTTON_DOWN;
    r.fire = 1;
  } else if (kind == TESK_MOUSE_LEFT_UP) {
    s->state = TESK_BUTTON_UP;
  }
  r.redraw = s->state != old_state || s->hover != old_hover;
  return r;
}
