// Shared by the tests that run the real client binary under X: where the
// binary is, Xlib loaded at run time, finding the client's main window and
// asking it to close as a window manager would.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <sys/types.h>

namespace app_process {

// The build directory that holds the client binary.
inline std::string binary_dir()
{
  const char *dir = getenv("VANDREL_BINARY_DIR");
  return dir ? dir : ".";
}

// Xlib, loaded at run time: the tests do not link the X library themselves.
struct xlib {
  void *handle = nullptr;
  Display *(*open_display)(const char *) = nullptr;
  int (*close_display)(Display *) = nullptr;
  Atom (*intern_atom)(Display *, const char *, Bool) = nullptr;
  Status (*send_event)(Display *, Window, Bool, long, XEvent *) = nullptr;
  int (*flush)(Display *) = nullptr;
  Status (*query_tree)(Display *, Window, Window *, Window *, Window **, unsigned int *) = nullptr;
  Status (*fetch_name)(Display *, Window, char **) = nullptr;
  Status (*get_attributes)(Display *, Window, XWindowAttributes *) = nullptr;
  int (*free)(void *) = nullptr;
  int (*get_property)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *, unsigned long *,
                      unsigned long *, unsigned char **) = nullptr;

  bool load()
  {
    handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
      return false;
    open_display = (decltype(open_display))dlsym(handle, "XOpenDisplay");
    close_display = (decltype(close_display))dlsym(handle, "XCloseDisplay");
    intern_atom = (decltype(intern_atom))dlsym(handle, "XInternAtom");
    send_event = (decltype(send_event))dlsym(handle, "XSendEvent");
    flush = (decltype(flush))dlsym(handle, "XFlush");
    query_tree = (decltype(query_tree))dlsym(handle, "XQueryTree");
    fetch_name = (decltype(fetch_name))dlsym(handle, "XFetchName");
    get_attributes = (decltype(get_attributes))dlsym(handle, "XGetWindowAttributes");
    free = (decltype(free))dlsym(handle, "XFree");
    get_property = (decltype(get_property))dlsym(handle, "XGetWindowProperty");
    return open_display && close_display && intern_atom && send_event && flush && query_tree && fetch_name &&
           get_attributes && free && get_property;
  }
};

// Whether window w belongs to process pid and its title passes titled.
template <class Titled>
inline bool window_matches(xlib &x, Display *d, Window w, pid_t pid, Titled titled)
{
  char *name = nullptr;
  if (!x.fetch_name(d, w, &name) || !name)
    return false;
  bool wanted = titled(name);
  x.free(name);
  if (!wanted)
    return false;
  Atom pid_atom = x.intern_atom(d, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char *data = nullptr;
  bool found = x.get_property(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
                   Success &&
               data && count == 1 && (pid_t)(*(unsigned long *)data) == pid;
  if (data)
    x.free(data);
  return found;
}

// The top-level window of process pid whose title passes titled, or 0.
template <class Titled>
inline Window find_window(xlib &x, Display *d, pid_t pid, Titled titled)
{
  Window root, parent, *kids = nullptr;
  unsigned int n = 0;
  if (!x.query_tree(d, DefaultRootWindow(d), &root, &parent, &kids, &n))
    return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; i++)
    if (window_matches(x, d, kids[i], pid, titled))
      found = kids[i];
  if (kids)
    x.free(kids);
  return found;
}

// Up to count 32-bit values (cardinals, windows) of property name on window
// w; how many were read.
inline int property_values(xlib &x, Display *d, Window w, const char *name, unsigned long *values, int count)
{
  Atom type;
  int format;
  unsigned long n = 0, after;
  unsigned char *data = nullptr;
  int read = 0;
  if (x.get_property(d, w, x.intern_atom(d, name, False), 0, count, False, AnyPropertyType, &type, &format, &n, &after,
                     &data) == Success &&
      data && format == 32)
    for (; read < count && (unsigned long)read < n; read++)
      values[read] = ((unsigned long *)data)[read];
  if (data)
    x.free(data);
  return read;
}

// Under a window manager, which puts the client's windows in frames of its
// own: the window of process pid in its client list whose title passes
// titled, or 0.
template <class Titled>
inline Window find_managed_window(xlib &x, Display *d, pid_t pid, Titled titled)
{
  unsigned long clients[64];
  int n = property_values(x, d, DefaultRootWindow(d), "_NET_CLIENT_LIST", clients, 64);
  for (int i = 0; i < n; i++)
    if (window_matches(x, d, (Window)clients[i], pid, titled))
      return (Window)clients[i];
  return 0;
}

// The top-level window of process pid titled "Vandrel" (or, with
// player_title, also "Vandrel - Player NAME" as after the server's login
// tag), or 0.
inline Window find_main_window(xlib &x, Display *d, pid_t pid, bool player_title = false)
{
  return find_window(x, d, pid, [&](const char *name) {
    return strcmp(name, "Vandrel") == 0 || (player_title && strncmp(name, "Vandrel - ", 10) == 0);
  });
}

// Whether w is mapped and all its ancestors are: shown on the display.
inline bool is_viewable(xlib &x, Display *d, Window w)
{
  XWindowAttributes a;
  return w && x.get_attributes(d, w, &a) && a.map_state == IsViewable;
}

// Asks window w to close, as a window manager would.
inline void send_close_request(xlib &x, Display *d, Window w)
{
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = x.intern_atom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)x.intern_atom(d, "WM_DELETE_WINDOW", False);
  ev.xclient.data.l[1] = CurrentTime;
  x.send_event(d, w, False, NoEventMask, &ev);
  x.flush(d);
}

}  // namespace app_process
