// Log export: the render list written as an HTML page with one CSS class per
// colour and intensity, or as the plain characters. Write errors are checked.
#include "log_export.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "ansi_display_colors.h"
#include "ansi_display_state.h"
#include "bitmap_log.h"

// Bright wins over dim when both bits are set, so a bright and dim run of code 0x31 gives "bred".
// Code 0 is named white, like 0x37. The names match the selectors in class_lines.
void render_get_html_color(const tesk_render_list *node, char *out, int size)
{
  // With no buffer or no room, nothing is written.
  if (!out || size <= 0)
    return;
  const char *prefix = "";
  if (node->flags & tesk_ansi_flag_bright)
    prefix = "b";
  else if (node->flags & tesk_ansi_flag_dim)
    prefix = "d";
  const char *name;
  switch (node->code) {
    case 0:
    case 0x37: name = "white"; break;
    case 0x31: name = "red"; break;
    case 0x32: name = "green"; break;
    case 0x33: name = "yellow"; break;
    case 0x34: name = "blue"; break;
    case 0x35: name = "purple"; break;
    case 0x36: name = "cyan"; break;
    default:
      // Unknown codes are logged and get the class "bogus", for which class_lines defines no rule.
      TESK_DRAW_LOG(2, "error in render_get_html_color() - bad color '%d'?\n", node->code);
      snprintf(out, (size_t)size, "bogus");
      return;
  }
  snprintf(out, (size_t)size, "%s%s", prefix, name);
}

// There is one rule per colour and intensity (dim, normal, bright). save_html fills them in order
// from the colour table's first 21 entries, so the table must list its colours in this same order.
static const char *const class_lines[21] = {
    ".dwhite  {color:%06x}\n", ".white   {color:%06x}\n", ".bwhite  {color:%06x}\n",
    ".dred    {color:%06x}\n", ".red     {color:%06x}\n", ".bred    {color:%06x}\n",
    ".dyellow {color:%06x}\n", ".yellow  {color:%06x}\n", ".byellow {color:%06x}\n",
    ".dgreen  {color:%06x}\n", ".green   {color:%06x}\n", ".bgreen  {color:%06x}\n",
    ".dcyan   {color:%06x}\n", ".cyan    {color:%06x}\n", ".bcyan   {color:%06x}\n",
    ".dblue   {color:%06x}\n", ".blue    {color:%06x}\n", ".bblue   {color:%06x}\n",
    ".dpurple {color:%06x}\n", ".purple  {color:%06x}\n", ".bpurple {color:%06x}\n",
};

// Pushes buffered output to the file and reports whether anything failed.
static int finish(FILE *file) { return fflush(file) == 0 && !ferror(file) ? 1 : 0; }

int tesk_ansi_display_state::save_text(FILE *file)
{
  if (!file)
    return 0;
  tesk_render_list n;
  // render_node fills n for index i and returns false past the last run. Empty runs are skipped,
  // and any short write ends the save with 0.
  for (size_t i = 0; render_node(i, &n); i++)
    if (n.length > 0 && fwrite(n.text, 1, n.length, file) != n.length)
      return 0;
  // fflush pushes out what stdio still buffers, and ferror also catches an error from any earlier
  // write.
  return finish(file);
}

// Writes text with "<", ">" and "&" as entities.
static int write_escaped(FILE *file, const char *text, size_t length)
{
  // Each stretch between special characters goes out in one fwrite, followed by its entity; "a<b"
  // is written as "a", "&lt;", then "b".
  const char *p = text;
  const char *end = p + length;
  while (p < end) {
    const char *q = p;
    while (q < end && *q != '<' && *q != '>' && *q != '&')
      q++;
    if (q > p && fwrite(p, 1, (size_t)(q - p), file) != (size_t)(q - p))
      return 0;
    // Text that ends in plain characters leaves the loop here; text that ends in a special
    // character leaves when p reaches end.
    if (q == end)
      break;
    const char *entity = *q == '<' ? "&lt;" : *q == '>' ? "&gt;" : "&amp;";
    if (fputs(entity, file) < 0)
      return 0;
    p = q + 1;
  }
  return 1;
}

int tesk_ansi_display_state::save_html(FILE *file)
{
  if (!file)
    return 0;
  time_t now = time(nullptr);
  char when[64];
  // ctime_r writes the time with a trailing newline into when; if it fails, the title gets just a
  // newline.
  if (!ctime_r(&now, when))
    snprintf(when, sizeof when, "\n");
  // ok chains every write: after the first failure the && skips the remaining writes, and the
  // function returns 0 without flushing.
  int ok = fprintf(file, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n") >= 0;
  ok = ok && fprintf(file, "<html>\n<head>\n<title>Vandrel Logfile - %s</title>\n", when) >= 0;
  ok = ok && fprintf(file, "<meta http-equiv=\"Content-Type\" content=\"text/html;charset=utf-8\" >\n") >= 0;
  ok = ok && fprintf(file, "<style type=\"text/css\">\n") >= 0;
  ok = ok && fprintf(file, "body     {background-color:#000000}\n") >= 0;
  const tesk_ansi_color_table *table = tesk_ansi_default_color_table();
  for (int i = 0; ok && i < 21; i++)
    ok = fprintf(file, class_lines[i], table->colors[i]) >= 0;
  ok = ok && fprintf(file, "</style>\n") >= 0;
  ok = ok && fprintf(file, "</head>\n") >= 0;
  ok = ok && fprintf(file, "<body><pre><tt>\n") >= 0;
  char css[32];
  tesk_render_list n;
  for (size_t i = 0; ok && render_node(i, &n); i++) {
    // css holds 32 bytes, more than any class name built here needs.
    render_get_html_color(&n, css, sizeof css);
    // Each run becomes its own span, even when neighbouring runs share a class.
    ok = fprintf(file, "<span class=\"%s\">", css) >= 0 && write_escaped(file, n.text, n.length) &&
         fputs("</span>", file) >= 0;
  }
  ok = ok && fprintf(file, "\n</tt></pre></body>\n</html>\n") >= 0;
  return ok ? finish(file) : 0;
}

int tesk_ansi_save_log_file(tesk_ansi_display_state *display, const char *path, int html)
{
  if (!display || !path)
    return 0;
  // Binary mode writes the bytes unchanged, and an existing file is truncated.
  FILE *file = fopen(path, "wb");
  if (!file)
    return 0;
  int ok = html ? display->save_html(file) : display->save_text(file);
  // fclose can report a failed final flush, so its result also decides ok; the file is closed even
  // when writing failed.
  if (fclose(file) != 0)
    ok = 0;
  return ok;
}
