// The "//" command table (see mw_control_table.h). Each handler is the whole
// of its command, or one call into the pane or wing that does it.
#include "mw_control_table.h"

#include "help_texts.h"
#include "panes.h"
#include "text_routing.h"
#include "words.h"

#include <string>

namespace {

using text = const char *;

// Both the typed line and its second word are ignored. The pane is emptied, then refreshed so the
// empty display shows at once.
void clear_main(tesk_context &c, text, text)
{
  c.panes.main.clear();
  c.panes.main.refresh();
}

// Only the channel panes are emptied, but the refresh goes to the main pane.
void clear_channels(tesk_context &c, text, text)
{
  c.panes.channels.remove_all();
  c.panes.main.refresh();
}

// The debug commands' replies go to the main display.
class display_printer : public tesk_reply_printer {
 public:
  // Holds a reference to the display, not a copy. Each instance here lives on the stack for a
  // single call, so the display always outlives it.
  explicit display_printer(tesk_client_messages &d) : display(d) {}
  void print(const char *text) override { display.print(text); }

 private:
  tesk_client_messages &display;
};

// Resets the colours and adds a blank line, then prints the listing through a printer over the
// main pane. The pane is refreshed once, after the whole listing is written.
void control_commands(tesk_context &c, text, text)
{
  main_display_pane &main = c.panes.main;
  main.reset_colors();
  main.print("\n");
  display_printer out(main);
  tesk_print_control_commands(out);
  main.refresh();
}

// rest may be null when no level follows the word. It goes unchanged to tesk_set_debug_level,
// whose reply lands in the main display in the default colours.
void debug_level(tesk_context &c, text, text rest) { tesk_reply_in_main(c, tesk_set_debug_level, rest); }

void debug_filename(tesk_context &c, text, text rest)
{
  // The lambda captures nothing, so it converts to the plain function pointer tesk_reply_in_main
  // takes. It only adapts the call to tesk_set_debug_filename.
  tesk_reply_in_main(c, [](text name, tesk_reply_printer &out) { tesk_set_debug_filename(name, out); }, rest);
}

// The listing comes back from the input pane as a std::string temporary. Its c_str() stays valid
// until the end of that print statement.
void history(tesk_context &c, text, text)
{
  main_display_pane &main = c.panes.main;
  main.begin_message();
  main.print("\nRecent Command History:");
  main.print(c.panes.input.history_listing().c_str());
  main.print("\n");
  main.refresh();
}

// With no second word, only the newline is printed, so "//echo" alone shows a blank line.
void echo(tesk_context &c, text, text rest)
{
  main_display_pane &main = c.panes.main;
  main.print("\n");
  if (rest)
    main.print(rest);
  main.refresh();
}

void debug_fill(tesk_context &c, text, text)
{
  c.panes.main.debug_fill();
  c.panes.main.refresh();
}

// The rest of the line as a tag's body, as if the server had sent it.
void icons(tesk_context &c, text, text rest)
{
  // rest is passed on unchanged, null included, as the tag body, with the same last argument as
  // the other test commands.
  c.wings.stream.process_tagged_data("icons", rest, 1);
  c.panes.main.refresh();
}

void sound_test(tesk_context &c, text, text rest)
{
  c.wings.stream.process_tagged_data("sound", rest, 1);
  c.panes.main.refresh();
}

// With colours: an "event" tag of the line without its "//"; without: how
// to write one.
void color_flash(tesk_context &c, text line, text rest)
{
  // line + 2 skips the leading "//", which every line reaching here has, because this row takes
  // only the exact word. For example, "//colorflash ff0000 ffff00 40" becomes the body "colorflash
  // ff0000 ffff00 40".
  if (rest) {
    c.wings.stream.process_tagged_data("event", line + 2, 1);
    c.panes.main.refresh();
    return;
  }
  // Reached for "//colorflash" alone; only the syntax text is printed and nothing goes to the
  // stream.
  main_display_pane &main = c.panes.main;
  main.reset_colors();
  main.print("\n");
  main.print("\nSyntax");
  main.print("\n//colorflash <startcolor> <endcolor> <duration> [<color> <duration>] ...");
  main.print("\n");
  main.print("\nFor example:");
  main.print("\n//colorflash ff0000 ffff00 40 00ff00 40 00ffff 40 0000ff 40 000000 40");
  main.print("\n");
  main.refresh();
}

// Shuts down straight away, without the confirmation dialog that verify_program_exit may raise.
void quit(tesk_context &c, text, text) { c.session.system_shutdown_handler(); }
// Both rows that run this are TESK_RUN_PLAYING, so lookup reaches it only while playing.
void ping(tesk_context &c, text, text) { c.session.send_ping(); }

} // namespace

