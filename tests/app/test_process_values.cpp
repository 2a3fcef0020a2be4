// Process-wide values start as the client expects before start-up runs, and
// frames made after add_program_icon carry the program icons.
#include <gtest/gtest.h>

#include <cstring>
#include <wx/app.h>
#include <wx/event.h>
#include <wx/iconbndl.h>

#include "app.h"
#include "process_values.h"
#include "tesk_frame.h"

// A GUI application object, so that the test runner's start of the GUI
// library initialises GTK and frames can be made.
class values_test_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(values_test_app);

namespace {

TEST(ProcessValues, InitialValues)
{
  EXPECT_EQ(tesk_debug_level.load(), 1);
  EXPECT_EQ(tesk_library_log_switch.load(), 1);
  EXPECT_EQ(tesk_library_log_mask.load(), 0);
  EXPECT_STREQ(tesk_launcher_version, "");
  EXPECT_EQ(tesk_screen_xsize, 0);
  EXPECT_EQ(tesk_screen_ysize, 0);
  EXPECT_EQ(tesk_logo_bitmap, nullptr);
  EXPECT_EQ(tesk_scroll_lock_icon, nullptr);
  for (int i = 0; i < TESK_STATUS_ICON_COUNT; i++)
    EXPECT_EQ(tesk_status_icons[i], nullptr);
  EXPECT_EQ(tesk_help_command_event.GetEventType(), wxEVT_NULL);
  EXPECT_EQ(tesk_help_command_event.GetId(), 0);
  EXPECT_EQ(tesk_program_has_icons, 0);

  tesk_random fresh;
  fresh.seed_default();
  tesk_random copy = tesk_background_random;
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(copy.next(), fresh.next());
}

TEST(ProcessValues, TlsStartsForTheClient) { EXPECT_EQ(check_ssl_startup(), 1); }

TEST(ProcessValues, FramesTakeProgramIcons)
{
  tesk_frame *plain = new tesk_frame(nullptr, -1, "Plain");
  EXPECT_FALSE(plain->GetIcons().GetIconCount() > 0);
  plain->Destroy();

  wxBitmap pixels(16, 16);
  wxIcon icon;
  icon.CopyFromBitmap(pixels);
  add_program_icon(icon);
  EXPECT_EQ(tesk_program_has_icons, 1);
  tesk_frame *with_icons = new tesk_frame(nullptr, -1, "Iconic");
  EXPECT_EQ(with_icons->GetIcons().GetIconCount(), 1u);
  with_icons->Destroy();
}

}  // namespace
