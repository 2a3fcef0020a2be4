// The toolkit's side of the input line's text box (see line_edit_native.h).
// The toolkit's calls are looked up at run time: its headers are not needed
// for these few, all of which take and give plain pointers and ints.
#include "line_edit_native.h"

#include <dlfcn.h>

namespace {

// Function pointers for the toolkit's calls, looked up by name in the already loaded process. ok
// is true only when every one was found. Every user checks ok, or holds a view that attach sets
// only after checking it, before calling through them.
struct toolkit_calls {
  void *(*text_view_buffer)(void *);
  void *(*widget_clipboard)(void *, void *);
  void *(*atom_intern)(const char *, int);
  void (*add_selection_clipboard)(void *, void *);
  void (*remove_selection_clipboard)(void *, void *);
  int (*realized)(void *);
  unsigned long (*connect)(void *, const char *, void *, void *, void *, int);
  void (*disconnect)(void *, unsigned long);
  void *(*vertical_bar)(void *);
  void (*preferred_height)(void *, int *, int *);
  void (*get_policy)(void *, int *, int *);
  void (*set_policy)(void *, int, int);
  bool ok;
};

const toolkit_calls &calls()
{
  // Filled once, on the first call, by a function-local static initializer; later calls return the
  // same table.
  static toolkit_calls c = [] {
    toolkit_calls t;
#ifdef __WXGTK__
    t.text_view_buffer = (void *(*)(void *))dlsym(RTLD_DEFAULT, "gtk_text_view_get_buffer");
    t.widget_clipboard = (void *(*)(void *, void *))dlsym(RTLD_DEFAULT, "gtk_widget_get_clipboard");
    t.atom_intern = (void *(*)(const char *, int))dlsym(RTLD_DEFAULT, "gdk_atom_intern");
    t.add_selection_clipboard = (void (*)(void *, void *))dlsym(RTLD_DEFAULT, "gtk_text_buffer_add_selection_clipboard");
    t.remove_selection_clipboard =
        (void (*)(void *, void *))dlsym(RTLD_DEFAULT, "gtk_text_buffer_remove_selection_clipboard");
    t.realized = (int (*)(void *))dlsym(RTLD_DEFAULT, "gtk_widget_get_realized");
    t.connect = (unsigned long (*)(void *, const char *, void *, void *, void *, int))dlsym(RTLD_DEFAULT,
                                                                                          "g_signal_connect_data");
    t.disconnect = (void (*)(void *, unsigned long))dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect");
    t.vertical_bar = (void *(*)(void *))dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_vscrollbar");
    t.preferred_height = (void (*)(void *, int *, int *))dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_height");
    t.get_policy = (void (*)(void *, int *, int *))dlsym(RTLD_DEFAULT, "gtk_scrolled_window_get_policy");
    t.set_policy = (void (*)(void *, int, int))dlsym(RTLD_DEFAULT, "gtk_scrolled_window_set_policy");
    // One missing symbol leaves ok false, and attach and tesk_fit_scroll_bar then do nothing.
    t.ok = t.text_view_buffer && t.widget_clipboard && t.atom_intern && t.add_selection_clipboard &&
           t.remove_selection_clipboard && t.realized && t.connect && t.disconnect &&
           t.vertical_bar && t.preferred_height && t.get_policy && t.set_policy;
#else
    // Outside the GTK port every pointer is null and ok is false, so the seal and the scroll-bar
    // fitting do nothing.
    t = toolkit_calls();
    t.ok = false;
#endif
    return t;
  }();
  return c;
}

// Passed as the connect flags for realize so its handler runs after the toolkit's own realize
// handling; unrealize passes 0, so its handler runs before the toolkit's.
const int connect_after = 1;  // G_CONNECT_AFTER
// AUTOMATIC shows the bar only when the content overflows; EXTERNAL keeps the content scrolling
// but never shows a bar.
const int policy_automatic = 1, policy_external = 3;  // GtkPolicyType

// The view's clipboard for the interned PRIMARY atom; 0 as the second argument lets the atom be
// created if it does not exist yet.
void *primary_of(void *view) { return calls().widget_clipboard(view, calls().atom_intern("PRIMARY", 0)); }

// The seal is passed as user data at connect time, so it must outlive the connections; release
// disconnects them, and the destructor calls release.
void on_realize(void *, void *seal) { static_cast<tesk_native_seal *>(seal)->realized(); }
void on_unrealize(void *, void *seal) { static_cast<tesk_native_seal *>(seal)->unrealizing(); }

}  // namespace

