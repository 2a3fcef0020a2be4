// Audio output through a real PortAudio stream on ALSA. Each case runs in a
// child process whose HOME holds an .asoundrc, because ALSA reads its
// configuration once per process: a default pcm that is the "file" plugin over
// "null" (everything played lands in out.raw), or one that cannot open. The
// child's standard error goes to a file, so that the probing messages of the
// sound libraries can be looked for there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "audio_output.h"
#include "bitmap_log.h"
#include "sound_effects.h"
#include "sound_mixer.h"

namespace {

struct temp_home {
  std::string path;
  temp_home()
  {
    char pattern[] = "/tmp/vandrel-audio-XXXXXX";
    path = mkdtemp(pattern) ? pattern : "";
  }
  ~temp_home() { (void)system(("rm -rf '" + path + "'").c_str()); }
  void write(const std::string &name, const std::string &text) const
  {
    std::ofstream(path + "/" + name, std::ios::binary) << text;
  }
  std::string read(const std::string &name) const
  {
    std::ifstream in(path + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

std::string log_text;    // lines of levels 1 and 2
std::string probe_text;  // level 3: the sound libraries' own messages
void record_line(int threshold, const char *line) { (threshold >= 3 ? probe_text : log_text) += line; }

// Runs body in a child process with HOME at home; the child's log lines go
// to home/log.txt (level 3 to home/probe.txt), its standard error to
// home/stderr.txt. The child's exit status.
int run_in_child(const temp_home &home, int (*body)(const temp_home &))
{
  pid_t pid = fork();
  if (pid == 0) {
    setenv("HOME", home.path.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    if (!freopen((home.path + "/stderr.txt").c_str(), "w", stderr))
      _exit(101);
    tesk_set_draw_log_sink(record_line);
    int code = body(home);
    home.write("log.txt", log_text);
    home.write("probe.txt", probe_text);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Exit codes of the child bodies.
enum { CHILD_OK = 0, CHILD_START_FAILED = 1, CHILD_NO_OUTPUT = 2, CHILD_STARTED = 3 };

int click_into_file(const temp_home &home)
{
  // A stop straight after a start (most likely before the first callback)
  // must not leave the start "in progress".
  if (!start_audio())
    return CHILD_START_FAILED;
  stop_audio();
  if (tesk_audio_is_starting() || !start_audio())
    return CHILD_START_FAILED;
  tesk_sound_play_click();
  // Wait for the click's frames (and the silence after them) to be written.
  std::string out_path = home.path + "/out.raw";
  for (int i = 0; i < 500; i++) {
    std::ifstream in(out_path, std::ios::binary | std::ios::ate);
    if (in && in.tellg() >= 4 * 4096 && tesk_sound_active_count() == 0)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int ok = tesk_audio_is_enabled() && !tesk_audio_is_starting();
  stop_audio();
  return ok ? CHILD_OK : CHILD_NO_OUTPUT;
}

int start_without_device(const temp_home &)
{
  int started = start_audio();
  if (started)
    return CHILD_STARTED;
  return tesk_audio_is_enabled() || tesk_audio_is_starting() ? CHILD_STARTED : CHILD_START_FAILED;
}

TEST(AudioOutput, ClickReachesTheDevice)
{
  temp_home home;
  home.write(".asoundrc", "pcm.!default { type file slave.pcm \"null\" file \"" + home.path +
                              "/out.raw\" format \"raw\" }\n");
  ASSERT_EQ(run_in_child(home, click_into_file), CHILD_OK) << home.read("log.txt");
  std::string log = home.read("log.txt");
  EXPECT_NE(log.find("1024 frames per buffer.\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Requested output latency = "), std::string::npos) << log;

  // The click's frames as the mixer makes them, found in what was played.
  std::vector<int16_t> burst;
  tesk_noise_burst_sound reference;
  int16_t l, r;
  while (reference.next_sample(&l, &r)) {
    burst.push_back(l);
    burst.push_back(r);
  }
  ASSERT_EQ(burst.size(), 702u);
  std::string played = home.read("out.raw");
  std::string wanted((const char *)burst.data(), burst.size() * 2);
  EXPECT_NE(played.find(wanted), std::string::npos) << played.size() << " bytes played";
}

TEST(AudioOutput, NoDeviceLeavesOutputOff)
{
  temp_home home;
  home.write(".asoundrc", "pcm.!default { type hw card 97 }\nctl.!default { type hw card 97 }\n");
  ASSERT_EQ(run_in_child(home, start_without_device), CHILD_START_FAILED);
  std::string log = home.read("log.txt");
  // Which step fails depends on what PortAudio lists without the default
  // device; here nothing is listed at all.
  bool reported = log == "Error in start_audio_internal() - no device available.\n" ||
                  log.find("Error in start_audio_internal(), 'unable to open stream'") == 0 ||
                  log.find("Error in start_audio_internal(), 'unable to start stream'") == 0;
  EXPECT_TRUE(reported) << log;
  // ALSA's complaints about the missing card went to the debug log at
  // level 3; nothing of ALSA's or JACK's reached standard error.
  std::string probe = home.read("probe.txt"), stderr_text = home.read("stderr.txt");
  EXPECT_NE(probe.find("ALSA lib "), std::string::npos) << probe;
  EXPECT_EQ(stderr_text.find("ALSA"), std::string::npos) << stderr_text;
  EXPECT_EQ(stderr_text.find("ack"), std::string::npos) << stderr_text;  // "jack", "Jack", "JACK"...
}

}  // namespace
