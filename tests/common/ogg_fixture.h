// Ogg Vorbis fixtures made while the test runs: deterministic 16-bit PCM
// encoded with oggenc, the reference decode of a file with `oggdec --raw`,
// and an edit of a page's granule position (with its checksum redone) for
// streams whose stated length is wrong.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ogg_fixture {

inline std::string read_bytes(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_bytes(const std::string &path, const std::string &bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// frames of a loud two-tone signal per channel (each channel its own pitch),
// little-endian interleaved.
inline std::string make_pcm(long frames, int channels, int rate)
{
  std::string raw;
  raw.reserve((size_t)frames * channels * 2);
  for (long i = 0; i < frames; i++)
    for (int c = 0; c < channels; c++) {
      double t = (double)i / rate;
      int v = (int)(12000 * sin(2 * M_PI * (330 + 110 * c) * t) + 4000 * sin(2 * M_PI * 1250 * t));
      raw.push_back((char)(v & 0xFF));
      raw.push_back((char)((v >> 8) & 0xFF));
    }
  return raw;
}

// Encodes frames of make_pcm into ogg_path (its directories made as needed);
// true when oggenc succeeded.
inline bool make_ogg(const std::string &ogg_path, long frames, int channels, int rate)
{
  std::filesystem::create_directories(std::filesystem::path(ogg_path).parent_path());
  std::string raw_path = ogg_path + ".in.raw";
  write_bytes(raw_path, make_pcm(frames, channels, rate));
  std::string command = "oggenc -Q -r -B 16 -C " + std::to_string(channels) + " -R " + std::to_string(rate) +
                        " --raw-endianness 0 -q 2 -o '" + ogg_path + "' '" + raw_path + "'";
  bool ok = system(command.c_str()) == 0;
  remove(raw_path.c_str());
  return ok;
}

// The reference decoder's 16-bit host-order PCM of the file.
inline std::vector<int16_t> oggdec_raw(const std::string &ogg_path)
{
  std::string out_path = ogg_path + ".ref.raw";
  std::string command = "oggdec -Q --raw -e 0 -b 16 -s 1 -o '" + out_path + "' '" + ogg_path + "'";
  std::vector<int16_t> samples;
  if (system(command.c_str()) != 0)
    return samples;
  std::string bytes = read_bytes(out_path);
  remove(out_path.c_str());
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    samples.push_back((int16_t)((uint8_t)bytes[i] | ((uint8_t)bytes[i + 1] << 8)));
  return samples;
}

// The Ogg page checksum (polynomial 0x04c11db7, not reflected, zero start).
inline uint32_t page_crc(const std::string &page)
{
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= (uint32_t)byte << 24;
    for (int b = 0; b < 8; b++)
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

// Sets the granule position of the file's last page and redoes its checksum.
inline bool set_last_granule(const std::string &ogg_path, int64_t granule)
{
  std::string bytes = read_bytes(ogg_path);
  size_t last = bytes.rfind("OggS");
  if (last == std::string::npos || last + 27 > bytes.size())
    return false;
  size_t segments = (unsigned char)bytes[last + 26];
  size_t length = 27 + segments;
  for (size_t i = 0; i < segments && last + 27 + i < bytes.size(); i++)
    length += (unsigned char)bytes[last + 27 + i];
  if (last + length != bytes.size())
    return false;
  for (int i = 0; i < 8; i++)
    bytes[last + 6 + i] = (char)(((uint64_t)granule >> (8 * i)) & 0xFF);
  for (int i = 0; i < 4; i++)
    bytes[last + 22 + i] = 0;
  uint32_t crc = page_crc(bytes.substr(last, length));
  for (int i = 0; i < 4; i++)
    bytes[last + 22 + i] = (char)((crc >> (8 * i)) & 0xFF);
  write_bytes(ogg_path, bytes);
  return true;
}

}  // namespace ogg_fixture
