// GUI-library strings to 8-bit ASCII: UTF-8 first, then the transliteration table.
#include "wx_string_convert.h"

#include "utf8_ascii.h"

void wxstring_to_fixed_string(const wxString &text, tesk_fixed_string *out)
{
  if (!out)
    return;
  wxScopedCharBuffer utf8 = text.utf8_str();
  utf8_to_ascii(utf8.data() ? utf8.data() : "", out);
}

int wxstring_to_char_buffer(const wxString &text, char *buffer, int size)
{
  wxScopedCharBuffer utf8 = text.utf8_str();
  return utf8_to_ascii_buffer(utf8.data() ? utf8.data() : "", buffer, size);
}
