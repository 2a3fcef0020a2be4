// Splitting and reading the "window_create" payload.
#include "popup_payload.h"

#include <cstring>
#include <cstdlib>

#include "debug_level.h"
#include "words.h"

namespace {

// The line at *at up to its line feed, cut to limit characters; 0 when no
// line feed follows (the line counts as missing).
int take_line(const char **at, std::string *out, size_t limit)
{
  const char *start = *at;
  const char *end = strchr(start, '\n');
  if (!end)
    return 0;
  size_t n = (size_t)(end - start);
  out->assign(start, n < limit ? n : limit);
  *at = end + 1;
  return 1;
}

// A decimal word as int; 0 when it is not a number. Saturates.
int number_word(const char *text)
{
  if (!text)
    return 0;
  while (*text == ' ' || *text == '\t')
    text++;
  int value = 0;
  if (!get_int_arg(text, &value))
    return 0;
  return value;
}

} // namespace

int tesk_popup_parse(const char *text, tesk_popup_spec *out)
{
  static const char *const missing[4] = {
      "Error in tesk_popup_manager::create_window(), no name.\n",
      "Error in tesk_popup_manager::create_window(), no title.\n",
      "Error in tesk_popup_manager::create_window(), no size.\n",
      "Error in tesk_popup_manager::create_window(), no command.\n",
  };
  if (!text || !out)
    return 0;
  std::string lines[4];
  const char *at = text;
  for (int i = 0; i < 4; i++) {
    if (!take_line(&at, &lines[i], TESK_POPUP_LINE_MAX)) {
      TESK_DEBUG(2, "%s", missing[i]);
      return 0;
    }
  }
  out->name = lines[0].substr(0, TESK_POPUP_NAME_MAX);
  out->title = lines[1];
  const char *size = lines[2].c_str();
  out->columns = number_word(size);
  out->rows = number_word(next_arg(size) ? next_arg(size) : "");
  out->command = lines[3].substr(0, TESK_POPUP_COMMAND_MAX);
  out->noscroll = out->nowrap = out->menuonly = 0;
  std::string options;
  const char *end = strchr(at, '\n');
  options.assign(at, end ? (size_t)(end - at) : strlen(at));
  for (const char *w = options.c_str(); w && *w; w = next_arg(w)) {
    while (*w == ' ' || *w == '\t')
      w++;
    if (!*w)
      break;
    if (same_word(w, "noscroll"))
      out->noscroll = 1;
    else if (same_word(w, "nowrap"))
      out->nowrap = 1;
    else if (same_word(w, "menuonly"))
      out->menuonly = 1;
  }
  return 1;
}
