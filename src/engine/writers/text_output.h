// Text output of the engine's result files: fixed-column numbers that the readers cut by
// character position, and whole-file writes with CR LF line ends.
#pragma once

#include "engine_export.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velantis::engine::writers {

// value right-aligned in exactly `width` characters with `decimals` decimals, "." as decimal
// point whatever the locale, never an exponent. A value that does not fit loses decimals first;
// one that does not fit even without decimals is clamped to the widest number that fits.
// NaN and infinities are written as 0.
VELANTIS_ENGINE_INTERNAL std::string FixedNumber(double value, int width, int decimals);

// An integer right-aligned in exactly `width` characters (clamped like FixedNumber).
VELANTIS_ENGINE_INTERNAL std::string FixedInteger(long long value, int width);

// text cut or padded with blanks on the right to exactly `width` characters, each non-ASCII
// (UTF-8) character replaced by one blank.
VELANTIS_ENGINE_INTERNAL std::string FixedText(const std::string& text, int width);

// Shortest plain decimal form of a value (up to `decimals` decimals, trailing zeros dropped),
// for the comma-separated files.
VELANTIS_ENGINE_INTERNAL std::string PlainNumber(double value, int decimals);

// Writes the lines with CR LF ends into `path` through a temporary file in the same folder that
// replaces the target only when complete. Throws std::runtime_error naming the file on failure.
VELANTIS_ENGINE_INTERNAL void WriteTextFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace velantis::engine::writers