void tesk_native_seal::attach(wxWindow *text)
{
  // Dropping any earlier view first returns its PRIMARY and disconnects its handlers, so attaching
  // twice, or to another control, leaves nothing connected to the old view.
  release();
  if (!text || !calls().ok)
    return;
#ifdef __WXGTK__
  // The widget that receives the toolkit's signals for the control is taken as the text view; with
  // a null result nothing is connected.
  view = text->GetConnectWidget();
#endif
  if (!view)
    return;
  // The view serves PRIMARY from its realizing to its unrealizing; while
  // sealed it stops serving it as soon as it starts, and serves it again
  // just before the toolkit ends that, so the two stay in step.
  handlers[0] = calls().connect(view, "realize", (void *)on_realize, this, nullptr, connect_after);
  // Flags 0 run this before the toolkit's own unrealize handling, so PRIMARY is given back while
  // the view still exists.
  handlers[1] = calls().connect(view, "unrealize", (void *)on_unrealize, this, nullptr, 0);
}

void tesk_native_seal::release()
{
  // With nothing attached there are no handlers and no PRIMARY state to undo.
  if (!view)
    return;
  // PRIMARY is restored before view is cleared, because give_primary reads the buffer through
  // view.
  give_primary();
  for (unsigned long &h : handlers) {
    if (h)
      calls().disconnect(view, h);
    // Ids are zeroed so a later release or attach never disconnects a stale id.
    h = 0;
  }
  view = nullptr;
  // Sealing is forgotten along with the view. attach calls release, so set_sealed must come after
  // attach.
  on = false;
}

void tesk_native_seal::set_sealed(bool sealed)
{
  on = sealed;
  if (!view)
    return;
  // An unrealized view is left alone; the realize handler takes PRIMARY later if the seal is still
  // on by then.
  if (on && calls().realized(view))
    take_primary();
  else if (!on)
    give_primary();
}

void tesk_native_seal::realized()
{
  // This runs after the toolkit's own realize handling.
  if (on)
    take_primary();
}

// PRIMARY is always given back, sealed or not, so the toolkit's unrealize finds the buffer as it
// set it up. on stays set for the next realize.
void tesk_native_seal::unrealizing() { give_primary(); }

void tesk_native_seal::take_primary()
{
  // primary_taken keeps the toolkit's remove and add calls paired: the buffer leaves PRIMARY at
  // most once, and it is added back only after a removal.
  if (primary_taken)
    return;
  // Dropping the view's PRIMARY also gives up a PRIMARY it holds.
  calls().remove_selection_clipboard(calls().text_view_buffer(view), primary_of(view));
  primary_taken = true;
}

void tesk_native_seal::give_primary()
{
  if (!primary_taken)
    return;
  // The view's buffer is added back to the same PRIMARY clipboard it was removed from.
  calls().add_selection_clipboard(calls().text_view_buffer(view), primary_of(view));
  primary_taken = false;
}

void tesk_fit_scroll_bar(wxWindow *text, int height)
{
  if (!text || !calls().ok)
    return;
  // The control's native handle is taken as the scrolled window that holds the view.
  void *scrolled = text->GetHandle();
  void *bar = scrolled ? calls().vertical_bar(scrolled) : nullptr;
  if (!bar)
    return;
  int least = 0, natural = 0, horizontal = 0, vertical = 0;
  // least is the smallest height the bar can be drawn at.
  calls().preferred_height(bar, &least, &natural);
  calls().get_policy(scrolled, &horizontal, &vertical);
  // Suppose the bar needs at least 40 pixels. At height 60 the policy is AUTOMATIC, and the bar
  // appears when the text overflows. At height 30 it is EXTERNAL, and the text still scrolls with
  // no bar.
  int wanted = height >= least ? policy_automatic : policy_external;
  // The policy is set only when it differs, so repeated calls at one height change nothing; the
  // horizontal policy is passed back unchanged.
  if (wanted != vertical)
    calls().set_policy(scrolled, horizontal, wanted);
}
