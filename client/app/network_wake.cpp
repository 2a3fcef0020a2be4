// Wake-ups of the main loop for incoming data (see network_wake.h), through
// the GLib loop that the toolkit runs.
#include "network_wake.h"

#include "server_main.h"
#include "socket_world.h"

#include <glib-unix.h>
#include <glib.h>

#include <vector>

namespace {

struct watch {
  int fd;
  guint source;
};

std::vector<watch> watches;
tesk_network_wake_pass pass_function = nullptr;
void *pass_context = nullptr;
guint more_source = 0;  // the idle call for input left by the last pass

void forget(int fd)
{
  for (size_t i = 0; i < watches.size(); i++) {
    if (watches[i].fd == fd) {
      watches.erase(watches.begin() + (long)i);
      return;
    }
  }
}

gboolean on_readable(gint fd, GIOCondition, gpointer)
{
  if (pass_function && pass_function(pass_context))
    return G_SOURCE_CONTINUE;
  // A tick is under way, perhaps in a nested loop of its own: the descriptor
  // rests until the next sync rather than waking the loop without end.
  forget(fd);
  return G_SOURCE_REMOVE;
}

gboolean on_more(gpointer)
{
  more_source = 0;
  if (pass_function)
    pass_function(pass_context);
  return G_SOURCE_REMOVE;
}

bool listed(const int *fds, int n, int fd)
{
  for (int i = 0; i < n; i++)
    if (fds[i] == fd)
      return true;
  return false;
}

} // namespace

void tesk_network_wake_sync(tesk_network_wake_pass pass, void *context)
{
  pass_function = pass;
  pass_context = context;
  enum { most = 16 };
  int fds[most];
  int n = tesk_server_socket::read_descriptors(fds, most);
  for (size_t i = 0; i < watches.size();) {
    if (listed(fds, n, watches[i].fd)) {
      i++;
      continue;
    }
    g_source_remove(watches[i].source);
    watches.erase(watches.begin() + (long)i);
  }
  for (int i = 0; i < n; i++) {
    bool watched = false;
    for (const watch &w : watches)
      watched = watched || w.fd == fds[i];
    if (!watched)
      watches.push_back(watch{fds[i], g_unix_fd_add_full(G_PRIORITY_LOW, fds[i],
                                                         (GIOCondition)(G_IO_IN | G_IO_ERR | G_IO_HUP),
                                                         on_readable, nullptr, nullptr)});
  }
  if (tesk_server_main_input_left() && !more_source)
    more_source = g_idle_add_full(G_PRIORITY_LOW, on_more, nullptr, nullptr);
}

void tesk_network_wake_stop()
{
  for (const watch &w : watches)
    g_source_remove(w.source);
  watches.clear();
  if (more_source)
    g_source_remove(more_source);
  more_source = 0;
  pass_function = nullptr;
  pass_context = nullptr;
}

int tesk_network_wake_count() { return (int)watches.size(); }
