#pragma once

// What the turbulence, shear and instrument-comparison graph methods share: the reading of the
// engine's binary files (binary_input.h), the numbers in graph texts, the common steps of a polar
// and an x-y picture, and the deletion of input files under the erase option.

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/text/vb_number.h"
#include "pictures/binary_input.h"

namespace velantis {

struct GraphForm;
class GraphModel;
class PolarGraph;
class XyGraph;

// The smallest multiple of 10^-decimals that is not below the value (taken at its nearest form of
// six more decimals, so that 1.2 held as a single stays 1.2): an axis limit that covers it.
double RoundUpTo(double value, int decimals);




}  // namespace velantis
