// The process-wide animation list: custom-drawn windows with a running effect,
// advanced once per main-window tick. Windows may join, leave or be destroyed
// while the list is being walked.
#include "embedded_window.h"

namespace {

tesk_embedded_window *animation_head = nullptr;
// During animate_all: the window after the one being called, and that window.
tesk_embedded_window *walk_next = nullptr;
tesk_embedded_window *walk_current = nullptr;

bool in_animation_list(const tesk_embedded_window *window)
{
  for (tesk_embedded_window *w = animation_head; w; w = w->next)
    if (w == window)
      return true;
  return false;
}

void unlink(tesk_embedded_window *window)
{
  tesk_embedded_window **link = &animation_head;
  while (*link && *link != window)
    link = &(*link)->next;
  if (*link)
    *link = window->next;
  if (walk_next == window)
    walk_next = window->next;
  if (walk_current == window)
    walk_current = nullptr;
  window->next = nullptr;
}

}  // namespace

void tesk_embedded_window::add_to_animation_list()
{
  if (in_animation_list(this))
    return;
  next = animation_head;
  animation_head = this;
}

void tesk_embedded_window::remove_from_animation_list()
{
  if (in_animation_list(this))
    unlink(this);
  else if (walk_current == this)
    walk_current = nullptr;
}

void tesk_embedded_window::animate_all(int elapsed_ms)
{
  tesk_embedded_window *w = animation_head;
  while (w) {
    walk_next = w->next;
    walk_current = w;
    bool keep = w->animation_callback(elapsed_ms);
    // The callback may have left the list, or destroyed its window.
    if (!keep && walk_current == w)
      unlink(w);
    w = walk_next;
  }
  walk_next = nullptr;
  walk_current = nullptr;
}

bool tesk_embedded_window::animations_running()
{
  for (tesk_embedded_window *w = animation_head; w; w = w->next)
    if (w->animating())
      return true;
  return false;
}
