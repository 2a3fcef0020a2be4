// The seven images compiled into the program (five status icons, the
// scroll-lock icon and the logo), decoded from their PNG bytes at start-up.
#pragma once

class tesk_bitmap;

// Decodes PNG bytes into a new bitmap of width x height. Bytes that do not
// decode, or decode to another size, are logged and give a fully transparent
// bitmap of the stated size.
tesk_bitmap *tesk_decode_embedded_image(const char *name, const unsigned char *data, unsigned int length, int width,
                                        int height);

// Decodes the logo, the scroll-lock icon and status icons 0 to 4, in that
// order, into the process-wide image values. Needs the PNG image handler.
void load_embedded_images();
