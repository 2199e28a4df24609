#pragma once

// A digest of a part's bytes, to know a part again by what it holds: the same bytes give the same
// digest in every version of the program (64-bit FNV-1a), so a digest the program kept in a saved
// file still names the part when the file is read back, whatever the part's name is then.

#include <cstdint>
#include <string>
#include <string_view>

namespace velantis {

std::uint64_t PartDigest(std::string_view bytes);

// The digest as 16 lower-case hexadecimal digits, and back (nothing but 0 for other text).
std::string DigestText(std::uint64_t digest);
std::uint64_t DigestFromText(std::string_view text);

}  // namespace velantis
