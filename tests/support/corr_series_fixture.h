#pragma once

// Small series files of a correlation run (ref0-inc0.bin, ref-inc.bin, sync.bin, pred.bin) in
// the engine's layout, and a stand-in for the engine's timeunpack, for the tests of their readers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "computation/engine_library.h"

namespace velantis::testing {

// One site's block as a test writes it; empty sdv or gust: the array is left out of the file.
struct SeriesBlockFixture {
  std::vector<float> speed;
  std::vector<float> direction;
  std::vector<float> sdv;
  std::vector<float> gust;
  std::vector<std::int32_t> times;
};

// Header HasSdv / HasGust values derive from the blocks (1 when the array is given, else 0).
std::string Ref0Inc0Bytes(const SeriesBlockFixture& ref, const SeriesBlockFixture& target);
std::string RefIncBytes(const SeriesBlockFixture& ref, const SeriesBlockFixture& target);
std::string SyncBytes(const SeriesBlockFixture& ref, const SeriesBlockFixture& target);
std::string PredBytes(const SeriesBlockFixture& pred);

// n records from `first_time`, `step` seconds apart, with speeds first_speed + k x speed_step
// and directions (k x direction_step) mod 360.
SeriesBlockFixture RegularSeries(int n, std::int32_t first_time, std::int32_t step, float first_speed,
                                 float speed_step, float direction_step);

// Engine functions whose timeunpack splits seconds since 2000-01-01 (no other function bound).
EngineFunctions FakeTimeEngine();

}  // namespace velantis::testing
