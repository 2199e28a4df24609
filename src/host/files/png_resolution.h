#pragma once

// The resolution a PNG picture is meant to be shown at, kept in its pHYs chunk (pixels per
// metre). Graph pictures are exported at 200 per inch; a workbook places a picture at
// pixels * 72 / resolution points.

#include <string>

namespace velantis {

// Pictures without a resolution are shown at screen resolution.
inline constexpr double kDefaultPictureDpi = 96.0;
// The export resolution of every graph picture the program draws.
inline constexpr double kExportPictureDpi = 200.0;

// The picture's resolution in pixels per inch from its pHYs chunk; kDefaultPictureDpi when the
// chunk is absent, gives no unit (aspect ratio only) or is not valid. `png` must be a PNG.
double PngDpi(const std::string& png);

// The same PNG with a pHYs chunk for `dpi` (the same both ways) right after IHDR, replacing any
// pHYs it had. Throws std::invalid_argument when the bytes are no PNG or dpi is not positive.
std::string WithPngDpi(const std::string& png, double dpi);

}  // namespace velantis
