// tesk_panes: every pane of the main window by name, listed once in
// TESK_PANES. The members are made in the order they are listed and
// destroyed in reverse by the language, so a pane may hold those listed
// before it; the order the frame makes their widgets, lays them out and
// tells them of changes is the walks' (the input line first: the frame's
// first child leads the focus order).
#pragma once

#include <vector>

#include "context.h"
#include "pane_automap.h"
#include "pane_background.h"
#include "pane_buttons.h"
#include "pane_channels.h"
#include "pane_group.h"
#include "pane_input_line.h"
#include "pane_main_display.h"
#include "pane_popups.h"
#include "pane_sound.h"
#include "pane_status.h"

class tesk_display_host;

// What the panes are handed of the frame and its wings when they are made.
struct tesk_pane_wiring {
  tesk_line_sink &lines;
  const tesk_login_view &login;
  tesk_line_commands &line_commands;
  tesk_pane_upkeep &upkeep;
  tesk_browser &browser;  // the logo's link
  // The text routing's sides.
  tesk_message_stream &messages;
  tesk_channel_routing &routing;
  tesk_text_target &target;
  tesk_display_host &displays;  // installed on every text display
  const tesk_settings_view &settings;
  tesk_settings_edit &edits;  // the few settings panes change themselves
};

// Every pane: its class, its member and its place in the walks (0 first).
// Each is made in tesk_panes' constructor, handed what it needs; no pane
// class has a default constructor, so one left out there does not compile.
#define TESK_PANES(PANE)                 \
  PANE(main_display_pane, main, 1)       \
  PANE(channel_pane, channels, 10)       \
  PANE(input_line_pane, input, 0)        \
  PANE(background_pane, background, 2)   \
  PANE(popup_pane, popups, 3)            \
  PANE(automap_pane, automap, 4)         \
  PANE(direction_pad_pane, direction, 5) \
  PANE(hint_pane, hints, 6)              \
  PANE(fkey_pane, fkeys, 7)              \
  PANE(status_pane, status, 8)           \
  PANE(group_pane, group, 9)             \
  PANE(sound_pane, sound, 11)

struct tesk_panes {
  explicit tesk_panes(const tesk_pane_wiring &wiring);

#define TESK_PANE_MEMBER(type, member, place) type member;
  TESK_PANES(TESK_PANE_MEMBER)
#undef TESK_PANE_MEMBER

  // The panes the frame walks for each operation, in creation order: every
  // pane, and those that take up each companion of tesk_pane (pane.h).
  struct walks {
    std::vector<tesk_pane *> all;
    std::vector<tesk_measured_pane *> measured;
    std::vector<tesk_placed_pane *> placed;
    std::vector<tesk_font_pane *> fonts;
    std::vector<tesk_themed_pane *> themed;
    std::vector<tesk_option_pane *> options;
    std::vector<tesk_login_pane *> login;
    std::vector<tesk_disconnect_pane *> disconnect;
    std::vector<tesk_exit_pane *> exit;
  } walk;
};

// A table row's handler that runs a method of one of the panes: pane names
// the member of tesk_panes, method a method of its class.
template <auto pane, auto method>
void tesk_pane_call(tesk_context &c)
{
  ((c.panes.*pane).*method)();
}
