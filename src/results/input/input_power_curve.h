#pragma once

// The turbine power curve of the PowerCurve sheet (up to 128 curves, the one chosen in Input!AW20)
// and the air-density inputs: the run's checked reading (steps 17 and 18), the refresh that
// points the Input chart at the curve and writes the density-corrected curve to TempData, and the
// drop-downs of the Input sheet.

#include <array>
#include <utility>
#include <vector>

#include "results/run_context.h"

namespace velantis {

// Step 17: the selected curve, checked. False ends the run.
bool ReadRunPowerCurve(const RunContext& ctx);
// Step 18: the air-density inputs of the chosen method, checked, into Settings 169..184.
bool ReadAirDensityInputs(const RunContext& ctx);

// The refresh: curve list, chart, checks and the density-corrected curve in TempData!AH1:AI105.
// Shows a check's message and returns early on a failure.
void ReadPowerCurve(const RunContext& ctx);
void ReadPowerCurve(Application& app, RunState& state);
// Input!AW21:AW148: one formula per curve showing its name, or "" when it has none.
void PreparePowerCurveList(const RunContext& ctx);
void PreparePowerCurveList(Application& app);
// Names and wires the Input sheet's three drop-downs (SelectPC, SelectWBL, SelectAD).
void SetupInputDropDowns(const RunContext& ctx);
void SetupInputDropDowns(Application& app);

// Air-density ratio of the site to the standard density.
//   method 1: from the elevation z (m);
//   method 2: from the lapse rate (K per m) and the mean temperature (K);
//   other:    the mean of the twelve monthly densities (kg/m3) over 1.225.
double AirDensityRatio(int method, double elevation_m, double gamma_k_per_m, double theta_kelvin,
                       const std::array<double, 12>& monthly_densities);

// The curve corrected for the ratio: a pitch curve (control type 2) moves its speeds by
// r^-0.33333333, a stall curve (1) scales its powers by r. Pairs of (speed, power).
std::vector<std::pair<float, float>> DensityCorrectedCurve(const std::vector<std::pair<float, float>>& curve,
                                                           int control_type, double ratio);

}  // namespace velantis
