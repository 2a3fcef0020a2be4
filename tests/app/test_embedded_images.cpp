// The images compiled into the program decode to their sizes with real alpha;
// bytes that do not decode give a transparent bitmap of the stated size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <wx/image.h>

#include "bitmap.h"
#include "client_debug_log.h"
#include "embedded_assets.h"
#include "embedded_images.h"
#include "process_values.h"

namespace {

// Registers the PNG handler only when none is present, so both tests can call it without adding a
// second handler.
void png_handler()
{
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
}

// Counts of fully transparent, partly transparent and opaque pixels.
struct alpha_counts {
  int clear = 0, partial = 0, opaque = 0;
};

// Reads the bitmap's data as four bytes per pixel with alpha in the fourth byte, and sorts each
// pixel by that alpha: 0 is clear, 255 is opaque, anything between is partial.
alpha_counts count_alpha(const tesk_bitmap *b)
{
  alpha_counts c;
  const uint8_t *p = b->GetData();
  for (int i = 0; i < b->GetWidth() * b->GetHeight(); i++) {
    int a = p[4 * i + 3];
    if (a == 0)
      c.clear++;
    else if (a == 255)
      c.opaque++;
    else
      c.partial++;
  }
  return c;
}

TEST(EmbeddedImages, DecodeWithSizesAndAlpha)
{
  png_handler();
  // Fills the bitmap pointers checked below, so it must run before the table of rows is read.
  load_embedded_images();
  struct row {
    const tesk_bitmap *bitmap;
    int w, h;
  } rows[] = {{tesk_logo_bitmap, 172, 43},     {tesk_scroll_lock_icon, 21, 21}, {tesk_status_icons[0], 17, 17},
              {tesk_status_icons[1], 17, 17}, {tesk_status_icons[2], 17, 17}, {tesk_status_icons[3], 17, 17},
              {tesk_status_icons[4], 17, 17}};
  for (const auto &r : rows) {
    ASSERT_NE(r.bitmap, nullptr);
    ASSERT_TRUE(r.bitmap->IsOk());
    EXPECT_EQ(r.bitmap->GetWidth(), r.w);
    EXPECT_EQ(r.bitmap->GetHeight(), r.h);
    alpha_counts c = count_alpha(r.bitmap);
    // All three counts must be above zero, which shows each image kept real graded alpha rather
    // than being flattened to on/off or left fully opaque.
    EXPECT_GT(c.clear, 0) << r.w;
    EXPECT_GT(c.partial, 0) << r.w;
    EXPECT_GT(c.opaque, 0) << r.w;
  }
  // The five status icons differ from each other.
  for (int i = 0; i < TESK_STATUS_ICON_COUNT; i++)
    for (int j = i + 1; j < TESK_STATUS_ICON_COUNT; j++)
      EXPECT_NE(memcmp(tesk_status_icons[i]->GetData(), tesk_status_icons[j]->GetData(), 17 * 17 * 4), 0) << i << j;
}

TEST(EmbeddedImages, BadBytesGiveTransparentBitmapAndALogLine)
{
  png_handler();
  char tmpl[] = "/tmp/vandrel-images-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string path = dir + "/log.txt";
  if (tesk_client_debug_logfile_is_open())
    tesk_client_debug_logfile_close();
  tesk_client_set_debug_logfile_name(path.c_str());

  const unsigned char garbage[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  // Undecodable bytes still return a bitmap of the requested 21 by 21 size.
  tesk_bitmap *b = tesk_decode_embedded_image("junk", garbage, sizeof(garbage), 21, 21);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetWidth(), 21);
  EXPECT_EQ(b->GetHeight(), 21);
  // All 21 × 21 = 441 pixels must be fully transparent.
  EXPECT_EQ(count_alpha(b).clear, 21 * 21);
  delete b;

  // A good image of the wrong size is refused the same way.
  tesk_bitmap *wrong = tesk_decode_embedded_image("logo as icon", embedded_logo, embedded_logo_len, 17, 17);
  EXPECT_EQ(wrong->GetWidth(), 17);
  EXPECT_EQ(count_alpha(wrong).clear, 17 * 17);
  delete wrong;

  tesk_bitmap *none = tesk_decode_embedded_image("empty", nullptr, 0, 3, 2);
  // A null buffer of length 0 gives 3 × 2 = 6 clear pixels.
  EXPECT_EQ(count_alpha(none).clear, 6);
  delete none;

  tesk_client_debug_logfile_close();
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  // Each failed decode writes exactly one line naming its image, in call order.
  EXPECT_EQ(s.str(),
            "Error in load_embedded_images(), unable to decode image 'junk'.\n"
            "Error in load_embedded_images(), unable to decode image 'logo as icon'.\n"
            "Error in load_embedded_images(), unable to decode image 'empty'.\n");
  unlink(path.c_str());
  rmdir(dir.c_str());
}

}  // namespace
