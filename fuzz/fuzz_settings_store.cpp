// The settings store on a file of any content: reads, then a write (which must either replace
// the file or raise SettingsFileError, never crash).
#include "fuzz_support.h"
#include "host/files/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = velantis::fuzz::WriteScratchFile("settings.json", velantis::fuzz::AsText(data, size));
  velantis::SettingsStore store(file);
  try {
    store.RegKeyExists(velantis::kSettingsRoot, velantis::kSettingsKey);
    velantis::RegValue v = store.Read("GreekLanguage");
    velantis::NumericValue(v);
    velantis::RegValueText(v);
    velantis::RegValueText(store.Read("LastFolder"));
    store.Write("LastFolder", std::string("/tmp"));
    store.Write("Count", 3.5);
  } catch (const velantis::SettingsFileError&) {
  }
  return 0;
}
