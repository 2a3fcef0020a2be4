// Ogg Vorbis decoding against oggenc fixtures and oggdec's reference decode:
// channel layouts and rates, the size limit at its exact boundary, broken and
// mislabelled streams, and the linear fades.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "ogg_decode.h"
#include "ogg_fixture.h"
#include "support_test_files.h"
#include "test_hooks.h"

namespace {

struct decoded : tesk_decoded_sound {
  decoded() { memset(static_cast<tesk_decoded_sound *>(this), 0, sizeof(tesk_decoded_sound)); }
  decoded(const decoded &) = delete;
  ~decoded() { free(data); }
};

TEST(OggDecode, MatchesTheReferenceDecoderForEachLayout)
{
  support_test::temp_dir dir;
  struct layout {
    int channels, rate;
    long frames;
  } layouts[] = {{1, 44100, 22050}, {2, 44100, 30000}, {1, 22050, 11025}, {3, 44100, 5000}};
  for (const layout &l : layouts) {
    SCOPED_TRACE(std::to_string(l.channels) + " channels at " + std::to_string(l.rate));
    std::string path = dir.file(("s" + std::to_string(l.channels) + "_" + std::to_string(l.rate) + ".ogg").c_str());
    ASSERT_TRUE(ogg_fixture::make_ogg(path, l.frames, l.channels, l.rate));
    std::vector<int16_t> reference = ogg_fixture::oggdec_raw(path);
    ASSERT_EQ(reference.size(), (size_t)(l.frames * l.channels));

    decoded sound;
    test_log_clear();
    ASSERT_EQ(tesk_ogg_decode_from_file_to_memory(path.c_str(), 1764000, &sound), 0);
    EXPECT_EQ(sound.rate, l.rate);
    EXPECT_EQ(sound.channels, l.channels);
    ASSERT_EQ(sound.bytes, (int)(reference.size() * 2));
    // The integer decoder and the floating-point reference may differ in the
    // last bits; anything more is a decoding fault.
    int worst = 0;
    for (size_t i = 0; i < reference.size(); i++)
      worst = std::max(worst, abs(sound.data[i] - reference[i]));
    EXPECT_LE(worst, 8);
    EXPECT_TRUE(test_log_entries().empty());
  }
}

TEST(OggDecode, LimitIsExactAtTwentySecondsOfMono)
{
  support_test::temp_dir dir;
  std::string fits = dir.file("fits.ogg"), over = dir.file("over.ogg");
  ASSERT_TRUE(ogg_fixture::make_ogg(fits, 882000, 1, 44100));
  ASSERT_TRUE(ogg_fixture::make_ogg(over, 882001, 1, 44100));

  decoded a;
  EXPECT_EQ(tesk_ogg_decode_from_file_to_memory(fits.c_str(), 1764000, &a), 0);
  EXPECT_EQ(a.bytes, 1764000);

  decoded b;
  test_log_clear();
  EXPECT_EQ(tesk_ogg_decode_from_file_to_memory(over.c_str(), 1764000, &b), 3);
  EXPECT_EQ(b.data, nullptr);
  EXPECT_EQ(b.rate, 44100);
  EXPECT_TRUE(test_log_has("Warning in tesk_ogg_decode_from_file_to_memory() - file is too large for "
                           "constraint, estimated size 1764002.",
                           64, 8));
}

TEST(OggDecode, MaximumBelow1024IsRefusedBeforeOpening)
{
  support_test::temp_dir dir;
  std::string small = dir.file("small.ogg");
  ASSERT_TRUE(ogg_fixture::make_ogg(small, 512, 1, 44100));  // exactly 1024 bytes of PCM

  decoded refused;
  test_log_clear();
  EXPECT_EQ(tesk_ogg_decode_from_file_to_memory(dir.file("missing.ogg").c_str(), 1023, &refused), 3);
  EXPECT_TRUE(test_log_has("tesk_ogg_decode_from_file_to_memory() - max size smaller than 1024 bytes.", 2, 8));
  EXPECT_FALSE(test_log_contains("unable to open"));

  decoded accepted;
  EXPECT_EQ(tesk_ogg_decode_from_file_to_memory(small.c_str(), 1024, &accepted), 0);
  EXPECT_EQ(accepted.bytes, 1024);
}

TEST(OggDecode, FilesThatCannotBeDecoded)
{
  support_test::temp_dir dir;
  std::string text = dir.file("text.ogg");
  ogg_fixture::write_bytes(text, std::string(5000, 'x'));
  std::string cut = dir.file("cut.ogg");
  ASSERT_TRUE(ogg_fixture::make_ogg(cut, 44100, 2, 44100));
  ogg_fixture::write_bytes(cut, ogg_fixture::read_bytes(cut).substr(0, 60));  // inside the headers

  struct row {
    std::string path;
    int result;
    std::string message;
    int bits;
  } rows[] = {
      {dir.file("missing.ogg"), 1,
       "Warning in tesk_ogg_decode_from_file_to_memory() - unable to open file '" + dir.file("missing.ogg") + "'.",
       64},
      {text, 2, "Warning in tesk_ogg_decode_from_file_to_memory() - not an Ogg bitstream?", 64},
      {cut, 2, "Warning in tesk_ogg_decode_from_file_to_memory() - not an Ogg bitstream?", 64},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.path);
    decoded sound;
    test_log_clear();
    EXPECT_EQ(tesk_ogg_decode_from_file_to_memory(r.path.c_str(), 1764000, &sound), r.result);
    EXPECT_EQ(sound.data, nullptr);
    EXPECT_EQ(sound.bytes, 0);
    EXPECT_TRUE(test_log_has(r.message, r.bits, 8));
  }
}

