// A nested trace of window sizes on standard output, for layout debugging.
#pragma once

class wxWindow;
class wxSizeEvent;

// A start (is_end 0) prints "<label> - start W, H" indented by the depth and
// indents what follows by three; an end un-indents first.
void resize_debug_function(const char *label, int is_end, int width, int height);
void resize_debug_window(const char *label, int is_end, wxWindow *window);
void resize_debug_event(const char *label, int is_end, const wxSizeEvent &event);
// The current indentation depth.
int resize_debug_depth();
