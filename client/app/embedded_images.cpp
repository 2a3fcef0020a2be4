// Decoding the images compiled into the program.
#include "embedded_images.h"

#include "bitmap.h"
#include "client_debug_log.h"
#include "embedded_assets.h"
#include "process_values.h"

#include <cstring>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

// Every path returns a newly allocated bitmap of width x height, so callers never have to handle a
// missing image; the pointer is not kept here.
tesk_bitmap *tesk_decode_embedded_image(const char *name, const unsigned char *data, unsigned int length, int width,
                                        int height)
{
  wxImage image;
  bool ok = false;
  // Null data or a zero length skips decoding entirely, leaving ok false and going straight to the
  // blank bitmap.
  if (data && length > 0) {
    wxLogNull quiet;  // a bad image must not pop up the library's error dialog
    wxMemoryInputStream stream(data, length);
    ok = image.LoadFile(stream, wxBITMAP_TYPE_PNG, -1) && image.IsOk();
  }
  // A PNG that decodes but to another size counts as a failure too; for example, a 170x43 logo
  // when 172x43 is asked.
  if (ok && image.GetWidth() == width && image.GetHeight() == height)
    return new tesk_bitmap(image);
  TESK_DEBUG(1, "Error in load_embedded_images(), unable to decode image '%s'.\n",
                name ? name : "(null)");
  // The blank's pixels are zeroed only when it was created; the byte count is stride times height,
  // so any padding at the end of each row is cleared too.
  tesk_bitmap *blank = new tesk_bitmap(width, height);
  if (blank->IsOk()) {
    uint8_t *p = blank->GetData();
    memset(p, 0, (size_t)blank->GetStride() * (size_t)height);
  }
  return blank;
}

void load_embedded_images()
{
  // The logo is 172x43, the scroll-lock icon 21x21 and each status icon 17x17; bytes of any other
  // size give a blank bitmap.
  tesk_logo_bitmap = tesk_decode_embedded_image("logo", embedded_logo, embedded_logo_len, 172, 43);
  tesk_scroll_lock_icon = tesk_decode_embedded_image("scroll lock", embedded_scroll_lock, embedded_scroll_lock_len, 21, 21);
  for (int i = 0; i < TESK_STATUS_ICON_COUNT; i++)
    tesk_status_icons[i] = nullptr;
  // These three tables run in parallel: entry i of each belongs to status icon i, so their orders
  // must match.
  static const unsigned char *const icons[TESK_STATUS_ICON_COUNT] = {
      embedded_status_icon_0, embedded_status_icon_1, embedded_status_icon_2, embedded_status_icon_3,
      embedded_status_icon_4};
  static const unsigned int *const lengths[TESK_STATUS_ICON_COUNT] = {
      &embedded_status_icon_0_len, &embedded_status_icon_1_len, &embedded_status_icon_2_len,
      &embedded_status_icon_3_len, &embedded_status_icon_4_len};
  static const char *const names[TESK_STATUS_ICON_COUNT] = {"status icon 0", "status icon 1", "status icon 2",
                                                            "status icon 3", "status icon 4"};
  for (int i = 0; i < TESK_STATUS_ICON_COUNT; i++)
    tesk_status_icons[i] = tesk_decode_embedded_image(names[i], icons[i], *lengths[i], 17, 17);
}