// Resets the colours first, so a reply never inherits the colours of earlier text. The printer
// exists only for the reply call, and the pane is refreshed once at the end. argument may be null.
void tesk_reply_in_main(tesk_context &c, void (*reply)(const char *, tesk_reply_printer &), const char *argument)
{
  main_display_pane &main = c.panes.main;
  main.reset_colors();
  display_printer out(main);
  reply(argument, out);
  main.refresh();
}

// In the order a line is tried, which is the listing's order too. Only "//h"
// is taken by two rows ("//help" and "//history"); it runs "//help".
const tesk_control_row tesk_control_table[] = {
    {"//commands", 3, TESK_RUN_ANY, control_commands,
     "//commands               - this help screen"},
    {"//help", 3, TESK_RUN_ANY, [](tesk_context &c, text, text) { c.wings.help.keyboard_help(); },
     "//help                   - show keyboard shortcuts"},
    {"//version", 3, TESK_RUN_ANY, [](tesk_context &c, text, text) { c.wings.help.version(); },
     "//version                - show client/server versions"},
    {"//break", 3, TESK_RUN_ANY, [](tesk_context &c, text, text) { c.session.send_break(); },
     "//break                  - send TTY *break*"},
    {"//history", 3, TESK_RUN_ANY, history,
     "//history                - show recent client history"},
    {"ovping", 0, TESK_RUN_PLAYING, ping, nullptr},
    {"//ping", 3, TESK_RUN_PLAYING, ping, "//ping                   - check/update ping time"},
    {"//debuglevel", 5, TESK_RUN_ANY, debug_level,
     "//debug                  - display/change debug level"},
    {"//debugfilename", 8, TESK_RUN_ANY, debug_filename,
     "//debugfile              - change name of debug file"},
    {"//debugfill", 0, TESK_RUN_ANY, debug_fill, nullptr},
    {"//cclear", 4, TESK_RUN_ANY, clear_channels, "//cclear                 - quick clear of channel windows"},
    {"//chanclear", 4, TESK_RUN_ANY, clear_channels, nullptr},
    {"//clear", 4, TESK_RUN_ANY, clear_main, "//clear                  - quick clear of all backscroll"},
    {"//quit", 6, TESK_RUN_ANY, quit, "//quit                   - quick program exit"},
    {"//exit", 6, TESK_RUN_ANY, quit, nullptr},
    {"//disconnect", 6, TESK_RUN_ANY, [](tesk_context &c, text, text) { c.session.disconnect("Disconnecting."); },
     "//disconnect             - quick disconnect"},
    {"//echo", 3, TESK_RUN_ANY, echo, nullptr},
    {"//icons", 0, TESK_RUN_ANY, icons, nullptr},
    {"//soundtest", 0, TESK_RUN_ANY, sound_test, nullptr},
    {"//colorflash", 0, TESK_RUN_ANY, color_flash, nullptr},
};
// Derived from the array's size, so it follows any row added or removed.
const int tesk_control_table_size = (int)(sizeof tesk_control_table / sizeof tesk_control_table[0]);

// A null line matches nothing.
const tesk_control_row *tesk_control_lookup(const char *line, int login_state)
{
  if (!line)
    return nullptr;
  // The first match wins, so row order settles shared abbreviations. For example, "//cl" fails
  // "//commands", "//cclear" and "//chanclear", and is taken by "//clear" (at least 4 characters).
  for (const tesk_control_row &row : tesk_control_table) {
    // At other login states "ovping" and "//ping" are passed over. No later row takes those words,
    // so the line is not a command.
    if (row.when == TESK_RUN_PLAYING && login_state != TESK_LOGIN_PLAYING)
      continue;
    if (row.min ? is_abbrev_min(line, row.word, row.min) : same_word(line, row.word))
      return &row;
  }
  return nullptr;
}

// Rows with a null help, such as "//exit" and "//chanclear", are left out. The offline table
// follows under its own header.
void tesk_print_control_commands(tesk_reply_printer &out)
{
  out.print("\nOrvex Control Commands -------------------------------");
  for (const tesk_control_row &row : tesk_control_table)
    if (row.help)
      out.print(("\n" + std::string(row.help)).c_str());
  out.print("\n");
  out.print("\nCommands Used While Disconnected -----------------------");
  for (int i = 0; i < tesk_offline_table_size; i++)
    if (tesk_offline_table[i].help)
      out.print(("\n" + std::string(tesk_offline_table[i].help)).c_str());
  out.print("\n");
}
