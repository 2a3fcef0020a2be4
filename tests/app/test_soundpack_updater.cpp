// The sound-pack updater against python3's http.server on 127.0.0.1, with
// HOME in a temporary directory and the cycle's sleeps and clock replaced, so
// each cycle runs at once and the wait it chose is seen.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "child_process.h"
#include "client_config_dir.h"
#include "http_downloader.h"
#include "debug_level_guard.h"
#include "lock_file.h"
#include "net_settings.h"
#include "session_test_support.h"
#include "soundpack_updater.h"
#include "updater_test_support.h"

namespace {

using session_test::count_of;
using session_test::debug_log_of;
using session_test::read_file;

std::string home, cfg, pack;
std::vector<int> sleeps;
int64_t clock_now = 1000000;
int64_t clock_step = 0;  // added after each reading

void record_sleep(int ms) { sleeps.push_back(ms); }
int64_t fake_clock()
{
  int64_t now = clock_now;
  clock_now += clock_step;
  return now;
}

bool file_exists(const std::string &path)
{
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}


struct updater_test_case : testing::Test {
  session_test::temp_dir web;
  debug_level_guard level{3};

  static void SetUpTestSuite()
  {
    static session_test::temp_dir dir;
    home = dir.path;
    setenv("HOME", home.c_str(), 1);
    ASSERT_EQ(tesk_client_set_up_config_directory("Vandrel"), 1);
    cfg = tesk_client_get_config_directory();
    pack = cfg + "/soundpack/";
  }
  void SetUp() override
  {
    std::filesystem::remove_all(pack);
    sleeps.clear();
    clock_step = 0;
    tesk_soundpack::updater_setup &setup = tesk_soundpack::updater_settings();
    setup.sleep_ms = record_sleep;
    setup.now_seconds = fake_clock;
    snprintf(setup.host, sizeof setup.host, "127.0.0.1");
  }

  // One cycle against port: the wait it chose and everything it logged.
  static int cycle(int port, std::string *log)
  {
    tesk_soundpack::updater_settings().port = port;
    int wait = 0;
    *log = debug_log_of([&] { wait = tesk_soundpack::updater_cycle(); });
    return wait;
  }
};

TEST_F(updater_test_case, InstallsThePackThenFindsItUpToDate)
{
  std::string bell(1234, 'b'), hit(500, 'h');
  updater_test::publish(web.path, {{"ui/bell.ogg", bell}, {"combat/hit.ogg", hit}});
  python_http_server server(web.path, web.path + "/requests.log");
  ASSERT_GT(server.port, 0);

  std::string log;
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS);
  EXPECT_EQ(sleeps, std::vector<int>{3000});
  EXPECT_EQ(read_file(pack + "ui/bell.ogg"), bell);
  EXPECT_EQ(read_file(pack + "combat/hit.ogg"), hit);
  std::string manifest = read_file(pack + "update_manifest.lst");
  EXPECT_NE(manifest.find(" 1234 ui/bell.ogg"), std::string::npos) << manifest;
  EXPECT_NE(manifest.find(" 500 combat/hit.ogg"), std::string::npos) << manifest;
  EXPECT_NE(log.find("Error loading manifest file '" + pack + "update_manifest.lst', creating new.\n"),
            std::string::npos);
  EXPECT_NE(log.find("2/2 files successfully updated.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Soundpack update success, sleeping six hours.\n"), std::string::npos);
  EXPECT_EQ(server.gets_of("/soundpack/ui/bell.ogg"), 1);

  // The lock was given back: another process can take it.
  pid_t pid = fork();
  if (pid == 0)
    _exit(tesk_lock_file((pack + "download.lck").c_str()) >= 0 ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Nothing changed: a success that downloads nothing and says so only once.
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS);
  EXPECT_EQ(log.find("files successfully updated"), std::string::npos) << log;
  EXPECT_EQ(count_of(log, "Soundpack update success, sleeping six hours.\n"), 1);
  EXPECT_EQ(server.gets_of("/soundpack/ui/bell.ogg"), 1);
  EXPECT_EQ(server.gets_of("/soundpack/combat/hit.ogg"), 1);
  EXPECT_EQ(server.gets_of("/soundpack/file_manifest_audio.txt.gz"), 2);
}

