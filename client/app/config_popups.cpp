// Saved popup window geometry of the current record, looked up and stored by
// window name (cut to 99 characters in both directions).
#include "ov_config.h"

#include "debug_level.h"
#include "words.h"

#include <cstring>

namespace {

// The name as a node stores it: printable bytes, at most 99 characters.
// Only the first limit bytes of name are looked at.
void node_name(char (&out)[100], const char *name, size_t limit)
{
  std::string text = name ? std::string(name, strnlen(name, limit)) : std::string();
  copy_cut(out, sizeof out, config_clean_text(text.c_str()).c_str());
}

}  // namespace

single_popup_window OvConfig::get_popup_geometry(const char *window_name)
{
  single_popup_window result;
  init_popup_geometry(&result);
  node_name(result.name, window_name, sizeof result.name);
  if (!current_char_cfg)
    return result;
  for (const single_popup_window &node : current_char_cfg->popups) {
    if (!strcmp(node.name, result.name)) {
      result = node;
      break;
    }
  }
  return result;
}

void OvConfig::set_popup_geometry(const single_popup_window &geometry)
{
  if (!current_char_cfg)
    return;
  single_popup_window fresh = geometry;
  node_name(fresh.name, geometry.name, sizeof geometry.name);
  for (single_popup_window &node : current_char_cfg->popups) {
    if (!strcmp(node.name, fresh.name)) {
      node = fresh;
      return;
    }
  }
  std::vector<single_popup_window> &popups = current_char_cfg->popups;
  if (popups.size() >= OV_CONFIG_MAX_POPUP_GEOMETRIES) {
    TESK_DEBUG(1, "OvConfig::set_popup_geometry() - %d popup places kept, the oldest ('%s') makes room.\n",
               (int)OV_CONFIG_MAX_POPUP_GEOMETRIES, popups.back().name);
    popups.resize(OV_CONFIG_MAX_POPUP_GEOMETRIES - 1);
  }
  popups.insert(popups.begin(), fresh);
}