TEST(OggDecode, StatedLengthsThatAreWrong)
{
  support_test::temp_dir dir;
  // A stream claiming more samples than it holds decodes what it has.
  std::string longer = dir.file("longer.ogg");
  ASSERT_TRUE(ogg_fixture::make_ogg(longer, 100000, 1, 44100));  // several audio pages
  ASSERT_TRUE(ogg_fixture::set_last_granule(longer, 110000));
  decoded early;
  test_log_clear();
  EXPECT_EQ(tesk_ogg_decode_from_file_to_memory(longer.c_str(), 1764000, &early), 0);
  EXPECT_GT(early.bytes, 0);
  EXPECT_LT(early.bytes, 220000);
  EXPECT_TRUE(test_log_has("Warning in tesk_ogg_decode_from_file_to_memory() - done reading, total size " +
                               std::to_string(early.bytes) + ", expected 220000.",
                           128, 8));

  // One claiming fewer samples is cut at the stated size.
  std::string shorter = dir.file("shorter.ogg");
  ASSERT_TRUE(ogg_fixture::make_ogg(shorter, 100000, 1, 44100));
  ASSERT_TRUE(ogg_fixture::set_last_granule(shorter, 50000));
  decoded cut;
  test_log_clear();
  EXPECT_EQ(tesk_ogg_decode_from_file_to_memory(shorter.c_str(), 1764000, &cut), 0);
  EXPECT_EQ(cut.bytes, 100000);
  EXPECT_TRUE(test_log_contains("Warning in tesk_ogg_decode_from_file_to_memory() - read data past end of "
                                "buffer?  Got "));
  EXPECT_FALSE(test_log_contains("done reading"));

  // 2^31 samples of 2 bytes wrap to 0 in 32 bits; the size must still be
  // seen for what it is and refused without any allocation.
  std::string huge = dir.file("huge.ogg");
  ASSERT_TRUE(ogg_fixture::make_ogg(huge, 100000, 1, 44100));
  ASSERT_TRUE(ogg_fixture::set_last_granule(huge, 2147483648LL));
  decoded wrapped;
  test_log_clear();
  EXPECT_EQ(tesk_ogg_decode_from_file_to_memory(huge.c_str(), 1764000, &wrapped), 3);
  EXPECT_EQ(wrapped.data, nullptr);
  EXPECT_TRUE(test_log_has("Warning in tesk_ogg_decode_from_file_to_memory() - file is too large for "
                           "constraint, estimated size 4294967296.",
                           64, 8));

  // A negative stated length: either refused as broken or read as no
  // samples at all, never a buffer sized from it.
  std::string negative = dir.file("negative.ogg");
  ASSERT_TRUE(ogg_fixture::make_ogg(negative, 100000, 1, 44100));
  ASSERT_TRUE(ogg_fixture::set_last_granule(negative, -5));
  decoded broken;
  int result = tesk_ogg_decode_from_file_to_memory(negative.c_str(), 1764000, &broken);
  EXPECT_TRUE(result == 2 || (result == 0 && broken.bytes == 0)) << result << " " << broken.bytes;
}

// Fills sound with a stereo sound of frames frames, every value 1000.
void flat_stereo(decoded &sound, int frames, int rate)
{
  sound.channels = 2;
  sound.rate = rate;
  sound.bytes = frames * 4;
  sound.data = (int16_t *)malloc((size_t)sound.bytes);
  for (int i = 0; i < frames * 2; i++)
    sound.data[i] = 1000;
}

TEST(OggDecode, FadesScaleOnlyTheirEnds)
{
  // 1 ms at 50000 Hz in stereo: a fade length of 100 values (50 frames).
  decoded in;
  flat_stereo(in, 1000, 50000);
  in.fade_in(1);
  EXPECT_EQ(in.data[0], 0);
  EXPECT_EQ(in.data[1], 1000 * 1 / 100);
  EXPECT_EQ(in.data[99], 1000 * 99 / 100);
  for (int i = 100; i < 2000; i++)
    ASSERT_EQ(in.data[i], 1000) << i;

  decoded out;
  flat_stereo(out, 1000, 50000);
  out.fade_out(1);
  EXPECT_EQ(out.data[1999], 0);  // the last right sample
  EXPECT_EQ(out.data[1998], 1000 * 1 / 100);
  EXPECT_EQ(out.data[1900], 1000 * 99 / 100);
  for (int i = 0; i < 1900; i++)
    ASSERT_EQ(out.data[i], 1000) << i;

  // Negative values truncate towards zero.
  decoded negative;
  flat_stereo(negative, 1000, 50000);
  for (int i = 0; i < 2000; i++)
    negative.data[i] = -1000;
  negative.fade_in(1);
  EXPECT_EQ(negative.data[3], -30);

  // Longer than the sound, or no length at all: unchanged.
  decoded short_sound;
  flat_stereo(short_sound, 40, 50000);
  short_sound.fade_in(1);
  short_sound.fade_out(1);
  short_sound.fade_in(0);
  for (int i = 0; i < 80; i++)
    ASSERT_EQ(short_sound.data[i], 1000) << i;

  // No data: nothing happens.
  decoded empty;
  empty.rate = 44100;
  empty.channels = 2;
  empty.fade_in(5);
  empty.fade_out(5);
}

}  // namespace
