#pragma once

// The developer prompt for a WAsP TAB adjustment: asks for the target site's TAB file and hands
// its name to the engine through WaspTabAdj.txt and kWaspTabAdjustment.

namespace velantis {

class SettingsStore;
class Ui;
struct CorrelationRun;

// Runs only in developer mode with the setting WaspTabAdjustment equal to 1. A name that is
// found (relative names in the working folder) is written to WaspTabAdj.txt and kWaspTabAdjustment
// becomes 1; an empty answer or a missing file lets the run go on without adjustment.
void AskWaspTabAdjustment(Ui& ui, SettingsStore& settings, CorrelationRun& run);

}  // namespace velantis
