#include "host/files/png_resolution.h"

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace velantis {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr std::size_t kPngSignatureSize = 8;

std::uint32_t ReadBe32(const std::string& b, std::size_t at) {
  return (std::uint32_t(static_cast<unsigned char>(b[at])) << 24) |
         (std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16) |
         (std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8) |
         std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}

void AppendBe32(std::string& out, std::uint32_t v) {
  out.push_back(char((v >> 24) & 0xFF));
  out.push_back(char((v >> 16) & 0xFF));
  out.push_back(char((v >> 8) & 0xFF));
  out.push_back(char(v & 0xFF));
}

bool HasSignature(const std::string& b) {
  static const char kSig[kPngSignatureSize] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
  return b.size() >= kPngSignatureSize && b.compare(0, kPngSignatureSize, kSig, kPngSignatureSize) == 0;
}

// One chunk of the file: where it starts, its data length and type.
struct Chunk {
  std::size_t at = 0;
  std::uint32_t length = 0;
  std::string type;
  std::size_t End() const { return at + 12 + length; }
};

// Calls `visit` for each whole chunk until it returns false or the data end.
template <typename Visit>
void ForEachPngChunk(const std::string& b, Visit visit) {
  std::size_t at = kPngSignatureSize;
  while (at + 12 <= b.size()) {
    Chunk c{at, ReadBe32(b, at), b.substr(at + 4, 4)};
    if (c.End() > b.size() || !visit(c)) return;
    if (c.type == "IEND") return;
    at = c.End();
  }
}

}  // namespace

double PngDpi(const std::string& png) {
  double dpi = kDefaultPictureDpi;
  if (!HasSignature(png)) return dpi;
  ForEachPngChunk(png, [&](const Chunk& c) {
    if (c.type == "IDAT") return false;  // pHYs comes before the image data
    if (c.type != "pHYs" || c.length != 9) return true;
    const std::uint32_t x = ReadBe32(png, c.at + 8);
    const bool metres = png[c.at + 16] == 1;
    if (metres && x > 0) {
      // Whole pixels per metre give the resolution to within 0.0254 per inch: 96 per inch is
      // stored as 3780 per metre (96.012 per inch) and read back as 96.
      dpi = double(x) * kMetresPerInch;
      if (std::abs(dpi - std::round(dpi)) < kMetresPerInch) dpi = std::round(dpi);
    }
    return false;
  });
  return dpi;
}

std::string WithPngDpi(const std::string& png, double dpi) {
  if (!(dpi > 0)) throw std::invalid_argument("picture resolution must be positive");
  if (!HasSignature(png) || png.size() < kPngSignatureSize + 12 || png.compare(kPngSignatureSize + 4, 4, "IHDR") != 0)
    throw std::invalid_argument("the bytes are no PNG picture");
  const std::uint32_t per_metre = std::uint32_t(std::lround(dpi / kMetresPerInch));
  std::string chunk;
  AppendBe32(chunk, 9);
  chunk += "pHYs";
  AppendBe32(chunk, per_metre);
  AppendBe32(chunk, per_metre);
  chunk.push_back(char(1));  // unit: metre
  const auto* typed = reinterpret_cast<const Bytef*>(chunk.data() + 4);
  AppendBe32(chunk, std::uint32_t(crc32(crc32(0L, Z_NULL, 0), typed, 13)));

  std::string out = png.substr(0, kPngSignatureSize);
  bool inserted = false;
  std::size_t copied_to = kPngSignatureSize;
  ForEachPngChunk(png, [&](const Chunk& c) {
    if (c.type != "pHYs") out.append(png, c.at, c.End() - c.at);
    if (c.type == "IHDR" && !inserted) {
      out += chunk;
      inserted = true;
    }
    copied_to = c.End();
    return true;
  });
  out.append(png, copied_to, std::string::npos);  // anything after IEND stays as it was
  return out;
}

}  // namespace velantis
