#pragma once

// What the inclination, direction-SDV, shear-polar, profile, speed-SDV, speed-direction and
// minimum/maximum graph methods share: reading the engine's input files, the texts built into
// titles, and the clean-up of an input file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/text/vb_number.h"
#include "pictures/binary_input.h"
#include "pictures/graph_form.h"

namespace velantis {

// The lines of a text input file (a line ends at CR LF, a lone CR or LF). Throws
// std::runtime_error naming the file when it cannot be read.
std::vector<std::string> ReadGraphTextLines(const std::filesystem::path& file);

// The line at a 0-based index; throws std::runtime_error naming the file when it has fewer.
const std::string& GraphTextLine(const std::vector<std::string>& lines, size_t index, const std::string& file_name);


// The averaging text of the subtitles: "10min", "1-hour" (Greek "10λεπτα", "1ωρα").
std::string AveragingText(int32_t time_step_seconds, bool greek);

// A height as its shortest decimal text (40, 42.5).
std::string HeightText(float height);

// Subset colour from opacity, red, green, blue.
inline GraphColour Argb(int a, int r, int g, int b) { return ColourFromArgb(a, r, g, b); }




}  // namespace velantis
