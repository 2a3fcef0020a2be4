// Making the panes, each handed what it needs by name.
#include "panes.h"

namespace {

// The three button panes (direction, hints, fkeys) get the same needs, made from the wiring and
// the main display pane.
button_pane_needs button_needs(const tesk_pane_wiring &w, tesk_scrollback &main)
{
  return button_pane_needs{.lines = w.lines, .main = main, .login = w.login, .settings = w.settings};
}

// The walk places of TESK_PANES: each of 0 to count-1 once.
#define TESK_PANE_PLACE(type, member, place) place,
// The places in TESK_PANES order: the first entries are 1 for main, 10 for channels and 0 for
// input.
constexpr int pane_places[] = {TESK_PANES(TESK_PANE_PLACE)};
#undef TESK_PANE_PLACE
// The number of entries in TESK_PANES, twelve as listed.
constexpr int pane_count = (int)(sizeof pane_places / sizeof pane_places[0]);

// Each place from 0 to count-1 must occur exactly once. With twelve entries this rules out both a
// repeated place and a gap: two panes at 3 would count place 3 twice and stop the build at the
// static_assert.
constexpr bool places_are_a_permutation()
{
  for (int place = 0; place < pane_count; place++) {
    int times = 0;
    for (int p : pane_places)
      times += p == place;
    if (times != 1)
      return false;
  }
  return true;
}
static_assert(places_are_a_permutation(), "every pane has its own place in the walks, 0 to count-1");

// The panes of all that take up the companion Companion, in their order.
template <class Companion>
void take_up(const std::vector<tesk_pane *> &all, std::vector<Companion *> *out)
{
  // The order of all is kept, and panes whose dynamic_cast gives null are skipped, so each
  // companion walk runs in place order.
  for (tesk_pane *p : all)
    if (auto *c = dynamic_cast<Companion *>(p))
      out->push_back(c);
}

}  // namespace

// Members are built in their declaration order, which is the TESK_PANES order, not the order
// written here; so main exists before input and popups take it by reference, channels before
// input, and automap before direction.
tesk_panes::tesk_panes(const tesk_pane_wiring &w)
    : main(main_display_pane_needs{
          .login = w.login, .common = w.displays, .stream = w.messages, .settings = w.settings}),
      channels(channel_pane_needs{.displays = &w.displays, .routing = w.routing, .settings = w.settings}),
      input(input_line_pane_needs{.lines = w.lines,
                                  .login = w.login,
                                  .main = main,
                                  .channel = channels,
                                  .commands = w.line_commands,
                                  .settings = w.settings}),
      background(background_pane_needs{.messages = main, .browser = w.browser, .settings = w.settings}),
      popups(popup_pane_needs{.lines = w.lines,
                              .main = main,
                              .messages = main,
                              .target = w.target,
                              .login = w.login,
                              .routing = w.routing,
                              .display_host = &w.displays,
                              .settings = w.settings,
                              .edits = w.edits}),
      automap(automap_pane_needs{.lines = w.lines,
                                 .login = w.login,
                                 .main = main,
                                 .frame = w.upkeep,
                                 .settings = w.settings,
                                 .edits = w.edits}),
      direction(button_needs(w, main), automap),
      hints(button_needs(w, main)),
      fkeys(button_needs(w, main)),
      status(status_pane_needs{.login = w.login, .main = main, .settings = w.settings}),
      group(group_pane_needs{.main = main, .settings = w.settings}),
      sound(sound_pane_needs{.settings = w.settings, .edits = w.edits})
{
  // Each pane is stored at its place; the static_assert ensures every slot of the resized vector
  // is filled.
  walk.all.resize(pane_count);
#define TESK_PANE_WALK(type, member, place) walk.all[place] = &member;
  TESK_PANES(TESK_PANE_WALK)
#undef TESK_PANE_WALK
  take_up(walk.all, &walk.measured);
  take_up(walk.all, &walk.placed);
  take_up(walk.all, &walk.fonts);
  take_up(walk.all, &walk.themed);
  take_up(walk.all, &walk.options);
  take_up(walk.all, &walk.login);
  take_up(walk.all, &walk.disconnect);
  take_up(walk.all, &walk.exit);
}
