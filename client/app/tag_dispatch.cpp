// The main window's side of the tagged-data dispatcher: process_tagged_data
// walks the table and runs the handler of the entry; the handlers whose
// state lives in the main window (login, dirs, event, the vital values,
// divert and append) are here. Entries whose pane the client does not have
// yet log that at debug level 2.
#include "tag_dispatch.h"

#include "client_debug_log.h"
#include "input_window.h"
#include "main_display.h"
#include "mw.h"
#include "process_values.h"
#include "stream_options.h"
#include "words.h"

#include <sys/time.h>

#include <string>

// Written only when a dirs tag carries a usable exits word; a missing or one-character word leaves
// the last value in place.
int tesk_mw_exits = -1;

// A function-local static, so the constructor's reset runs on the first call, before any handler
// stores into it.
tesk_tag_values &tesk_mw_tag_values()
{
  static tesk_tag_values values;
  return values;
}

namespace {

void no_handler_yet(const char *name)
{
  TESK_DEBUG(2, "tesk_mw::process_tagged_data() - no handler yet for tag '%s'.\n", name);
}

// Seconds and microseconds combined into one count: 5 s and 250000 µs give 5250000. Only
// differences of two readings are used, which tesk_ping_elapsed_ms turns into milliseconds.
long long clock_microseconds()
{
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return (long long)tv.tv_sec * 1000000LL + tv.tv_usec;
}

// The display of the popup window with this name. The client has no popup
// windows yet, so there is none.
tesk_ansi_display *find_popup_display(const char *) { return nullptr; }

// A divert or append named no popup: text goes back to the main display,
// which says so.
void no_popup_by_that_name(tesk_mw *mw)
{
  // The target is set before the null check, so a failed divert never leaves a popup as the
  // target, even without a main display.
  mw->current_text_target = mw->main_display;
  if (!mw->main_display)
    return;
  // Colours are reset first so the message does not take on colours that earlier game text left
  // set.
  mw->main_display->reset_colors();
  mw->print("\n");
  mw->print("Sorry, no popup window by that name has been defined.\n");
  mw->print("\n");
  mw->main_display->refresh();
}

} // namespace

// A null name is ignored and null data becomes "", so every handler can read data as a C string;
// length is not used because the handlers read data up to its terminator.
void tesk_mw::process_tagged_data(const char *name, const char *data, int length)
{
  if (!name)
    return;
  if (!data)
    data = "";
  (void)length;
  // A name that tesk_tag_lookup does not know falls to the default branch and its warning.
  int id = tesk_tag_lookup(name);
  switch (id) {
  case TESK_TAG_LOGIN: {
    tesk_fixed_string who;
    // The title only changes when the body names someone; the rest of the login steps run even for
    // an empty body.
    if (tesk_tag_login_name(data, &who)) {
      std::string title = std::string("Vandrel - Player ") + who.text();
      SetTitle(wxString(title.c_str(), wxConvISO8859_1));
      no_handler_yet("login (character switch)");
    }
    login_state = TESK_LOGIN_PLAYING;
    input_history_bank(2);
    if (input_window)
      input_window->line_edit->select_history_bank(2);
    show_automap();
    set_fkeys_active(1);
    if (input_window)
      input_window->line_edit->end_hidden_input();
    layout_panes();
    Refresh();
    status_dirty = 1;
    break;
  }
  case TESK_TAG_DIRS: {
    int onoff = -1, exits = 0;
    // A bad first word only warns. The exits are stored only for a result of 1, so no exits word
    // (0) or a one-character word (-1) keeps the previous tesk_mw_exits.
    int word = tesk_tag_parse_dirs(data, &onoff, &exits);
    if (onoff < 0 || word < 0)
      TESK_DEBUG(2, "Warning in tesk_mw::process_tagged_data(), bad dirs string '%s'.\n", data);
    if (word > 0)
      tesk_mw_exits = exits;
    no_handler_yet(name);
    break;
  }
  case TESK_TAG_NCOMBAT:
    no_handler_yet(name);
    // Leaving combat clears the enemy: empty data stores health -1 and the name "(no enemy)".
    tag_enemyhp("");
    break;
  case TESK_TAG_ENEMYHP:
    tag_enemyhp(data);
    break;
  case TESK_TAG_GROUP:
    tag_group(data);
    break;
  case TESK_TAG_XPP:
    tag_xpp(data);
    break;
  case TESK_TAG_HP:
    tag_hp(data);
    break;
  case TESK_TAG_EVENT:
    switch (tesk_tag_event_kind(data)) {
    case TESK_EVENT_COLORFLASH:
      if (tesk_stream_options_current().colorflash_enable)
        no_handler_yet("event colorflash");
      break;
    case TESK_EVENT_PONG: {
      // The result is -1 while ping_sent_time is 0, so an answer with no ping outstanding is
      // ignored. Clearing ping_sent_time afterwards means a repeated answer to the same ping is
      // ignored too.
      long long ms = tesk_ping_elapsed_ms(ping_sent_time, clock_microseconds());
      if (ms < 0) {
        TESK_DEBUG(2, "tesk_mw::process_tagged_data() - ping answer without a ping, ignored.\n");
        break;
      }
      ping_sent_time = 0;
      // The time is clamped to the int range before it is stored.
      tesk_mw_tag_values().last_ping_ms = ms > 2147483647LL ? 2147483647 : (int)ms;
      no_handler_yet("event ovpong (status bar)");
      break;
    }
    case TESK_EVENT_NEWCREATE:
      login_state = TESK_LOGIN_CREATING;
      break;
    case TESK_EVENT_LOGOFF:
      login_state = TESK_LOGIN_LOGGING_OFF;
      break;
    // Event words that tesk_tag_event_kind does not match, including a known word followed by more
    // text, end up here.
    default:
      TESK_DEBUG(2, "Warning in tesk_mw::process_tagged_data(), got unhandled event '%s'.\n", data);
      break;
    }
    break;
  case TESK_TAG_SOUND:
    if (tesk_stream_options_current().system_audio)
      no_handler_yet(name);
    break;
  case TESK_TAG_APPEND:
    tag_append(data);
    break;
  case TESK_TAG_UNAPPEND:
    tag_unappend();
    break;
  case TESK_TAG_CHDIV:
    tag_chdiv(data);
    break;
  case TESK_TAG_CHUDIV:
    tag_chudiv();
    break;
  case TESK_TAG_DIVERT:
    tag_divert(data);
    break;
  case TESK_TAG_UNDIVERT:
    tag_undivert();
    break;
  case TESK_TAG_MAP:
  // These tags are known to the table but have no handler; names outside the table reach the
  // default warning instead.
  case TESK_TAG_WALKFAIL:
  case TESK_TAG_AREANAME:
  case TESK_TAG_COMBAT:
  case TESK_TAG_UUID:
  case TESK_TAG_BCLEAR:
  case TESK_TAG_WINDOW_CREATE:
  case TESK_TAG_CONFIG:
  case TESK_TAG_SKYSTATE:
  case TESK_TAG_ICONS:
  case TESK_TAG_FKEY_BUTTON:
  case TESK_TAG_HINT_BUTTON:
    no_handler_yet(name);
    break;
  default:
    TESK_DEBUG(2, "Warning in tesk_mw::process_tagged_data(), no handler for tag '%s'.\n", name);
    break;
  }
}

