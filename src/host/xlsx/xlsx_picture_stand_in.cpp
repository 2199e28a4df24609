/*
 * Makes and recognises small PNG files that carry a picture's number in place of its pixels.
 * PictureStandIn walks the chunks of a PNG, copies them without IDAT and IEND, then adds a tEXt
 * chunk with the number and a new IEND. StandInPicture walks a part the same way and reads the
 * number back. Both sides use kKey with its terminating zero, so a change to the key changes
 * writing and reading together.
 */
#include "host/xlsx/xlsx_picture_stand_in.h"

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstring>

namespace velantis {

namespace {

constexpr char kStandInSignature[] = "\x89PNG\r\n\x1a\n";
constexpr std::size_t kStandInSignatureSize = 8;
constexpr char kKey[] = "velantis-picture";

std::uint32_t Be32(const std::string& s, std::size_t at) {
  return std::uint32_t(static_cast<unsigned char>(s[at])) << 24 | std::uint32_t(static_cast<unsigned char>(s[at + 1])) << 16 |
         std::uint32_t(static_cast<unsigned char>(s[at + 2])) << 8 | std::uint32_t(static_cast<unsigned char>(s[at + 3]));
}

void PutBe32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBe32(out, std::uint32_t(data.size()));
  // The length field counts the data alone, but the CRC covers type and data, so the checksum
  // starts after the length.
  const std::size_t start = out.size();
  out.append(type, 4);
  out += data;
  PutBe32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(out.data() + start), uInt(out.size() - start))));
}

// Calls fn(type, data offset, data length) for each chunk; false when the chunks do not fit
// the bytes.
template <class Fn>
bool ForEachStandInChunk(const std::string& png, Fn&& fn) {
  if (png.size() < kStandInSignatureSize || png.compare(0, kStandInSignatureSize, kStandInSignature, kStandInSignatureSize) != 0) return false;
  std::size_t at = kStandInSignatureSize;
  while (at + 12 <= png.size()) {
    const std::size_t length = Be32(png, at);
    // A chunk takes 12 bytes besides its data: length, type and CRC. The loop condition keeps this
    // subtraction from wrapping; with exactly 12 bytes left only a length of 0 passes.
    if (length > png.size() - at - 12) return false;
    const std::string type = png.substr(at + 4, 4);
    fn(type, at + 8, length);
    at += 12 + length;
    if (type == "IEND") return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> PictureStandIn(const std::string& png, std::size_t id) {
  std::string out(kStandInSignature, kStandInSignatureSize);
  bool header = false;
  const bool whole = ForEachStandInChunk(png, [&](const std::string& type, std::size_t at, std::size_t length) {
    if (type == "IDAT" || type == "IEND") return;
    if (type == "IHDR") header = true;
    PutChunk(out, type.c_str(), png.substr(at, length));
  });
  if (!whole || !header) return std::nullopt;
  std::string text(kKey, sizeof kKey);  // the key and its terminating zero
  text += std::to_string(id);
  PutChunk(out, "tEXt", text);
  PutChunk(out, "IEND", "");
  return out;
}

std::optional<std::size_t> StandInPicture(const std::string& part) {
  std::optional<std::size_t> id;
  bool image_data = false;
  ForEachStandInChunk(part, [&](const std::string& type, std::size_t at, std::size_t length) {
    if (type == "IDAT") image_data = true;
    if (type != "tEXt" || length <= sizeof kKey || part.compare(at, sizeof kKey, kKey, sizeof kKey) != 0) return;
    std::size_t value = 0;
    const char* first = part.data() + at + sizeof kKey;
    const char* last = part.data() + at + length;
    auto [end, ec] = std::from_chars(first, last, value);
    // The digits must fill the rest of the chunk: "12" gives 12, while "12a" or a number too large
    // for size_t sets nothing.
    if (ec == std::errc() && end == last) id = value;
  });
  if (image_data) return std::nullopt;  // a real picture, whatever its texts say
  return id;
}

}  // namespace velantis