// testworld's own sound-pack server (what the demo runs) against the
// client's updater: the pack it lists is installed whole, byte for byte, a
// second cycle finds it up to date, no library error or failure is logged
// (a first run only notes its new manifest), and a
// name it does not have is answered 404.
TEST_F(updater_test_case, TestworldServesAPackTheUpdaterInstalls)
{
  std::string hit(500, '\0'), bell, thunder = "thunder";
  for (int i = 0; i < 500; i++)
    hit[(size_t)i] = (char)(i * 7);
  for (int i = 0; i < 300000; i++)  // past what the server takes ahead of the socket
    bell.push_back((char)('a' + i % 23));
  std::map<std::string, std::string> files = {
      {"combat/hit.ogg", hit}, {"village/bell.ogg", bell}, {"weather/thunder.ogg", thunder}};
  for (const auto &f : files) {
    std::filesystem::create_directories(std::filesystem::path(web.path + "/" + f.first).parent_path());
    ASSERT_TRUE(session_test::write_file(web.path + "/" + f.first, f.second));
  }
  child_process::process world;
  std::string bin = std::string(getenv("VANDREL_BINARY_DIR") ? getenv("VANDREL_BINARY_DIR") : ".");
  ASSERT_TRUE(child_process::start(
      &world, {bin + "/tools/testworld/testworld", "--port", "0", "--echo", "--soundpack", web.path}, {}));
  const std::string serving = "testworld serving a sound pack of 3 files on 127.0.0.1 port ";
  ASSERT_TRUE(world.wait_for_text("\n", 60) && world.wait_for_text(serving, 60)) << world.seen;
  int port = atoi(world.seen.c_str() + world.seen.find(serving) + serving.size());
  ASSERT_GT(port, 0);

  std::string log;
  EXPECT_EQ(cycle(port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS) << log;
  for (const auto &f : files)
    EXPECT_EQ(read_file(pack + f.first), f.second) << f.first;
  EXPECT_NE(log.find("3/3 files successfully updated.\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Error in"), std::string::npos) << log;
  EXPECT_EQ(log.find("failed"), std::string::npos) << log;
  std::string manifest = read_file(pack + "update_manifest.lst");
  EXPECT_NE(manifest.find(" 300000 village/bell.ogg"), std::string::npos) << manifest;

  EXPECT_EQ(cycle(port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS) << log;
  EXPECT_EQ(log.find("files successfully updated"), std::string::npos) << log;
  EXPECT_EQ(log.find("Error"), std::string::npos) << log;
  EXPECT_EQ(log.find("failed"), std::string::npos) << log;

  tesk_http_downloader downloader;
  std::string body;
  downloader.data_callback = [](void *user_data, const unsigned char *bytes, int length) {
    ((std::string *)user_data)->append((const char *)bytes, (size_t)length);
    return 1;
  };
  downloader.user_data = &body;
  debug_log_of([&] {
    ASSERT_EQ(downloader.set_connection("127.0.0.1", port, 0), 1);
    EXPECT_EQ(downloader.download_to_callback("127.0.0.1", "/soundpack/none.ogg"), 0);
  });
  EXPECT_EQ(downloader.response_accepted, 0);
  EXPECT_EQ(body, "");
}

TEST_F(updater_test_case, UnreachableServerRetriesInTenMinutes)
{
  updater_test::closed_port closed;
  std::string log;
  EXPECT_EQ(cycle(closed.port, &log), tesk_soundpack::UPDATER_FAILURE_WAIT_MS);
  EXPECT_NE(log.find("Soundpack update failed?  Trying again in ten minutes.\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("success"), std::string::npos);
}

TEST_F(updater_test_case, LockHeldByAnotherProcess)
{
  updater_test::publish(web.path, {{"a.ogg", "aaaa"}});
  python_http_server server(web.path, web.path + "/requests.log");
  ASSERT_TRUE(std::filesystem::create_directories(pack));

  // A second client: takes the lock, says so, holds it until told to go.
  int held[2], go[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char c = tesk_lock_file((pack + "download.lck").c_str()) >= 0 ? 'y' : 'n';
    (void)!write(held[1], &c, 1);
    (void)!read(go[0], &c, 1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(held[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  std::string log;
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_FAILURE_WAIT_MS);
  EXPECT_NE(log.find("Soundpack update already in progress, doing nothing.\n"), std::string::npos) << log;
  EXPECT_FALSE(file_exists(pack + "a.ogg"));

  (void)!write(go[1], "x", 1);
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(server.gets_of(""), 0);
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS) << log;
  EXPECT_EQ(read_file(pack + "a.ogg"), "aaaa");
  for (int fd : {held[0], held[1], go[0], go[1]})
    close(fd);
}

TEST_F(updater_test_case, UnsafeAndOwnNamesAreRefused)
{
  // Each listed name has a file served under it, so a download would succeed.
  updater_test::publish(web.path,
                        {{"x1", "EVIL1"},
                         {"x2", "EVIL2"},
                         {"x3", "EVIL3"},
                         {"x4", "EVIL4"},
                         {"x5", "EVIL5"},
                         {"x6", "EVIL6"},
                         {"x7", "EVIL7"},
                         {"ok.ogg", "fine"}},
                        {{"x1", "../x"},
                         {"x2", "a//b"},
                         {"x3", "download.lck"},
                         {"x4", "update_manifest.lst"},
                         {"x5", "update_exclude.lst"},
                         {"x6", "tmp/update.tmp"},
                         {"x7", "../../escaped"}});
  python_http_server server(web.path, web.path + "/requests.log");

  std::string log;
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS) << log;
  EXPECT_EQ(read_file(pack + "ok.ogg"), "fine");
  for (const char *name : {"../x", "a//b", "../../escaped"})
    EXPECT_NE(log.find(std::string("Soundpack updater refusing file '") + name + "' - unsafe file name.\n"),
              std::string::npos)
        << name << "\n"
        << log;
  for (const char *name : {"download.lck", "update_manifest.lst", "update_exclude.lst", "tmp/update.tmp"})
    EXPECT_NE(log.find(std::string("Soundpack updater refusing file '") + name +
                       "' - one of the updater's own files.\n"),
              std::string::npos)
        << name;
  // Only the list and the one good file were fetched; nothing landed outside.
  EXPECT_EQ(server.gets_of(""), 2);
  EXPECT_FALSE(file_exists(cfg + "/x"));
  EXPECT_FALSE(file_exists(home + "/escaped"));
  EXPECT_EQ(read_file(pack + "update_manifest.lst").find("EVIL"), std::string::npos);
  EXPECT_EQ(read_file(pack + "download.lck").find("EVIL"), std::string::npos);
  EXPECT_FALSE(file_exists(pack + "update_exclude.lst"));
}

// "custom/" holds the player's own sounds: a list that names anything in it,
// or the folder itself, in any form, is refused with one line each and never
// fetched; the player's files stay as they were. A name that only begins
// like it is the pack's.
TEST_F(updater_test_case, ThePlayersOwnSoundsAreNeverWritten)
{
  std::filesystem::create_directories(pack + "custom");
  session_test::write_file(pack + "custom/mine.ogg", "MINE");
  // Each file is served under the name listed, so a download would succeed.
  updater_test::publish(web.path,
                        {{"custom/mine.ogg", "EVIL1"},
                         {"custom/new.ogg", "EVIL2"},
                         {"custom/deeper/mine.ogg", "EVIL3"},
                         {"x4", "EVIL4"},
                         {"custom.ogg", "pack"},
                         {"customs/a.ogg", "pack too"}},
                        {{"custom/deeper/mine.ogg", "/custom/deeper/mine.ogg"}, {"x4", "custom"}});
  python_http_server server(web.path, web.path + "/requests.log");

  for (int run = 1; run <= 2; run++) {
    SCOPED_TRACE("cycle " + std::to_string(run));
    std::string log;
    EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS) << log;
    for (const char *name :
         {"custom/mine.ogg", "custom/new.ogg", "/custom/deeper/mine.ogg", "custom"})
      EXPECT_EQ(count_of(log, std::string("Soundpack updater refusing file '") + name +
                                  "' - the player's own sounds.\n"),
                1)
          << name << "\n"
          << log;
    EXPECT_EQ(read_file(pack + "custom/mine.ogg"), "MINE");
    EXPECT_FALSE(file_exists(pack + "custom/new.ogg"));
    EXPECT_FALSE(file_exists(pack + "custom/deeper"));
    EXPECT_TRUE(std::filesystem::is_directory(pack + "custom"));
    EXPECT_EQ(read_file(pack + "custom.ogg"), "pack");
    EXPECT_EQ(read_file(pack + "customs/a.ogg"), "pack too");
    EXPECT_EQ(read_file(pack + "update_manifest.lst").find("custom/"), std::string::npos);
  }
  for (const char *served : {"custom/mine.ogg", "custom/new.ogg", "custom/deeper/mine.ogg", "custom", "x4"})
    EXPECT_EQ(server.gets_of(std::string("/soundpack/") + served), 0) << served;
}

// A listed name with a leading slash is the pack's own: "/etc/x" is fetched
// from the pack's folder on the server and lands inside the pack, never at
// the absolute path.
TEST_F(updater_test_case, AbsoluteNameLandsInsideThePack)
{
  bool etc_x_before = file_exists("/etc/x");
  updater_test::publish(web.path, {{"etc/x", "INSIDE"}}, {{"etc/x", "/etc/x"}});
  python_http_server server(web.path, web.path + "/requests.log");
  std::string log;
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS) << log;
  EXPECT_EQ(read_file(pack + "etc/x"), "INSIDE") << log;
  EXPECT_EQ(file_exists("/etc/x"), etc_x_before);
  EXPECT_EQ(server.gets_of("/soundpack/etc/x"), 1) << log;
}

TEST_F(updater_test_case, LocalFailuresRetryInTenMinutes)
{
  updater_test::publish(web.path, {{"a.ogg", "aaaa"}});
  python_http_server server(web.path, web.path + "/requests.log");
  std::string log;

  // The pack directory cannot be made.
  ASSERT_TRUE(session_test::write_file(cfg + "/soundpack", "a file in the way"));
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_FAILURE_WAIT_MS);
  EXPECT_NE(log.find("Unable to create soundpack directory '" + pack + "'.\n"), std::string::npos) << log;
  ASSERT_EQ(unlink((cfg + "/soundpack").c_str()), 0);

  // The manifest cannot be saved: a failed run, and this process goes on.
  ASSERT_TRUE(std::filesystem::create_directories(pack + "update_manifest.lst"));
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_FAILURE_WAIT_MS);
  EXPECT_NE(log.find("Soundpack update failed?  Trying again in ten minutes.\n"), std::string::npos) << log;
}

TEST_F(updater_test_case, ProgressAtMostOnceASecond)
{
  updater_test::publish(web.path, {{"a.ogg", std::string(3000, 'a')}, {"b.ogg", std::string(3000, 'b')}});
  python_http_server server(web.path, web.path + "/requests.log");
  std::string log;

  // The clock never leaves the second the run began: no progress line.
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS);
  EXPECT_EQ(count_of(log, "% complete."), 0) << log;

  // Every reading a new second: lines, each formatted as a percentage.
  std::filesystem::remove_all(pack);
  clock_step = 1;
  EXPECT_EQ(cycle(server.port, &log), tesk_soundpack::UPDATER_SUCCESS_WAIT_MS);
  EXPECT_GE(count_of(log, "% complete.\n"), 2) << log;
  EXPECT_NE(log.find("Soundpack 100.0% complete.\n"), std::string::npos) << log;
}

