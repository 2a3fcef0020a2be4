// Text from the GUI library enters the client as 8-bit ASCII: converted to UTF-8
// and transliterated.
#pragma once

#include <wx/string.h>

#include "fixed_string.h"

// Appends the transliteration of text to out.
void wxstring_to_fixed_string(const wxString &text, tesk_fixed_string *out);
// Writes the transliteration into buffer (size bytes, always terminated when size
// > 0); returns the number of characters written.
int wxstring_to_char_buffer(const wxString &text, char *buffer, int size);
