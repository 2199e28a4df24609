#pragma once

// Colours: RGB longs as the host stores them (0x00BBGGRR) and the 56-colour default palette
// that colour indexes refer to.

#include <cstdint>

namespace velantis {

// The host's RGB long: red in the low byte, blue in the high byte.
constexpr long Rgb(int red, int green, int blue) {
  return long(red & 0xFF) | (long(green & 0xFF) << 8) | (long(blue & 0xFF) << 16);
}
constexpr int RedOf(long bgr) { return int(bgr & 0xFF); }
constexpr int GreenOf(long bgr) { return int((bgr >> 8) & 0xFF); }
constexpr int BlueOf(long bgr) { return int((bgr >> 16) & 0xFF); }

// 0xRRGGBB (as file formats and libxlsxwriter write it) from the host's long and back.
constexpr std::uint32_t BgrToRgbHex(long bgr) {
  return (std::uint32_t(RedOf(bgr)) << 16) | (std::uint32_t(GreenOf(bgr)) << 8) |
         std::uint32_t(BlueOf(bgr));
}
constexpr long RgbHexToBgr(std::uint32_t rgb) {
  return Rgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

// The default palette: index 1..56 -> host RGB long. Outside 1..56: black.
long PaletteColour(int index);
// The palette index whose colour equals `bgr` exactly, or 0 when none does.
int PaletteIndexOf(long bgr);

}  // namespace velantis
