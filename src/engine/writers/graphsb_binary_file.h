// Binary result files of the graph pictures, written with the exchange files' one writer.
#pragma once

#include "velantis2_binary_io.h"
#include "writers/binary_output.h"

namespace velantis::engine::writers {

// The value of a series for a binary file: a missing value (NaN) becomes -999, the mark the
// graph pictures leave out.
inline float GraphValue(float value) { return exchange::MarkedValue(value); }

}  // namespace velantis::engine::writers
