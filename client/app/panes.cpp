// Making the panes, each handed what it needs by name.
#include "panes.h"

#include "text_routing.h"

namespace {

button_pane_needs button_needs(const tesk_pane_wiring &w, tesk_scrollback &main)
{
  return button_pane_needs{.lines = w.lines, .main = main, .login = w.login};
}

}  // namespace

tesk_panes::tesk_panes(const tesk_pane_wiring &w)
    : main(w.login, w.displays, w.stream),
      channels(&w.displays, w.stream),
      input(input_line_pane_needs{
          .lines = w.lines, .login = w.login, .main = main, .channel = channels, .frame = w.input_frame}),
      background(main, w.browser),
      popups(popup_pane_needs{.lines = w.lines,
                              .main = main,
                              .messages = main,
                              .target = w.stream,
                              .login = w.login,
                              .routing = w.stream,
                              .display_host = &w.displays}),
      automap(automap_pane_needs{.lines = w.lines, .login = w.login, .main = main, .frame = w.upkeep}),
      direction(button_needs(w, main), automap),
      hints(button_needs(w, main)),
      fkeys(button_needs(w, main)),
      status(w.login, main),
      group(main)
{
}

std::array<tesk_pane *, tesk_panes::COUNT> tesk_panes::in_order()
{
  return {&input, &main, &background, &popups, &automap, &direction, &hints, &fkeys, &status, &group, &channels, &sound};
}
