// Memory of text displays off screen, on a real main window under the current
// X display (run it under xvfb-run): 32 chat channels with the channel window
// shown (one tab selected), then 32 popups defined and none open. Reported for
// each: the resident growth, the pixel bytes the windows' bitmaps hold (their
// backing bitmaps, screen-side copies and button faces) and the targets
// (6 MB for the channels, 10 MB for the popups).
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bitmap_font.h"
#include "bitmap_log.h"
#include "channel_window.h"
#include "color_theme.h"
#include "mw.h"
#include "ov_config.h"
#include "pane_channels.h"
#include "pane_popups.h"
#include "panes.h"
#include "popup_windows.h"
#include "resident_bytes.h"
#include "text_routing.h"
#include "textctrl.h"

namespace {

class bench_app : public wxApp {};

void quiet(int, const char *) {}

// Runs the GUI events for about seconds, so that what is shown is painted.
void run_events(double seconds)
{
  wxGUIEventLoop loop;
  wxEventLoopActivator activate(&loop);
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    while (loop.Pending())
      loop.Dispatch();
    loop.YieldFor(wxEVT_CATEGORY_ALL);
    wxMilliSleep(5);
  }
}

size_t bytes_of(const tesk_bitmap &b) { return b.IsOk() ? (size_t)b.GetStride() * (size_t)b.GetHeight() : 0; }

size_t face_bytes(const tesk_image_button *b)
{
  const tesk_button_faces &f = b->faces;
  return bytes_of(f.up) + bytes_of(f.up_hover) + bytes_of(f.down) + bytes_of(f.down_hover) + bytes_of(f.disabled);
}

void tag(tesk_mw *mw, const char *name, const std::string &data)
{
  mw->context().wings.stream.process_tagged_data(name, data.c_str(), (int)data.size());
}

double mb(double bytes) { return bytes / 1e6; }

}  // namespace

int main(int argc, char **argv)
{
  if (!getenv("DISPLAY")) {
    printf("no X display: run under xvfb-run\n");
    return 0;
  }
  tesk_set_draw_log_sink(quiet);
  wxApp::SetInstance(new bench_app);
  int wx_argc = 1;
  char *wx_argv[] = {argv[0], nullptr};
  if (!wxEntryStart(wx_argc, wx_argv)) {
    printf("cannot start the GUI library\n");
    return 1;
  }
  (void)argc;
  OvConfig *config = OvConfig::instance();
  config->setup_default_config(nullptr);
  create_color_themes();
  // The client's own two text fonts: the tabs take their size from the large one.
  main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  large_button_font = new tesk_bitmap_font(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
  tesk_mw *mw = new tesk_mw("Vandrel", wxDefaultPosition, wxSize(984, 728));
  mw->due.connect = 0;
  mw->Show();
  tag(mw, "login", "Walda\n");
  config->set_channel_window_enable(1);
  config->set_popup_display(1);
  run_events(1.5);

  // 32 channels: "(all)" and 31 named ones, each with a screenful of text.
  tesk_channel_window *cw = mw->context().panes.channels.window();
  long before = resident_bytes();
  for (int i = 0; i < 31; i++) {
    char name[32];
    snprintf(name, sizeof name, "channel%02d", i);
    tag(mw, "chdiv", name);
    for (int line = 0; line < 20; line++) {
      char text[120];
      int n = snprintf(text, sizeof text, "Someone on %s says: line %d of the chatter in this channel.\n", name, line);
      mw->context().wings.stream.route_text(text, n);
    }
    tag(mw, "chudiv", "");
  }
  run_events(1.5);
  long channels_grown = resident_bytes() - before;
  size_t displays = 0, faces = 0;
  int shown = 0, made = 0;
  wxSize size;
  for (tesk_channel_node *n = cw->channels; n; n = n->next) {
    made++;
    if (n->display->IsShown()) {
      shown++;
      size = n->display->GetSize();
    }
    displays += n->display->bitmap_bytes();
    faces += n->tab->bitmap_bytes() + face_bytes(n->tab) + face_bytes(n->tab->box);
  }
  printf("channels: %d made, %d shown at %d x %d; resident growth %.2f MB (target 6 MB); bitmaps: displays %.2f MB, "
         "tabs %.2f MB\n",
         made, shown, size.x, size.y, mb(channels_grown), mb(displays), mb(faces));

  // 32 popups defined, none open.
  tesk_popup_manager *popups = mw->context().panes.popups.manager();
  before = resident_bytes();
  for (int i = 0; i < TESK_POPUP_MAX; i++) {
    char text[200];
    snprintf(text, sizeof text, "popup%02d\nPopup number %d\n80 24\nlook %d\n", i, i, i);
    tag(mw, "window_create", text);
    snprintf(text, sizeof text, "popup%02d", i);
    tag(mw, "divert", text);
    for (int line = 0; line < 20; line++)
      mw->context().wings.stream.route_text("A line of text in a popup window.\n", 34);
    tag(mw, "undivert", "");
  }
  run_events(1.5);
  long popups_grown = resident_bytes() - before;
  size_t popup_bitmaps = 0;
  int count = 0;
  for (tesk_popup_button *b = popups->buttons; b; b = b->next, count++)
    if (b->target)
      popup_bitmaps += b->target->display->bitmap_bytes();
  printf("popups: %d made, none open; resident growth %.2f MB (target 10 MB); display bitmaps %.2f MB\n", count,
         mb(popups_grown), mb(popup_bitmaps));

  mw->Destroy();
  run_events(0.2);
  wxEntryCleanup();
  bool ok = channels_grown <= 6000000 && popups_grown <= 10000000;
  printf("%s\n", ok ? "within the targets" : "OVER a target");
  return ok ? 0 : 1;
}
