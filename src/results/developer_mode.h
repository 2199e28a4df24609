#pragma once

// Whether the user works in developer mode (further tables and notes in the results).

namespace velantis {

class SettingsStore;

// True when the settings value DeveloperMode or the environment variable VELANTIS_DEVELOPER is 1.
bool DeveloperModeOn(SettingsStore& settings);

}  // namespace velantis
