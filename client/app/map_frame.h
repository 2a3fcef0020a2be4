// The floating home of the automap panel: a small tool frame titled
// "Vandrel Map" that the pane layout fills with the panel. Its close box turns
// the automap option off (which hides it); it is never destroyed by it.
#pragma once

#include "tesk_frame.h"

struct tesk_automap_host;

class tesk_map_frame : public tesk_frame {
 public:
  tesk_map_frame(wxWindow *parent, wxWindowID id, const wxString &title, tesk_automap_host *host);

  void OnClose(wxCloseEvent &event);

  tesk_automap_host *host;  // cleared by the main window before it goes

 private:
  wxDECLARE_EVENT_TABLE();
};
