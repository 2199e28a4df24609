// Per-record derived series: reference speed and direction, sectors and bins, turbulence
// intensity, shear exponent, hub-height speed, air density and turbine energy. Also fills the
// ExtraPosition (air density) and ProductionPosition (kWh) channels of the store.
#pragma once

#include <vector>

#include "dataset.h"
#include "engine_export.h"
#include "wind_shear_table.h"

namespace velantis::engine {

struct PowerCurveInput {
  int points = 0;
  const float* speed = nullptr;  // m/s, not density-corrected
  const float* power = nullptr;  // kW
};

// Density of dry air from temperature (degC) and pressure (hPa), kg/m3.
inline double AirDensity(double temperatureC, double pressureHpa) {
  return pressureHpa * 100.0 / (287.05 * (temperatureC + 273.15));
}

inline constexpr double kFeetPerMetre = 3.28084;

// Site density ratio (to 1.225 kg/m3) of air-density methods 1 and 2; month m (1..12) for method 3.
// Method 1 is exp(-0.0000310898 z) x 1.226 / 1.225 with the elevation z in feet.
VELANTIS_ENGINE_INTERNAL double SiteDensityRatio(const float* settings, int month);

// The density (kg/m3) every energy figure of a record uses: with method 0 (slot 184) the
// record's own density (measured, else the site's), else the site density of the method.
VELANTIS_ENGINE_INTERNAL double EnergyDensity(const float* settings, double recordDensity, int month);
// The same with the site density (kg/m3) of the record's month already known.
VELANTIS_ENGINE_INTERNAL double EnergyDensityAtSite(const float* settings, double recordDensity, double siteDensity);

// The anemometer pair the hub speed is carried from (instrument numbers 1..n, 0 = none): the
// neighbours around the hub, the upper pair above the top, the lower pair below the lowest; the
// base is the one of the two the hub is carried from (the nearer; the top one above the top).
struct HubPair {
  int lower = 0, upper = 0, base = 0;
  double lowerHeight = 0, upperHeight = 0, baseHeight = 0;
  bool valid() const { return lower > 0 && upper > 0 && upperHeight > lowerHeight; }
};
VELANTIS_ENGINE_INTERNAL HubPair ChooseHubPair(const std::vector<float>& heights, int anemometers, double hub);

// Power of the curve at speed u (linear between points, 0 outside the curve).
VELANTIS_ENGINE_INTERNAL double CurvePower(const PowerCurveInput& curve, double u);

// importedShear (optional, same sector count as sectors): exponents that replace the measured
// ones in the hub-height extrapolation.
VELANTIS_ENGINE_INTERNAL void ComputeDerived(const RunConfig& config, const float* settings,
                                             const SectorTable& sectors, const SectorTable& polar,
                                             const PowerCurveInput& curve, RecordStore& store,
                                             RunDerived& derived, RunSummary& summary,
                                             const WindShearTable* importedShear = nullptr);

}  // namespace velantis::engine
