// The configuration end to end: the real client binary on the X display
// with HOME in a fresh temporary directory, against testworld on 127.0.0.1.
// A prepared character file for "Bob" is loaded when the server logs the
// player in as Bob (its floating map frame appears and the client's status
// report carries its options); a setting the server changes in the session
// is saved when the client closes and comes back after a restart. A login
// name with path characters never becomes a file outside the configuration
// directory. What the client reports is read from testworld's output: each
// "ovclstatus" line is the client's options as it holds them.
#include <gtest/gtest.h>

#include "app_process_support.h"
#include "e2e_test_support.h"
#include "session_test_support.h"

#include <set>
#include <sys/stat.h>

class config_e2e_app : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(config_e2e_app);

namespace {

using app_process::binary_dir;
using app_process::xlib;
using session_test::read_file;
using session_test::write_file;

// Places of the options in the report's block of twenty characters.
enum { REPORT_EXP_DISPLAY = 7, REPORT_LAYOUT = 12, REPORT_AUTOMAP_DISPLAY = 13, REPORT_AUTOMAP_DOCKED = 14 };

const char *bob_file =
    "<single_config>\n"
    "  <name>Bob</name>\n"
    "  <current_layout>1</current_layout>\n"
    "  <automap_docked>0</automap_docked>\n"
    "</single_config>\n";

class ConfigEndToEnd : public ::testing::Test {
 protected:
  session_test::temp_dir dir;  // HOME's parent: where an escaping name would land
  std::string home, config;
  e2e::process x_server, world, client;
  std::string x_name;  // the client's X display: a private one when it can be had
  xlib x;
  Display *display = nullptr;

  void SetUp() override
  {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
    ASSERT_FALSE(dir.path.empty());
    home = dir.path + "/home";
    config = home + "/.Vandrel";
    ASSERT_EQ(0, mkdir(home.c_str(), 0700));
    ASSERT_EQ(0, mkdir(config.c_str(), 0700));
    ASSERT_EQ(0, mkdir((config + "/char_configs").c_str(), 0700));
    ASSERT_TRUE(x.load());
    x_name = e2e::start_private_x(&x_server);
    if (x_name.empty())
      x_name = getenv("DISPLAY");
    display = x.open_display(x_name.c_str());
    ASSERT_NE(display, nullptr) << x_name;
  }

  void TearDown() override
  {
    client.stop();
    world.stop();
    if (display)
      x.close_display(display);
    x_server.stop();
  }

  // A fresh testworld running scenario, and the client's settings pointing at it.
  void start_world(const std::string &name, const std::string &scenario)
  {
    world.stop();
    world.seen.clear();
    std::string path = dir.path + "/" + name + ".scenario", ca = dir.path + "/" + name + "-ca.pem";
    ASSERT_TRUE(write_file(path, scenario));
    int port = e2e::start_world(&world, path, ca);
    ASSERT_GT(port, 0) << world.seen;
    ASSERT_TRUE(session_test::write_server_settings(config, port, ca));
  }

  void start_client()
  {
    std::string bin = binary_dir() + "/vandrel";
    ASSERT_EQ(0, access(bin.c_str(), X_OK)) << bin;
    client.seen.clear();
    ASSERT_TRUE(e2e::start(&client, {bin}, {"HOME=" + home, "DISPLAY=" + x_name}));
  }

  std::string debug_log() { return read_file(config + "/orvex_log.txt"); }

  // The option characters of every status report testworld printed, in order.
  std::vector<std::string> reports()
  {
    world.read_some();
    std::vector<std::string> out;
    const std::string mark = "client: ovclstatus ";
    for (size_t at = world.seen.find(mark); at != std::string::npos; at = world.seen.find(mark, at + 1))
      if (world.seen.size() >= at + mark.size() + 20)
        out.push_back(world.seen.substr(at + mark.size(), 20));
    return out;
  }

  bool wait_for(const std::function<bool()> &done, double seconds)
  {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      world.read_some();
      client.read_some();
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }

  bool wait_for_reports(size_t n) { return wait_for([&] { return reports().size() >= n; }, 60); }

  // The client's floating map frame, once it is on the display.
  Window shown_map_frame()
  {
    Window w = 0;
    wait_for([&] {
      w = app_process::find_window(x, display, client.pid,
                                   [](const char *title) { return strcmp(title, "Vandrel Map") == 0; });
      return app_process::is_viewable(x, display, w);
    }, 30);
    return app_process::is_viewable(x, display, w) ? w : 0;
  }

  void screenshot(Window w, const std::string &name)
  {
    std::string path = e2e::artifact_path(name);
    std::string command = "import -display " + x_name + " -window " + std::to_string((unsigned long)w) + " '" +
                          path + "' >/dev/null 2>&1";
    struct stat st;
    EXPECT_TRUE(system(command.c_str()) == 0 && stat(path.c_str(), &st) == 0) << path;
  }

