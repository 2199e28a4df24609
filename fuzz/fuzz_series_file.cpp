// The reader of correlation series files (binary and text forms).
#include <cmath>

#include "correlation/corr_series_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velantis::engine::correlation::CorrSeries series;
  velantis::engine::correlation::ReadSeriesBytes(velantis::fuzz::AsText(data, size), series);
  return 0;
}
