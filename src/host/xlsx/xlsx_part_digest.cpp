/*
 * Hashes a part's bytes and turns the digest into fixed-width text and back. Saved files hold
 * these digests, so the constants must stay as they are.
 */
#include "host/xlsx/xlsx_part_digest.h"

#include <charconv>

namespace velantis {

std::uint64_t PartDigest(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

std::string DigestText(std::uint64_t digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, digest >>= 4) out[std::size_t(i)] = kDigits[digest & 0xF];
  return out;
}

std::uint64_t DigestFromText(std::string_view text) {
  std::uint64_t value = 0;
  if (text.size() != 16) return 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Trailing non-hex characters also give 0, the same result as sixteen zeros.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace velantis