  // The server goes away, then a close from the window manager ends the
  // offline client with 0 after saving its configuration.
  void close_client()
  {
    const std::string closed = "Connection to remote server 'vandrel' ";
    int before = session_test::count_of(debug_log(), closed);
    world.stop();
    ASSERT_TRUE(wait_for([&] { return session_test::count_of(debug_log(), closed) > before; }, 30)) << debug_log();
    Window w = 0;
    ASSERT_TRUE(wait_for([&] { return (w = app_process::find_main_window(x, display, client.pid, true)) != 0; }, 20));
    app_process::send_close_request(x, display, w);
    int status = client.wait_exit(30);
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << "status " << status << "\n" << client.seen;
    EXPECT_EQ(0, WEXITSTATUS(status)) << client.seen;
  }
};

TEST_F(ConfigEndToEnd, PreparedCharacterLoadsAtLoginAndAChangedSettingSurvivesARestart)
{
  ASSERT_TRUE(write_file(config + "/char_configs/Bob.cfg", bob_file));
  start_world("first", "tag login Bob\n"
                       "wait ovclstatus*\n"
                       "tag config exp_bar disable\n"
                       "wait ovclstatus*\n"
                       "line Experience bar off.\n");
  start_client();
  ASSERT_TRUE(wait_for_reports(2)) << world.seen << "\ndebug log:\n" << debug_log();
  // At login as Bob his file's options hold: layout 1 and the map floating,
  // so its frame is up on the display; then the server turns the
  // experience bar off.
  std::vector<std::string> seen = reports();
  EXPECT_EQ('1', seen[0][REPORT_LAYOUT]) << seen[0];
  EXPECT_EQ('0', seen[0][REPORT_AUTOMAP_DOCKED]) << seen[0];
  EXPECT_EQ('1', seen[0][REPORT_AUTOMAP_DISPLAY]) << seen[0];
  EXPECT_EQ('1', seen[0][REPORT_EXP_DISPLAY]) << seen[0];
  EXPECT_EQ('0', seen[1][REPORT_EXP_DISPLAY]) << seen[1];
  Window map = shown_map_frame();
  EXPECT_NE(0u, map) << "Bob's floating map frame is not shown";
  if (map)
    screenshot(map, "config_e2e_bob_map_frame.png");
  Window main = app_process::find_main_window(x, display, client.pid, true);
  if (main)
    screenshot(main, "config_e2e_bob_layout_1.png");
  close_client();
  std::string saved = read_file(config + "/char_configs/Bob.cfg");
  EXPECT_NE(saved.find("<exp_display>0</exp_display>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<current_layout>1</current_layout>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<automap_docked>0</automap_docked>"), std::string::npos) << saved;
  EXPECT_NE(read_file(config + "/vandrel.cfg").find("<curr_config>Bob</curr_config>"), std::string::npos);

  // After a restart Bob logs in again with everything as he left it.
  start_world("second", "tag login Bob\n"
                        "wait ovclstatus*\n"
                        "line Welcome back.\n");
  start_client();
  ASSERT_TRUE(wait_for_reports(1)) << world.seen << "\ndebug log:\n" << debug_log();
  seen = reports();
  EXPECT_EQ('0', seen[0][REPORT_EXP_DISPLAY]) << seen[0];
  EXPECT_EQ('1', seen[0][REPORT_LAYOUT]) << seen[0];
  EXPECT_EQ('0', seen[0][REPORT_AUTOMAP_DOCKED]) << seen[0];
  EXPECT_NE(0u, shown_map_frame()) << "the map frame is back after the restart";
  close_client();
}

// A login name is a file name only through the shared path check: names
// with path characters keep their settings in memory and are never written
// anywhere, least of all outside the configuration directory.
TEST_F(ConfigEndToEnd, HostileLoginNamesNeverBecomePathsOutsideTheConfigurationDirectory)
{
  std::string absolute = dir.path + "/escaped_absolute";
  start_world("hostile", "tag login ../../escaped_relative\n"
                         "wait ovclstatus*\n"
                         "tag config exp_bar disable\n"
                         "wait ovclstatus*\n"
                         "tag login " + absolute + "\n"
                         "wait ovclstatus*\n"
                         "tag config exp_bar enable\n"
                         "wait ovclstatus*\n"
                         "line Done.\n");
  start_client();
  ASSERT_TRUE(wait_for_reports(4)) << world.seen << "\ndebug log:\n" << debug_log();
  // The settings still work for the session; a new name starts from a copy
  // of the record before it.
  std::vector<std::string> seen = reports();
  EXPECT_EQ('0', seen[1][REPORT_EXP_DISPLAY]) << seen[1];
  EXPECT_EQ('0', seen[2][REPORT_EXP_DISPLAY]) << seen[2];
  EXPECT_EQ('1', seen[3][REPORT_EXP_DISPLAY]) << seen[3];
  close_client();
  std::string log = debug_log();
  EXPECT_NE(log.find("'../../escaped_relative' is not a safe file name"), std::string::npos) << log;
  EXPECT_NE(log.find("'" + absolute + "' is not a safe file name"), std::string::npos) << log;
  // Everything the client wrote is in its configuration directory.
  std::set<std::string> tree;
  session_test::list_tree(dir.path, "", &tree);
  for (const std::string &path : tree) {
    EXPECT_EQ(path.find("escaped"), std::string::npos) << path;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".cfg") == 0) {
      EXPECT_EQ(0u, path.find("home/.Vandrel/")) << path;
    }
  }
  std::set<std::string> characters;
  session_test::list_tree(config + "/char_configs", "", &characters);
  EXPECT_TRUE(characters.empty()) << *characters.begin();
}

}  // namespace
