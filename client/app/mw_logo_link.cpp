// The frame's end of the logo's link: opening the game's web site and
// saying so in the main display.
#include "mw.h"

#include <string>

#include "net_settings.h"

void tesk_mw::open_logo_link()
{
  std::string url = std::string("http://") + tesk_net_settings_get().web_host + "/?ov";
  if (!launch_browser(url.c_str()))
    return;
  main_text->begin_message();
  main_text->print("\n");
  main_text->print("\nOpening the main Vandrel web page in your browser...");
  main_text->print("\n");
  main_text->refresh();
}
