// Fuzzes the password-hash text parsers and the base64 decoders with
// arbitrary references, headers and texts.
#include "base64.h"
#include "fixed_string.h"
#include "password_hash.h"
#include "test_hooks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size > 4096)
    return 0;
  // First byte up to the first NUL: the text; the rest: the password.
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t cut = input.find('\0');
  std::string text = input.substr(0, cut);
  std::string password = cut == std::string::npos ? "pw" : input.substr(cut + 1);
  password = password.substr(0, password.find('\0'));

  tesk_check_password_hash(text.c_str(), password.c_str());
  tesk_fixed_string out;
  tesk_password_regenerate_final_hash_from_h1(&out, text.c_str(), password.c_str());
  out.clear();
  tesk_password_extract_h1_header(&out, text.c_str());
  tesk_password_extract_final_hash(&out, text.c_str());
  tesk_password_is_acceptable(text.c_str());

  unsigned char buffer[64];
  int n = tesk_base64_decode(buffer, static_cast<int>(sizeof buffer), text.c_str());
  if (n < 0 || n > static_cast<int>(sizeof buffer))
    __builtin_trap();
  out.clear();
  tesk_base64_decode_append(&out, text.c_str());
  tesk_fixed_string encoded;
  tesk_base64_encode(&encoded, data, static_cast<int>(size));
  test_log_clear();
  return 0;
}
