// End to end under a window manager: the real client binary on an X server
// of its own that openbox manages, logging in to testworld on 127.0.0.1.
// Once its window is mapped and titled for the player, the toolkit has
// printed no critical error, and the window with the manager's decorations
// has the start-up size 984 x 728.
#include <gtest/gtest.h>

#include "e2e_test_support.h"

namespace {

using app_process::xlib;

// Runs check every 50 ms until it holds or the time is up.
template <class Check>
bool wait_until(Check check, double seconds)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!check()) {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(StartupUnderWindowManager, NoToolkitCriticalAndTheStartUpSize)
{
  if (!e2e::on_private_x()) {
    e2e::run_on_private_x(240);
    return;
  }
  xlib x;
  ASSERT_TRUE(x.load());
  Display *d = x.open_display(nullptr);
  ASSERT_NE(d, nullptr);

  // The window manager, running once it has claimed the screen.
  e2e::process manager;
  ASSERT_TRUE(e2e::start_window_manager(&manager, x, d)) << "openbox is missing or did not start";

  e2e::world_run world;
  ASSERT_TRUE(world.start("startup_wm", "send ;slogin;Tester;elogin;\nline Welcome.\n")) << world.world.seen;
  std::string config = world.dir.path + "/.Vandrel";
  ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
  ASSERT_TRUE(session_test::write_server_settings(config, world.port, world.dir.path + "/ca.pem"));

  e2e::process client;
  std::string bin = app_process::binary_dir() + "/vandrel";
  ASSERT_TRUE(e2e::start(&client, {bin}, {"HOME=" + world.dir.path}, true, true));
  Window w = 0;
  bool shown = wait_until([&] {
    client.read_some();
    w = app_process::find_managed_window(x, d, client.pid, [](const char *title) {
      return strncmp(title, "Vandrel - Player ", 17) == 0;
    });
    return app_process::is_viewable(x, d, w);
  }, 60);
  client.read_some();
  world.world.read_some();
  ASSERT_TRUE(shown) << "testworld:\n" << world.world.seen << "\nclient:\n" << client.seen << "\ndebug log:\n"
                     << session_test::read_file(config + "/orvex_log.txt");

  EXPECT_EQ(client.seen.find("-CRITICAL **"), std::string::npos) << client.seen;
  XWindowAttributes attr;
  ASSERT_TRUE(x.get_attributes(d, w, &attr));
  unsigned long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
  ASSERT_EQ(app_process::property_values(x, d, w, "_NET_FRAME_EXTENTS", extents, 4), 4);
  EXPECT_GT(extents[2], 0u) << "the manager gave the window no title bar";
  EXPECT_EQ(attr.width + (int)(extents[0] + extents[1]), 984);
  EXPECT_EQ(attr.height + (int)(extents[2] + extents[3]), 728);

  client.stop();
  manager.stop();
  world.finish();
  x.close_display(d);
}

}  // namespace
