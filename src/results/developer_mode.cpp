/*
 * Checks the environment variable first: exactly "1" turns the mode on, and anything else defers
 * to the stored setting.
 */
#include "results/developer_mode.h"

#include <cstdlib>
#include <string>

#include "host/files/settings_store.h"

namespace velantis {

bool DeveloperModeOn(SettingsStore& settings) {
  const char* env = std::getenv("VELANTIS_DEVELOPER");
  if (env != nullptr && std::string(env) == "1") return true;
  return IsSwitchOn(settings.Read("DeveloperMode"));
}

}  // namespace velantis
