// The store's list of character records: adding, finding, loading, making a
// new one, and switching the current record when a character logs in.
#include "ov_config.h"

#include "config_files.h"
#include "debug_level.h"

OvConfig *OvConfig::instance()
{
  // The store is made on the first call through a function-local static, which C++ initialises
  // exactly once. Every later call returns that same object.
  static OvConfig *store = new OvConfig;
  return store;
}

OvConfig::OvConfig() {}

OvConfig::~OvConfig()
{
  // The store owns each record in list and the separate memory-only record, so it frees both here.
  for (single_config *record : list)
    delete record;
  delete memory_only;
}

single_config *OvConfig::add(const single_config &record)
{
  // Names are compared exactly. If a record with the same name is already listed, its values are
  // overwritten and that record is returned, so add never puts a second record of one name in
  // list.
  for (single_config *existing : list) {
    if (existing->name == record.name) {
      TESK_DEBUG(3, "OvConfig::add(), replacing config for %s.\n", record.name.c_str());
      copy_char_config(existing, &record);
      return existing;
    }
  }
  // The record is initialised before the copy, so it never copies into uninitialised fields.
  single_config *fresh = new single_config;
  init_char_config(fresh);
  copy_char_config(fresh, &record);
  list.push_back(fresh);
  return fresh;
}

// A null name is looked up as the empty name, so it can find the unnamed default record that
// setup_default_config adds.
single_config *OvConfig::find(const char *name)
{
  for (single_config *record : list)
    if (record->name == (name ? name : ""))
      return record;
  return nullptr;
}

// get_or_load is reached only when no listed record has the name.
single_config *OvConfig::find_or_load(const char *name)
{
  single_config *record = find(name);
  return record ? record : get_or_load(name);
}

// There are three cases. A current record without a name gets the name in place. A named current
// record is copied under the new name through add, which overwrites any listed record already
// holding that name. With no current record, a default record is added and set_name is never
// called.
single_config *OvConfig::create_new_config(const char *name, single_config *current)
{
  if (current && current->name.empty()) {
    TESK_DEBUG(3, "OvConfig::create_new_config() - attaching name '%s' to current blank config.\n", name);
    set_name(current, name);
    return current;
  }
  if (current) {
    TESK_DEBUG(3, "OvConfig::create_new_config() - making a copy of current config '%s' to create config '%s'.\n",
               current->name.c_str(), name);
    // The copy is taken on the stack so that current keeps its own name; add then copies it into
    // the list.
    single_config copy = *current;
    set_name(&copy, name);
    return add(copy);
  }
  TESK_DEBUG(1, "Error in OvConfig::create_new_config(), NULL old config?  Creating new.\n");
  single_config fresh;
  init_char_config(&fresh);
  return add(fresh);
}

// A null or empty previous name, or one that cannot be found or loaded, leaves the current record
// as a freshly initialised one added through add.
void OvConfig::setup_default_config(const char *previous)
{
  if (previous && *previous) {
    TESK_DEBUG(3, "OvConfig::setup_default_config() - trying to use previous config '%s'.\n", previous);
    single_config *record = find_or_load(previous);
    if (record) {
      current_char_cfg = record;
      return;
    }
    TESK_DEBUG(3, "OvConfig::setup_default_config() - unable to load or find previous config, using default.\n");
  } else {
    TESK_DEBUG(3, "OvConfig::setup_default_config() - no previous config specified, using default.\n");
  }
  single_config blank;
  init_char_config(&blank);
  current_char_cfg = add(blank);
}

// Used once session_adds has reached OV_CONFIG_MAX_RECORDS. All further characters share one heap
// record that is kept outside list. It starts as a copy of the current record, and later calls
// only rename it, so its values carry over from the last character that used it.
// write_system_config_xml saves only listed records, so this one never reaches a character file.
single_config *OvConfig::memory_only_record(const char *name)
{
  TESK_DEBUG(1, "OvConfig::switch_character() - %d characters this session already, '%s' is kept in memory only.\n",
             (int)OV_CONFIG_MAX_RECORDS, name);
  if (!memory_only) {
    memory_only = new single_config;
    if (current_char_cfg)
      copy_char_config(memory_only, current_char_cfg);
    else
      init_char_config(memory_only);
  }
  set_name(memory_only, name);
  return memory_only;
}

void OvConfig::switch_character(const char *name)
{
  // Names are stored with printable bytes only; the login name is looked up
  // in that same form.
  std::string stored = config_clean_text(name);
  // The character already playing: nothing to switch.
  if (current_char_cfg && !stored.empty() && current_char_cfg->name == stored)
    return;
  // The steps run in order: the list, then the memory-only record by name, then the memory-only
  // record once the limit is reached, then counting and loading, and last creating from the
  // current record.
  single_config *record = find(stored.c_str());
  if (!record && memory_only && memory_only->name == stored)
    record = memory_only;
  if (!record && session_adds >= OV_CONFIG_MAX_RECORDS)
    record = memory_only_record(stored.c_str());
  if (!record) {
    // The count rises before get_or_load, so a name that fails to load still uses up one of the
    // session's adds.
    session_adds++;
    record = get_or_load(stored.c_str());
  }
  if (!record)
    record = create_new_config(stored.c_str(), current_char_cfg);
  // The menus, panes and fonts follow the record before; the switch
  // publishes only what the new one sets otherwise (a new character copies
  // the one before and publishes nothing).
  tesk_settings_change change;
  // With no record before the switch, every option and both fonts count as changed.
  if (current_char_cfg) {
    change = differences(*current_char_cfg, *record);
  } else {
    change = every_option();
    change.add(TESK_SETTING_MAIN_FONT);
    change.add(TESK_SETTING_BUTTON_FONT);
  }
  // current_char_cfg changes before apply_font and publish run, so anything they read from it is
  // already the new record.
  current_char_cfg = record;
  if (change.has(TESK_SETTING_MAIN_FONT) || change.has(TESK_SETTING_BUTTON_FONT))
    apply_font();
  publish(change);
}

