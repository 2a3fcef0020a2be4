// Saving an ANSI display's render list as an HTML page or as plain text.
// The writers themselves are members of the display (save_html, save_text);
// this adds the class name of a run and the whole save to a named file.
#pragma once

class tesk_ansi_display_state;
struct tesk_render_list;

// CSS class of a run: "b" (bright) or "d" (dim) prefix and the colour name;
// "bogus" for an unknown colour code. Written into out (at least 16 bytes).
void render_get_html_color(const tesk_render_list *node, char *out, int size);

// Opens path for writing ("wb"), writes the log (html or plain), closes it.
// 1 when the file was written and closed without error, else 0.
int tesk_ansi_save_log_file(tesk_ansi_display_state *display, const char *path, int html);
