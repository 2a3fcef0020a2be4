// The mixer without a stream: output is switched on through the headless
// seam and frames are pulled with mix_sample, as the audio callback would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_output.h"
#include "bitmap_log.h"
#include "sound_effects.h"
#include "sound_mixer.h"

namespace {

// Each line the log sink receives is stored as its threshold, a space, then the text, so a level-2
// message becomes "2 Error in stop_audio(), audio not enabled.\n"; SetUp empties the vector before
// every test.
std::vector<std::string> log_lines;
void record_line(int threshold, const char *line) { log_lines.push_back(std::to_string(threshold) + " " + line); }

// A source that counts its own destruction.
struct probe_sound : tesk_sound_source {
  int frames;
  // Points at a counter owned by the test; the destructor bumps it, so the test can see exactly
  // when the mixer deleted the source.
  int *destroyed;
  probe_sound(int n, int *flag) : frames(n), destroyed(flag) {}
  ~probe_sound() override { (*destroyed)++; }
  int next_sample(int16_t *left, int16_t *right) override
  {
    *left = *right = 1000;
    // The post-decrement means a source built with n frames returns 1 for n calls and 0 on the
    // next; that last call still writes 1000 to both channels.
    return frames-- > 0;
  }
};

struct mixer_test : testing::Test {
  tesk_draw_log_sink old_sink;
  void SetUp() override
  {
    log_lines.clear();
    // The previous sink is kept so TearDown can put it back; enabling output without a stream lets
    // the tests call mix_sample by hand in place of the audio callback.
    old_sink = tesk_set_draw_log_sink(record_line);
    tesk_audio_set_enabled_without_stream(1);
  }
  void TearDown() override
  {
    // Output goes off before the reap, so sources still on the finished list are destroyed and the
    // next test starts with no active or finished sources.
    tesk_audio_set_enabled_without_stream(0);
    reap_finished_sounds();
    tesk_set_draw_log_sink(old_sink);
  }
  // Frames mixed until the output falls silent with every source gone.
  static std::vector<std::pair<int16_t, int16_t>> drain()
  {
    std::vector<std::pair<int16_t, int16_t>> frames;
    // The frame in which the last source reports its end is still pushed, so the vector holds one
    // trailing frame beyond the sound's own samples; the tests check that frame or pop it.
    while (tesk_sound_active_count() > 0) {
      int16_t l, r;
      mix_sample(&l, &r);
      frames.push_back({l, r});
    }
    return frames;
  }
};

TEST_F(mixer_test, LimiterTable)
{
  // Sums up to 16384 in size pass unchanged; each doubling beyond that adds 4096 (32768 gives
  // 20480, 65536 gives 24576, 131072 gives 28672), and 262143 or more gives 32767. Negative sums
  // do not mirror positive ones exactly: 32767 gives 20479, but -32767 gives -20480.
  struct row {
    int sum;
    int16_t out;
  } rows[] = {
      {300000, 32767},  {262144, 32767},  {262143, 32767},  {131072, 28672},  {131071, 28671},
      {65536, 24576},   {65535, 24575},   {65534, 24575},   {32768, 20480},   {32767, 20479},
      {16384, 16384},   {16383, 16383},   {0, 0},           {-16383, -16383}, {-16384, -16384},
      {-32767, -20480}, {-32768, -20480}, {-65535, -24576}, {-65536, -24576}, {-131071, -28672},
      {-131072, -28671}, {-262143, -32767}, {-262144, -32767}, {-300000, -32767},
  };
  for (const row &r : rows)
    EXPECT_EQ(soft_limit_sample(r.sum), r.out) << r.sum;
}

TEST_F(mixer_test, ClickIsA351FrameDecayingBurst)
{
  tesk_sound_play_click();
  auto frames = mixer_test::drain();
  // The last frame pulled is the one where the burst ran out: silent.
  ASSERT_EQ(frames.size(), 352u);
  EXPECT_EQ(frames.back().first, 0);
  EXPECT_EQ(frames.back().second, 0);
  frames.pop_back();
  const int16_t first[] = {-813, -574, -898, -140, -748, -1297, -1087, -742};
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(frames[i].first, first[i]) << i;
    EXPECT_EQ(frames[i].second, first[i]) << i;
  }
  EXPECT_EQ(frames[350].first, -2);
  EXPECT_EQ(frames[347].first, -11);
  // Finished: on the finished list until the next sound made on this thread.
  EXPECT_EQ(tesk_sound_finished_count(), 1);
  tesk_sound_play_blip();
  EXPECT_EQ(tesk_sound_finished_count(), 0);
  EXPECT_EQ(tesk_sound_active_count(), 1);
}

TEST_F(mixer_test, BlipIsA660FrameTriangle)
{
  tesk_sound_play_blip();
  auto frames = mixer_test::drain();
  ASSERT_EQ(frames.size(), 661u);
  frames.pop_back();
  // The ramp climbs 74 per frame, so frame 110 reaches 74 * 111 = 8214; it then falls 74 per
  // frame, giving 8140 at frame 111.
  EXPECT_EQ(frames[0].first, 74);
  EXPECT_EQ(frames[110].first, 8214);  // the turn at the top
  EXPECT_EQ(frames[111].first, 8140);
  int16_t lowest = 0, highest = 0;
  for (auto &f : frames) {
    EXPECT_EQ(f.first, f.second);
    lowest = std::min(lowest, f.first);
    highest = std::max(highest, f.first);
  }
  EXPECT_EQ(highest, 8214);
  EXPECT_EQ(lowest, -8214);
}

