// The frame's panes: making them with what each is handed by name, and
// creating their widgets in order.
#include "mw.h"

#include "panes.h"
#include "text_routing.h"

void tesk_mw::make_panes()
{
  all_panes = std::make_unique<tesk_panes>(tesk_pane_wiring{.lines = *this,
                                                            .login = *this,
                                                            .line_commands = *this,
                                                            .upkeep = *this,
                                                            .browser = *this,
                                                            .messages = *stream,
                                                            .routing = *stream,
                                                            .target = *stream,
                                                            .displays = *text_display_host,
                                                            .settings = settings,
                                                            .edits = settings_edits});
}

// The input line comes first (the frame's first child leads the focus
// order), the main display second.
void tesk_mw::create_input_line()
{
  all_panes->input.create(this);
  all_panes->main.create(this);
}

void tesk_mw::create_panes()
{
  for (tesk_pane *p : all_panes->walk.all)
    if (p != &all_panes->input && p != &all_panes->main)
      p->create(this);
  stream->attach(*ctx);
}

