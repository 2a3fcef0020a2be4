// The player's login state, as the panes and the widgets that act on it
// read it.
#pragma once

enum {
  TESK_LOGIN_NONE = 0,
  TESK_LOGIN_CREATING = 1,
  TESK_LOGIN_PLAYING = 2,
  TESK_LOGIN_LOGGING_OFF = 3,
};

struct tesk_login_view {
  virtual ~tesk_login_view() = default;
  // TESK_LOGIN_*.
  virtual int current_login_state() const = 0;
};

// The state a widget reads through view; a widget without one is logged out.
inline int tesk_login_state_of(const tesk_login_view *view) { return view ? view->current_login_state() : TESK_LOGIN_NONE; }
