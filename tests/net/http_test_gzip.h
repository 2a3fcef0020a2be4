// gzip compression of test data with zlib, for remote file lists.
#pragma once

#include <cstring>
#include <string>
#include <zlib.h>

#include "sha256.h"

inline std::string http_test_gzip(const std::string &text)
{
  z_stream stream;
  memset(&stream, 0, sizeof stream);
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, (uLong)text.size()) + 64, '\0');
  stream.next_in = (Bytef *)text.data();
  stream.avail_in = (uInt)text.size();
  stream.next_out = (Bytef *)&out[0];
  stream.avail_out = (uInt)out.size();
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// A 40-character lowercase hexadecimal hash text made from a seed.
inline std::string http_test_hash(unsigned seed)
{
  static const char digits[] = "0123456789abcdef";
  std::string hash;
  unsigned value = seed * 2654435761u + 12345u;
  for (int i = 0; i < 40; i++) {
    value = value * 1103515245u + 12345u;
    hash.push_back(digits[(value >> 16) & 15]);
  }
  return hash;
}

// The SHA-256 of content in lowercase hex: the hash a published list gives.
inline std::string http_test_sha256(const std::string &content)
{
  char hex[65];
  tesk_sha256_bytes_hex(hex, content.data(), content.size());
  return hex;
}