TEST_F(mixer_test, PlayoutsEndOnWholeFrames)
{
  const int16_t data[] = {100, -200, 300, -400, 500, -600};
  struct row {
    bool stereo;
    int bytes;
    std::vector<std::pair<int16_t, int16_t>> frames;
  } rows[] = {
      {true, 10, {{100, -200}, {300, -400}}},          // finishes at position 8
      {true, 12, {{100, -200}, {300, -400}, {500, -600}}},
      {false, 5, {{100, 100}, {-200, -200}}},
      {false, 1, {}},                                  // shorter than one sample
      {false, 0, {}},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(std::to_string(r.bytes) + (r.stereo ? " stereo" : " mono"));
    tesk_pcm_sound *sound = r.stereo ? (tesk_pcm_sound *)new tesk_pcm_stereo_sound(data, r.bytes, nullptr)
                                     : (tesk_pcm_sound *)new tesk_pcm_mono_sound(data, r.bytes, nullptr);
    add_sound(sound);
    auto frames = mixer_test::drain();
    // Even an empty playout yields one pulled frame, the one in which it ends.
    ASSERT_FALSE(frames.empty());
    frames.pop_back();
    EXPECT_EQ(frames, r.frames);
    // Reaping between rows empties the finished list before the next playout is added.
    reap_finished_sounds();
  }
}

TEST_F(mixer_test, SourcesSumThroughTheLimiter)
{
  const int16_t loud[] = {32767, 32767, 32767, 32767};
  const int16_t quiet[] = {-16383, -16384, -16383, -16384};
  // Two copies of the same 2-frame stereo buffer: 32767 + 32767 = 65534 on each side, which the
  // limiter maps to 24575; on the third pull both sources end.
  add_sound(new tesk_pcm_stereo_sound(loud, sizeof loud, nullptr));
  add_sound(new tesk_pcm_stereo_sound(loud, sizeof loud, nullptr));
  int16_t l, r;
  mix_sample(&l, &r);
  EXPECT_EQ(l, 24575);  // 65534 compressed
  EXPECT_EQ(r, 24575);
  mix_sample(&l, &r);
  mix_sample(&l, &r);
  EXPECT_EQ(tesk_sound_active_count(), 0);

  add_sound(new tesk_pcm_stereo_sound(quiet, sizeof quiet, nullptr));
  mix_sample(&l, &r);
  // A lone source between -16384 and 16384 passes through the limiter unchanged.
  EXPECT_EQ(l, -16383);
  EXPECT_EQ(r, -16384);
}

TEST_F(mixer_test, PlayoutsCountThemselves)
{
  const int16_t data[] = {1, 2};
  tesk_play_count_lock lock;
  for (int i = 0; i < 3; i++)
    add_sound(new tesk_pcm_mono_sound(data, sizeof data, &lock));
  // The lock's count goes up once per source built with it; it stays at 3 through the drain and
  // drops to 0 only when the finished sources are reaped.
  EXPECT_EQ(lock.count, 3);
  mixer_test::drain();
  EXPECT_EQ(lock.count, 3);  // finished, not yet reaped
  reap_finished_sounds();
  EXPECT_EQ(lock.count, 0);
}

TEST_F(mixer_test, WithOutputOffSourcesAreDestroyedAtOnce)
{
  int destroyed = 0;
  add_sound(new probe_sound(100, &destroyed));
  EXPECT_EQ(destroyed, 0);

  // Turning output off drops what was playing; later sources die at birth.
  log_lines.clear();
  // With output enabled, stopping logs nothing and destroys the probe that was still playing.
  stop_audio();
  EXPECT_TRUE(log_lines.empty());
  EXPECT_EQ(destroyed, 1);
  // With output off, add_sound destroys a new source at once and a click adds no active source.
  add_sound(new probe_sound(100, &destroyed));
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(tesk_sound_active_count(), 0);
  tesk_sound_play_click();
  EXPECT_EQ(tesk_sound_active_count(), 0);

  // Stopping again changes nothing but says so.
  stop_audio();
  EXPECT_EQ(log_lines, std::vector<std::string>{"2 Error in stop_audio(), audio not enabled.\n"});
  EXPECT_FALSE(tesk_audio_is_enabled());
}

TEST_F(mixer_test, StartRefusedWhileStartingOrEnabled)
{
  struct row {
    int enabled, starting;
    const char *line;
  } rows[] = {
      {0, 1, "2 Error in start_audio(), startup already in progress.\n"},
      {1, 0, "2 Error in start_audio(), audio already enabled.\n"},
  };
  for (const row &r : rows) {
    log_lines.clear();
    // Sets the enabled and starting flags directly; start_audio returns 0, logs at threshold 2 and
    // leaves both flags as they were.
    tesk_audio_set_flags(r.enabled, r.starting);
    EXPECT_EQ(start_audio(), 0);
    EXPECT_EQ(log_lines, std::vector<std::string>{r.line});
    EXPECT_EQ(tesk_audio_is_enabled(), r.enabled);
    EXPECT_EQ(tesk_audio_is_starting(), r.starting);
  }
  // Clears both flags before TearDown disables output.
  tesk_audio_set_flags(0, 0);
}

}  // namespace