void tesk_mw::tag_hp(const char *data)
{
  int changed = 0;
  // The vital bars redraw from these values once they exist.
  tesk_tag_store_hp(&tesk_mw_tag_values(), data, &changed);
}

void tesk_mw::tag_xpp(const char *data) { tesk_tag_store_xpp(&tesk_mw_tag_values(), data); }

void tesk_mw::tag_enemyhp(const char *data)
{
  int redraw = 0;
  tesk_tag_store_enemyhp(&tesk_mw_tag_values(), data, &redraw);
}

void tesk_mw::tag_group(const char *) { no_handler_yet("group"); }

void tesk_mw::tag_chdiv(const char *)
{
  no_handler_yet("chdiv");
  // The flag is set even though the channel name in the data is not used.
  channel_divert = 1;
}

void tesk_mw::tag_chudiv()
{
  no_handler_yet("chudiv");
  channel_divert = 0;
}

void tesk_mw::tag_divert(const char *name)
{
  // find_popup_display always returns null, so divert and append both end in
  // no_popup_by_that_name.
  tesk_ansi_display *found = find_popup_display(name);
  if (found) {
    current_text_target = found;
    // A divert replaces the popup's content and holds drawing until tag_undivert resumes it.
    found->suspend_updates();
    found->clear();
    return;
  }
  no_popup_by_that_name(this);
}

void tesk_mw::tag_append(const char *name)
{
  tesk_ansi_display *found = find_popup_display(name);
  if (found) {
    // An append keeps the popup's content and drawing as they are.
    current_text_target = found;
    return;
  }
  no_popup_by_that_name(this);
}

void tesk_mw::tag_undivert()
{
  if (current_text_target) {
    current_text_target->refresh();
    // The position is read before updates resume and put back afterwards, so the view is where it
    // was when the divert ended.
    int position = current_text_target->scrollbar_position();
    current_text_target->resume_updates();
    current_text_target->restore_scroll_position(position);
  }
  current_text_target = main_display;
}

void tesk_mw::tag_unappend()
{
  if (current_text_target) {
    current_text_target->refresh();
    // Unlike an undivert, an unappend moves the view to the end of the new text.
    current_text_target->scroll_to_end();
  }
  current_text_target = main_display;
}

// Points the target back at the main display, so no destroyed popup is left as the target.
void tesk_mw::text_target_popups_destroyed() { current_text_target = main_display; }
