// The panes' settings edits over the configuration store.
#include "settings_edit.h"

#include "ov_config.h"

// Each edit goes straight to the configuration store's single instance. Nothing is kept or checked
// here.
void tesk_store_settings_edit::set_automap_display(int value) { OvConfig::instance()->set_automap_display(value); }
void tesk_store_settings_edit::set_automap_docked(int value) { OvConfig::instance()->set_automap_docked(value); }
void tesk_store_settings_edit::set_automap_size(int value) { OvConfig::instance()->set_automap_size(value); }

// The whole geometry is handed over, name included, so the store can find the entry to replace.
void tesk_store_settings_edit::set_popup_geometry(const single_popup_window &geometry)
{
  OvConfig::instance()->set_popup_geometry(geometry);
}

void tesk_store_settings_edit::audio_unavailable_this_run() { OvConfig::instance()->audio_unavailable_this_run(); }
