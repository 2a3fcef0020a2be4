// Fuzz target: a sequence of the server's "login", "uuid", "window_create",
// "chdiv" and "event" tags as the main window handles them. The input is
// records separated by zero bytes; a record's first byte picks the tag, the
// rest is its data. With an X display the records go to a real main window;
// without one, to the plain pieces behind those tags (the configuration
// store, the popup definitions and places, the colour flashes). After every
// input what the tags can grow stays within its bound: character records,
// popup places, popups, channels and flashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "channel_window.h"
#include "debug_level.h"
#include "main_display.h"
#include "mw.h"
#include "ov_config.h"
#include "pane_channels.h"
#include "pane_popups.h"
#include "panes.h"
#include "popup_payload.h"
#include "popup_windows.h"
#include "text_routing.h"
#include "textctrl.h"

namespace {

const char *const tags[] = {"login", "uuid", "window_create", "chdiv", "event"};
enum { tag_count = sizeof tags / sizeof tags[0] };

tesk_mw *window = nullptr;
tesk_color_flashes plain_flashes;

class fuzz_app : public wxApp {};

// A failed check of the GUI library is a finding, not a dialog.
void assert_aborts(const wxString &, int, const wxString &, const wxString &, const wxString &) { abort(); }

void check_store()
{
  OvConfig *c = OvConfig::instance();
  if (c->records().size() > (size_t)OV_CONFIG_MAX_RECORDS + 1)
    abort();
  for (const single_config *r : c->records())
    if (r->popups.size() > (size_t)OV_CONFIG_MAX_POPUP_GEOMETRIES)
      abort();
  if (c->current() && c->current()->popups.size() > (size_t)OV_CONFIG_MAX_POPUP_GEOMETRIES)
    abort();
}

// What the window does behind each tag that needs no display.
void plain_tag(int tag, const char *data)
{
  OvConfig *c = OvConfig::instance();
  switch (tag) {
    case 0:
      c->switch_character(data);
      break;
    case 1:
      c->set_uuid(data);
      break;
    case 2: {
      tesk_popup_spec spec;
      if (tesk_popup_parse(data, &spec)) {
        single_popup_window record = c->get_popup_geometry(spec.name.c_str());
        c->set_popup_geometry(record);
      }
      break;
    }
    case 3:
      break;  // the channel window is all display
    case 4:
      plain_flashes.parse(data);
      for (int i = 0; i < 8 && !plain_flashes.empty(); i++)
        plain_flashes.step(tesk_color::black);
      if (plain_flashes.count > TESK_COLOR_FLASH_MAX)
        abort();
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
  tesk_debug_level = 0;  // keep the run quiet
  OvConfig::instance()->setup_default_config(nullptr);
  if (!getenv("DISPLAY"))
    return 0;
  wxApp::SetInstance(new fuzz_app);
  int wx_argc = 1;
  char *wx_argv[] = {(*argv)[0], nullptr};
  (void)argc;
  if (!wxEntryStart(wx_argc, wx_argv))
    return 0;
  wxSetAssertHandler(assert_aborts);
  window = new tesk_mw("Vandrel", wxDefaultPosition, wxSize(984, 728));
  window->due.connect = 0;  // never connects
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 65536)
    return 0;
  std::string input((const char *)data, size);
  size_t start = 0;
  while (start < input.size()) {
    size_t end = input.find('\0', start);
    if (end == std::string::npos)
      end = input.size();
    if (end > start) {
      int tag = (unsigned char)input[start] % tag_count;
      std::string body = input.substr(start + 1, end - start - 1);
      if (window)
        window->context().wings.stream.process_tagged_data(tags[tag], body.c_str(), (int)body.size());
      else
        plain_tag(tag, body.c_str());
    }
    start = end + 1;
  }
  check_store();
  if (window) {
    tesk_popup_manager *popups = window->context().panes.popups.manager();
    if (popups && popups->count() > TESK_POPUP_MAX)
      abort();
    tesk_channel_window *channels = window->context().panes.channels.window();
    if (channels && channels->channel_count > TESK_CHANNEL_MAX)
      abort();
    if (window->context().panes.main.display()->text_window->flashes.count > TESK_COLOR_FLASH_MAX)
      abort();
    // Each input starts with a window as a new connection finds it.
    window->context().panes.popups.close_all();
    window->context().panes.channels.remove_all();
    window->context().wings.stream.process_tagged_data("chudiv", "", 0);
    if (wxTheApp)
      wxTheApp->ProcessIdle();
  }
  return 0;
}
