// Block scans over byte buffers (see byte_scan.h): sixteen bytes per step
// where the processor has SSE2, one at a time for the rest.
#include "byte_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

size_t tesk_find_any_of3(const unsigned char *p, size_t length, unsigned char a, unsigned char b, unsigned char c)
{
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8((char)a), vb = _mm_set1_epi8((char)b), vc = _mm_set1_epi8((char)c);
  for (; i + 16 <= length; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc));
    unsigned mask = (unsigned)_mm_movemask_epi8(hit);
    if (mask)
      return i + (size_t)__builtin_ctz(mask);
  }
#endif
  for (; i < length; i++)
    if (p[i] == a || p[i] == b || p[i] == c)
      return i;
  return length;
}

static bool plain_byte(unsigned char c) { return (c >= 0x1C && c <= 0x7E) || c == '\t'; }

size_t tesk_span_plain_text(const unsigned char *p, size_t length)
{
  size_t i = 0;
#if defined(__SSE2__)
  // As signed bytes, 0x80..0xFF are negative: above 0x1B and below 0x7F
  // holds exactly for 0x1C..0x7E.
  const __m128i low = _mm_set1_epi8(0x1B), high = _mm_set1_epi8(0x7F), tab = _mm_set1_epi8('\t');
  for (; i + 16 <= length; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    __m128i in = _mm_or_si128(_mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmplt_epi8(v, high)), _mm_cmpeq_epi8(v, tab));
    unsigned mask = ~(unsigned)_mm_movemask_epi8(in) & 0xFFFFu;
    if (mask)
      return i + (size_t)__builtin_ctz(mask);
  }
#endif
  for (; i < length; i++)
    if (!plain_byte(p[i]))
      return i;
  return length;
}

size_t tesk_span_low_ascii(const unsigned char *p, size_t length)
{
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), tab = _mm_set1_epi8('\t');
  for (; i + 16 <= length; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
    // The high bit of each byte marks 0x80..0xFF.
    unsigned mask = (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, zero), _mm_cmpeq_epi8(v, tab))) |
                    (unsigned)_mm_movemask_epi8(v);
    if (mask)
      return i + (size_t)__builtin_ctz(mask);
  }
#endif
  for (; i < length; i++)
    if (p[i] == 0 || p[i] == '\t' || p[i] >= 0x80)
      return i;
  return length;
}
