// tesk_app: the application object. OnInit runs the client's start-up in
// order (configuration directory, debug log, server settings, TLS, images,
// fonts, command line, main-loop pre-start, themes, main window, screen
// size); OnExit marks the end of the run in the log.
#pragma once

#include <wx/app.h>

class tesk_app : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;
  // The idle pass after a tick is let through the gate (idle_gate.h).
  void WakeUpIdle() override;
  bool ProcessIdle() override;
};

// Starts TLS; on failure logs "Boot failed, SSL startup is broken." at level 1
// and returns 0, else 1.
int check_ssl_startup();

// The main, button and large button fonts the client starts with, before its
// configuration applies its own.
void create_start_up_fonts();
