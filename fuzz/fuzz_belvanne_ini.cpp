// The reader of Belvanne.Ini, the settings file of a correlation run.
#include "correlation/corr_ini.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velantis::engine::correlation::CorrConfig config;
  velantis::engine::correlation::ParseCorrelationIni(velantis::fuzz::AsText(data, size), config);
  return 0;
}
