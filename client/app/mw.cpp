// The main window.
#include "mw.h"

tesk_mw::tesk_mw(const wxString &title, const wxPoint &position, const wxSize &size)
    : tesk_frame(nullptr, -1, title, position, size)
{
}

tesk_mw::~tesk_mw() {}
