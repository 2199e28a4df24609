#pragma once

// The two polar pictures of each vane that PE_DirSDVvsDir has the engine's dir_binning compute:
// the vane's direction SDV per 6-degree direction bin, and the ratio of its direction SDV to the
// reference vane's, both over the records with a reference speed of 7 to 10 m/s.

#include <string>
#include <vector>

#include "graphs/graph_methods.h"

namespace velantis {

struct DirectionSdvSeries {
  const std::vector<float>& speed;          // reference anemometer
  const std::vector<float>& reference_sdv;  // reference vane's direction SDV
  const std::vector<float>& direction;      // this vane's direction
  const std::vector<float>& sdv;            // this vane's direction SDV
};

// Writes polar_DirSdv<k>.png. Does nothing when the engine is not loaded.
void DrawDirectionSdvPolar(GraphForm& form, const DirectionSdvSeries& series, int k);

// Writes polar_DirSdvRatio<n>.png for vane k. Does nothing when the engine is not loaded.
void DrawDirectionSdvRatioPolar(GraphForm& form, const DirectionSdvSeries& series, int k, int n);

// The radial scale of the two graphs from the smallest and largest drawn value: minimum,
// maximum, label step and tick step.
struct RadialScale {
  double minimum = 0;
  double maximum = 0;
  double label_step = 0;
  double tick_step = 0;
};
RadialScale DirectionSdvRadialScale(double smallest, double largest);
RadialScale DirectionSdvRatioRadialScale(double smallest, double largest);

}  // namespace velantis
