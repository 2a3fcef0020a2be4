// tesk_mw: the client's main window.
#pragma once

#include "tesk_frame.h"

class tesk_mw : public tesk_frame {
 public:
  tesk_mw(const wxString &title, const wxPoint &position, const wxSize &size);
  ~tesk_mw() override;
};
