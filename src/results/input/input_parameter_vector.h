#pragma once

// The run's fixed slots of the parameter vector Settings, the speed bins, the least hours of a
// bin, and the parameter dump Velantis.dbg.

#include <filesystem>
#include <string>

#include "results/run_state.h"

namespace velantis {

// Slots 5..24, 181 and 325, from the analysis constants, the sectors and the power curve.
void FillSettingsGroup1(RunState& state);
// Slot 0, 332..398: fixed engine parameters and the turbulence band.
void FillSettingsGroup2(RunState& state);

// MinBinHours from kMinimumBinHours, never below one time step.
void DeriveMinBinHours(RunState& state);
// SpeedBinEdges(k) = kSpeedBinWidth x (k - 1) for k = 1..26, edge 27 = 99.
void BuildSpeedBinEdges(RunState& state);
// Quantities 12 and 13 renamed when they carry the direction SDV or the minimum wind speed.
void RenameSpecialControlSignals(RunState& state);

// Text of Velantis.dbg: Settings(0..1000), the curve name, point count and points (CR LF lines).
std::string BuildDebugDump(const RunState& state);
void WriteDebugDump(const RunState& state, const std::filesystem::path& folder);

// ModifyShear.txt: one record with the length and the quoted name of the wind-shear file.
void WriteModifyShear(const std::string& file_name, const std::filesystem::path& folder);

}  // namespace velantis
