#pragma once

// The tower-shadow pictures: the speed of each anemometer relative to the reference anemometer
// against the wind direction, one polar picture "tube<k>.png" per anemometer other than the
// reference, from the engine's "TowerShadow.bin".

#include <filesystem>
#include <vector>

namespace velantis {

struct GraphForm;

struct TowerShadowData {
  std::vector<float> directions;           // one per record read
  std::vector<std::vector<float>> values;  // [anemometer 0..N-1][record]
  int records() const { return static_cast<int>(directions.size()); }
};

// Reads whole records of 12 + 8 N bytes (N anemometers) up to the end of the file, at most
// `record_limit` of them: field 1 (direction) and field 4 (N ratios). A missing file throws
// std::runtime_error naming it; a trailing part record is not read.
TowerShadowData ReadTowerShadowFile(const std::filesystem::path& file, int anemometers, int record_limit);

// Draws tube1.png, tube2.png, ... (600 x 600) for the anemometers other than the reference, in
// order. Without "TowerShadow.bin" in the working folder nothing is drawn.
void DrawTowerShadowGraphs(GraphForm& form);

}  // namespace velantis