// The thread itself: started with asynchronous signals blocked.
std::promise<sigset_t> *thread_mask = nullptr;
void capture_mask_and_stay(int)
{
  sigset_t mask;
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  if (thread_mask) {
    thread_mask->set_value(mask);
    thread_mask = nullptr;
  }
  pause();
}

TEST_F(updater_test_case, ThreadBlocksAsynchronousSignals)
{
  std::promise<sigset_t> mask_promise;
  std::future<sigset_t> mask_future = mask_promise.get_future();
  thread_mask = &mask_promise;
  tesk_soundpack::updater_settings().sleep_ms = capture_mask_and_stay;
  tesk_soundpack::start_updater();
  ASSERT_EQ(mask_future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  sigset_t mask = mask_future.get();
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE, SIGALRM, SIGUSR1})
    EXPECT_TRUE(sigismember(&mask, s)) << s;
  EXPECT_FALSE(sigismember(&mask, SIGSEGV));
  // The calling thread's own mask is as it was.
  sigset_t own;
  pthread_sigmask(SIG_BLOCK, nullptr, &own);
  EXPECT_FALSE(sigismember(&own, SIGTERM));
  // The host and port came from the settings in force.
  EXPECT_EQ(tesk_soundpack::updater_settings().port, tesk_net_settings_get().soundpack_port);
}

}  // namespace

