// The client's start-up and exit.
#include "app.h"

#include "bitmap_font.h"
#include "client_config_dir.h"
#include "client_debug_log.h"
#include "color_theme.h"
#include "command_line.h"
#include "embedded_images.h"
#include "fixed_string.h"
#include "idle_gate.h"
#include "library_hooks.h"
#include "ov_config.h"
#include "process_values.h"
#include "server_config.h"
#include "soundpack_updater.h"
#include "server_main.h"
#include "ssl_startup.h"
#include "wx_string_convert.h"

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <wx/display.h>
#include <wx/image.h>

// Boot failures before the debug log exists go to standard output.
[[noreturn]] static void boot_failed(const char *message)
{
  fputs(message, stdout);
  fflush(stdout);
  exit(1);
}

int check_ssl_startup()
{
  if (!init_ssl()) {
    TESK_DEBUG(1, "Boot failed, SSL startup is broken.\n");
    return 0;
  }
  return 1;
}

// Converts each argument to an 8-bit ASCII text and reads the command line.
void create_start_up_fonts()
{
  main_text_font = new tesk_bitmap_font(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                        wxEmptyString, wxFONTENCODING_DEFAULT);
  button_font = new tesk_bitmap_font(6, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                     wxEmptyString, wxFONTENCODING_DEFAULT);
  large_button_font = new tesk_bitmap_font(8, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                                           wxEmptyString, wxFONTENCODING_DEFAULT);
}

static void read_command_line(int argc, wxChar **argv)
{
  std::vector<tesk_fixed_string> texts((size_t)(argc > 0 ? argc : 0));
  std::vector<const char *> args;
  for (int i = 0; i < argc; i++) {
    wxstring_to_fixed_string(wxString(argv[i]), &texts[(size_t)i]);
    args.push_back(texts[(size_t)i].text());
  }
  tesk_read_command_line(argc, args.data(), tesk_launcher_version);
}

static void read_screen_size(wxWindow *window)
{
  int index = wxDisplay::GetFromWindow(window);
  if (index == wxNOT_FOUND)
    index = 0;
  wxRect area = wxDisplay((unsigned)index).GetClientArea();
  tesk_screen_xsize = area.GetWidth();
  tesk_screen_ysize = area.GetHeight();
  if (tesk_screen_xsize < 1) {
    TESK_DEBUG(1, "Error in OnInit(), got bogus screen/display xsize of %d.  Setting to 640.\n",
                  tesk_screen_xsize);
    tesk_screen_xsize = 640;
  }
  if (tesk_screen_ysize < 1) {
    TESK_DEBUG(1, "Error in OnInit(), got bogus screen/display ysize of %d.  Setting to 480.\n",
                  tesk_screen_ysize);
    tesk_screen_ysize = 480;
  }
  TESK_DEBUG(2, "OnInit(), got screen/display size of %d, %d.\n", tesk_screen_xsize, tesk_screen_ysize);
}

bool tesk_app::OnInit()
{
  // No window of ours handles idle or update-UI events, so the toolkit need not
  // offer both to every window after each pass of the event loop (fifty times a
  // second with the tick); its own idle-time work still runs for every window.
  wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
  wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
  if (!tesk_client_set_up_config_directory("Vandrel"))
    boot_failed("Boot failed, unable to get at system config directory.\n");
  if (!tesk_client_cd_to_config_directory())
    boot_failed("Boot failed, unable to access config working directory.\n");
  tesk_client_set_debug_logfile_name("orvex_log.txt");
  TESK_DEBUG(2, "--------------------------- BOOT START --------------------------\n");

  // The server settings decide which certificates the TLS start-up trusts; a
  // refused value, or a CA file that cannot be loaded, is told on the
  // terminal as well as in the debug log.
  tesk_server_config_apply(TESK_SERVER_CONFIG_FILE, stderr);
  check_ssl_startup();
  tesk_server_config_tell_trust(stderr);

  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  create_color_themes();
  load_embedded_images();

  // The configuration is loaded only afterwards and then applies its own font.
  create_start_up_fonts();

  load_system_config();

  read_command_line(argc, argv);
  tesk_stall_report_limit_from_environment();

  if (!tesk_server_main_startup()) {
    TESK_DEBUG(1, "Unable to start main server loop.  Exiting.\n");
    exit(1);
  }

  switch_configured_themes();

  frame = new tesk_mw("Vandrel", wxDefaultPosition, wxSize(984, 728));
  frame->size_before_first_show();
  frame->Show(true);
  SetTopWindow(frame);

  read_screen_size(frame);

  tesk_soundpack::start_updater();
  return true;
}

int tesk_app::OnExit()
{
  TESK_DEBUG(2, "--------------------------- PROGRAM EXIT --------------------------\n");
  return 0;
}

void tesk_app::WakeUpIdle()
{
  if (tesk_idle_gate_instance().wake_up(!wxPendingDelete.IsEmpty() || HasPendingEvents()))
    wxApp::WakeUpIdle();
}

bool tesk_app::ProcessIdle()
{
  tesk_idle_gate_instance().pass_ran();
  // Whatever ran since (input, menus, the other timers, other threads' events)
  // may have left work for the tick: it comes back to its full rate.
  if (frame)
    frame->pace_tick();
  return wxApp::ProcessIdle();
}
