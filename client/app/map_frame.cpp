// The map frame: style, background and the close box.
#include "map_frame.h"

#include "automap_host.h"

wxBEGIN_EVENT_TABLE(tesk_map_frame, tesk_frame)
  EVT_CLOSE(tesk_map_frame::OnClose)
wxEND_EVENT_TABLE()

tesk_map_frame::tesk_map_frame(wxWindow *parent, wxWindowID id, const wxString &title, tesk_automap_host *owner)
    : tesk_frame(parent, id, title, wxDefaultPosition, wxDefaultSize,
                 wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW |
                     wxFRAME_FLOAT_ON_PARENT | wxCLIP_CHILDREN),
      host(owner)
{
  SetBackgroundColour(*wxBLACK);
}

void tesk_map_frame::OnClose(wxCloseEvent &event)
{
  // Closing when the program ends cannot be refused; the parent destroys the frame then.
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  event.Veto();
  if (host)
    host->set_automap_display(0);
  else
    Hide();
}