namespace {

// The real client under X with its sound-pack server pointed at the test
// server: the pack appears in its configuration directory while it runs.
TEST(SoundpackUpdaterClient, PackAppearsWhileTheClientRuns)
{
  ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display (run under xvfb-run -a)";
  session_test::temp_dir web, client_home, work;
  std::string bell(2345, 'b');
  updater_test::publish(web.path, {{"ui/bell.ogg", bell}});
  python_http_server server(web.path);
  ASSERT_GT(server.port, 0);
  std::string config = client_home.path + "/.Vandrel";
  std::filesystem::create_directories(config);
  ASSERT_TRUE(session_test::write_file(config + "/server.cfg",
                                       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<server_config>\n"
                                       "<soundpack_host>127.0.0.1</soundpack_host>\n<soundpack_port>" +
                                           std::to_string(server.port) +
                                           "</soundpack_port>\n</server_config>\n"));

  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(work.path.c_str()) != 0)
      _exit(99);
    setenv("HOME", client_home.path.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    if (!getenv("ASAN_OPTIONS"))
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::string bin = std::string(getenv("VANDREL_BINARY_DIR") ? getenv("VANDREL_BINARY_DIR") : ".") + "/vandrel";
    execl(bin.c_str(), bin.c_str(), (char *)nullptr);
    _exit(98);
  }
  ASSERT_GT(pid, 0);
  std::string installed = config + "/soundpack/ui/bell.ogg";
  bool appeared = false, running = true;
  for (int i = 0; i < 1200 && !appeared && running; i++) {  // up to a minute on a loaded machine
    appeared = read_file(installed) == bell;
    running = waitpid(pid, nullptr, WNOHANG) == 0;
    if (!appeared)
      usleep(50000);
  }
  running = running && waitpid(pid, nullptr, WNOHANG) == 0;
  if (running) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_TRUE(appeared);
  EXPECT_TRUE(running) << "the client ended before the pack appeared";
  EXPECT_NE(read_file(config + "/soundpack/update_manifest.lst").find(" 2345 ui/bell.ogg"), std::string::npos);
}

}  // namespace
