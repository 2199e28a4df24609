// Per-record derived series: reference speed and direction, sectors and bins, turbulence
// intensity, shear exponent, hub-height speed, air density and turbine energy. Also fills the
// ExtraPosition (air density) and ProductionPosition (kWh) channels of the store.
#pragma once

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

// Site density ratio (to 1.225 kg/m3) of air-density methods 1 and 2; month m (1..12) for method 3.
VELANTIS_ENGINE_INTERNAL double SiteDensityRatio(const float* settings, int month);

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
