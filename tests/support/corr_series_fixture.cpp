/*
 * Turns small in-memory series blocks into the byte strings of correlation files. RegularSeries
 * makes a block, and each function ending in Bytes writes counts, flags and arrays into a fresh
 * BinaryFieldWriter and returns its bytes. The layouts differ in where the counts and headers
 * stand. FakeTimeEngine separately supplies the splitting of packed times.
 */
#include "support/corr_series_fixture.h"

#include <cmath>

#include "support/binary_fields.h"

namespace velantis::testing {

namespace {

void Header(BinaryFieldWriter& w, const SeriesBlockFixture& b) {
  w.Int32(7).Int32(-3).Int32(b.sdv.empty() ? 0 : 1).Int32(b.gust.empty() ? 0 : 1);
}

// The arrays follow each other without lengths of their own. The callers write only speed.size(),
// so an array that is not empty must have that length.
void Block(BinaryFieldWriter& w, const SeriesBlockFixture& b) {
  for (float v : b.speed) w.Single(v);
  for (float v : b.direction) w.Single(v);
  for (float v : b.sdv) w.Single(v);
  for (float v : b.gust) w.Single(v);
  for (std::int32_t t : b.times) w.Int32(t);
}

void FakeTimeUnpack(const int32_t* packed, int16_t* year, int16_t* month, int16_t* day, int16_t* hour,
                    int16_t* minute, int16_t* second) {
  std::int64_t s = *packed;
  std::int64_t days = s / 86400;
  std::int64_t rest = s % 86400;
  // Division truncates towards zero, so times before 2000 need a floor: -1 gives days 0 and rest
  // -1, corrected to day -1 and 86399, which is 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from days since 2000-01-01 (Howard Hinnant's algorithm, epoch shifted).
  std::int64_t z = days + 10957 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // The computed year starts in March, so January and February belong to the next civil year: day
  // 0 gives y 1999 and m 1, and becomes 2000.
  if (m <= 2) ++y;
  *year = int16_t(y);
  *month = int16_t(m);
  *day = int16_t(d);
  *hour = int16_t(rest / 3600);
  *minute = int16_t(rest % 3600 / 60);
  *second = int16_t(rest % 60);
}

}  // namespace

std::string Ref0Inc0Bytes(const SeriesBlockFixture& ref, const SeriesBlockFixture& target) {
  BinaryFieldWriter w;
  w.Int32(12345).Int32(std::int32_t(ref.speed.size()));
  Header(w, ref);
  Block(w, ref);
  w.Int32(std::int32_t(target.speed.size()));
  Header(w, target);
  Block(w, target);
  return w.bytes();
}

std::string RefIncBytes(const SeriesBlockFixture& ref, const SeriesBlockFixture& target) {
  BinaryFieldWriter w;
  w.Int32(-1);
  // Both headers come before the first count here, whereas Ref0Inc0Bytes puts each header directly
  // before its block.
  Header(w, ref);
  Header(w, target);
  w.Int32(std::int32_t(ref.speed.size()));
  Block(w, ref);
  w.Int32(std::int32_t(target.speed.size()));
  Block(w, target);
  return w.bytes();
}

std::string SyncBytes(const SeriesBlockFixture& ref, const SeriesBlockFixture& target) {
  BinaryFieldWriter w;
  // One count serves both blocks, so target must have as many records as ref.
  w.Int32(99).Int32(std::int32_t(ref.speed.size()));
  Block(w, ref);
  Block(w, target);
  return w.bytes();
}

std::string PredBytes(const SeriesBlockFixture& pred) {
  BinaryFieldWriter w;
  w.Int32(0).Int32(std::int32_t(pred.speed.size()));
  Block(w, pred);
  return w.bytes();
}

SeriesBlockFixture RegularSeries(int n, std::int32_t first_time, std::int32_t step, float first_speed,
                                 float speed_step, float direction_step) {
  SeriesBlockFixture b;
  for (int k = 0; k < n; ++k) {
    b.speed.push_back(first_speed + float(k) * speed_step);
    b.direction.push_back(std::fmod(float(k) * direction_step, 360.0f));
    b.times.push_back(first_time + k * step);
  }
  return b;
}

EngineFunctions FakeTimeEngine() {
  EngineFunctions f;
  f.timeunpack = &FakeTimeUnpack;
  return f;
}

}  // namespace velantis::testing
