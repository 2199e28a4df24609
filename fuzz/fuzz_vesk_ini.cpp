// The reader of vesk.ini, the run settings file.
#include "fuzz_support.h"
#include "ini_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velantis::engine::RunConfig config;
  velantis::engine::ParseRunConfig(velantis::fuzz::AsText(data, size), config);
  velantis::engine::SplitWriteRecord(velantis::fuzz::AsText(data, size));
  return 0;
}
