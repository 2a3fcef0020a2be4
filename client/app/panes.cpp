// Making the panes, each handed what it needs by name.
#include "panes.h"

namespace {

button_pane_needs button_needs(const tesk_pane_wiring &w, tesk_scrollback &main)
{
  return button_pane_needs{.lines = w.lines, .main = main, .login = w.login};
}

}  // namespace

tesk_panes::tesk_panes(const tesk_pane_wiring &w)
    : main(w.login, w.displays, w.messages),
      channels(&w.displays, w.routing),
      input(input_line_pane_needs{
          .lines = w.lines, .login = w.login, .main = main, .channel = channels, .frame = w.input_frame}),
      background(main, w.browser),
      popups(popup_pane_needs{.lines = w.lines,
                              .main = main,
                              .messages = main,
                              .target = w.target,
                              .login = w.login,
                              .routing = w.routing,
                              .display_host = &w.displays}),
      automap(automap_pane_needs{.lines = w.lines, .login = w.login, .main = main, .frame = w.upkeep}),
      direction(button_needs(w, main), automap),
      hints(button_needs(w, main)),
      fkeys(button_needs(w, main)),
      status(w.login, main),
      group(main)
{
  walk.all = {&input, &main, &background, &popups, &automap, &direction, &hints, &fkeys, &status, &group, &channels, &sound};
  for (tesk_pane *p : walk.all) {
    if (auto *placed = dynamic_cast<tesk_placed_pane *>(p))
      walk.placed.push_back(placed);
    if (auto *styled = dynamic_cast<tesk_styled_pane *>(p))
      walk.styled.push_back(styled);
    if (auto *options = dynamic_cast<tesk_option_pane *>(p))
      walk.options.push_back(options);
    if (auto *session = dynamic_cast<tesk_session_pane *>(p))
      walk.session.push_back(session);
    if (auto *exit = dynamic_cast<tesk_exit_pane *>(p))
      walk.exit.push_back(exit);
  }
}
