// Confirmation dialogs: each builds without a toolkit assertion, carries its
// title and buttons, and its buttons do their work. Offline, the log-off lines
// fall to the input-line processor's offline rules: the empty line and
// "recall" are dropped and the first quit word starts the countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/button.h>

#include "confirm_dialogs.h"
#include "mw_test_support.h"

namespace {

// Function-local static, so recorded assertions outlive one test; the test clears it before
// building dialogs.
std::vector<std::string> &asserts()
{
  static std::vector<std::string> v;
  return v;
}

// Matches wxAssertHandler_t and records file, line, condition and message as one string, ignoring
// the function name.
void record_assert(const wxString &file, int line, const wxString &, const wxString &cond, const wxString &msg)
{
  asserts().push_back(std::string(file.utf8_str()) + ":" + std::to_string(line) + " " +
                      std::string(cond.utf8_str()) + " " + std::string(msg.utf8_str()));
}

struct dialog_case {
  int kind;
  const char *title;
  std::vector<std::string> buttons;
};

TEST(ConfirmDialogs, EachBuildsWithItsTitleAndButtons)
{
  // Every toolkit assertion during the test is recorded instead of handled as usual; the previous
  // handler is put back at the end.
  wxAssertHandler_t previous = wxSetAssertHandler(record_assert);
  asserts().clear();
  tesk_mw *mw = mw_test::make_window(false);
  const dialog_case cases[] = {
      {TESK_DIALOG_NEWBIE_QUIT, "Quit Vandrel?", {"&Quit", "&Cancel"}},
      {TESK_DIALOG_SAVE_QUIT, "Save and Leave Vandrel?", {"&Save and Quit", "&Cancel"}},
      {TESK_DIALOG_PGM_EXIT, "Logoff Warning", {"&Logoff", "&Exit Program", "&Cancel"}},
      {TESK_DIALOG_NEWBIE_DISCONNECT, "Disconnect Warning", {"&Disconnect", "&Cancel"}},
      {TESK_DIALOG_DISCONNECT, "Disconnect Warning", {"&Logoff", "&Disconnect", "&Cancel"}},
  };
  for (const dialog_case &c : cases) {
    tesk_confirm_dialog *d = new tesk_confirm_dialog(mw, *mw, c.kind);
    EXPECT_EQ(std::string(d->GetTitle().utf8_str()), c.title);
    std::vector<std::string> labels;
    for (wxWindow *child : d->GetChildren())
      if (wxButton *b = dynamic_cast<wxButton *>(child))
        labels.push_back(std::string(b->GetLabel().utf8_str()));
    // Both lists are sorted so only the set of labels counts, not their order.
    std::sort(labels.begin(), labels.end());
    std::vector<std::string> want = c.buttons;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(labels, want) << c.title;
    // Showing and hiding lets assertions raised on display reach the handler as well.
    d->Show();
    d->Hide();
    d->Destroy();
  }
  // gtest builds the streamed message only on failure, so front() is read only when the list is
  // not empty.
  EXPECT_TRUE(asserts().empty()) << asserts().front();
  wxSetAssertHandler(previous);
  mw->Destroy();
}

// handled is what tesk_confirm_dialog_press returns and countdown the shutdown ticks left on the
// window. Offline, both program-exit buttons start the countdown, and the disconnect dialog's No
// button is handled without one.
TEST(ConfirmDialogs, ButtonsOffline)
{
  struct row {
    int kind, button, handled, countdown;
  } rows[] = {
      {TESK_DIALOG_NEWBIE_QUIT, wxID_OK, 1, TESK_SHUTDOWN_TICKS},
      {TESK_DIALOG_NEWBIE_QUIT, wxID_NO, 0, 0},
      {TESK_DIALOG_NEWBIE_QUIT, wxID_CANCEL, 0, 0},
      {TESK_DIALOG_SAVE_QUIT, wxID_OK, 1, TESK_SHUTDOWN_TICKS},  // "quit -f" offline quits
      {TESK_DIALOG_PGM_EXIT, wxID_OK, 1, TESK_SHUTDOWN_TICKS},
      {TESK_DIALOG_PGM_EXIT, wxID_NO, 1, TESK_SHUTDOWN_TICKS},
      {TESK_DIALOG_NEWBIE_DISCONNECT, wxID_OK, 1, 0},  // "//disconnect" with nothing to disconnect
      {TESK_DIALOG_DISCONNECT, wxID_OK, 1, TESK_SHUTDOWN_TICKS},
      {TESK_DIALOG_DISCONNECT, wxID_NO, 1, 0},
  };
  for (const row &r : rows) {
    // A fresh window for each row, since the countdown stays on the window.
    tesk_mw *mw = mw_test::make_window(false);
    EXPECT_EQ(tesk_confirm_dialog_press(mw, r.kind, r.button), r.handled) << r.kind << " " << r.button;
    EXPECT_EQ(mw->ticks.shutdown_countdown, r.countdown) << r.kind << " " << r.button;
    mw->Destroy();
  }
}

} // namespace
