#pragma once

// The one-hour average export beside the U37 file: its switch in the settings and the file it
// writes. The Run checks the file before its long work and writes it at its end.

#include <filesystem>
#include <string>

namespace velantis {

class SettingsStore;
struct RunInputs;
struct RunState;

// The switch of that export, read from the settings into `state` (written as 0 when missing).
// Gives the message naming a value that is neither 0 nor 1 (the switch is then left as it was,
// and the value in the settings file as the user wrote it); empty otherwise.
std::string ReadExportSwitch(RunState& state, SettingsStore& settings);
// The file the export writes ("U37 name" + "_1h.txt"), or empty when this run exports nothing
// (no U37, a time step of an hour or more, the switch off).
std::filesystem::path HourlyExportFileOf(const RunInputs& state);

}  // namespace velantis
