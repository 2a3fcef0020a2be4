// tesk_app: the application object. OnInit runs the client's start-up in
// order (configuration directory, debug log, server settings, TLS, images,
// fonts, command line, main-loop pre-start, themes, main window, screen
// size) and keeps the main window; OnExit marks the end of the run in the log.
#pragma once

#include <wx/app.h>
#include <wx/weakref.h>

#include "mw.h"

class tesk_app : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
  // The idle pass after a tick is let through the gate (idle_gate.h).
  void WakeUpIdle() override;
  bool ProcessIdle() override;

 private:
  // The main window, whose tick each idle pass paces; null once it is gone.
  wxWeakRef<tesk_mw> frame;
};

// Starts TLS; on failure logs "Boot failed, SSL startup is broken." at level 1
// and returns 0, else 1.
int check_ssl_startup();

// The main, button and large button fonts the client starts with, before its
// configuration applies its own.
void create_start_up_fonts();
