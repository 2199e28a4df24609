/*
 * Collects points of turbulence intensity against shear exponent for two direction sectors, split
 * by hour into a day and a night list. TiShearPassBytes takes the sector for its pass from the
 * settings, filters the records and builds both buffers in memory. WriteTiShearFiles runs it for
 * both passes and writes the buffers, or removes the four files when the run lacks the needed
 * instruments.
 */
#include "writers/ti_shear_writer.h"
#include "velantis2_graph_records.h"

#include <string>

#include "writers/instrument_series.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis::engine::writers {

bool HourInPeriod(int h, int first, int last) {
  if (first == last) return true;
  // The first hour is included, the last excluded. With 22 and 6 the period wraps past midnight:
  // 23 passes the first test below, 5 the second, and 6 fails both.
  if (first < last) return h >= first && h < last;
  return h >= first || h < last;
}

TiShearPass TiShearPassBytes(const RunData& run, int pass) {
  const RunDerived& d = *run.derived;
  const int sectorSlot = pass == 1 ? vesk_slot::kMainSector : vesk_slot::kSecondSector;
  int sector = SlotInteger(run, sectorSlot);
  // An out-of-range sector becomes 0, the mark for a pass without a sector. Such a pass still
  // writes its day data, with share 0 and no points, and leaves the night buffer empty.
  if (sector < 1 || sector > run.sectors->count) sector = 0;
  exchange::TiShearDayFile day;
  exchange::PointList night;
  day.sector = sector;
  day.share = sector > 0 ? run.settings[pass == 1 ? vesk_slot::kMainSectorShare : vesk_slot::kSecondSectorShare] : 0.0f;
  TiShearPass out;
  if (sector == 0) {
    exchange::WriteTiShearDayFile(out.day, day);
    return out;
  }
  const float low = run.settings[vesk_slot::kTiBandLow];
  const float high = run.settings[vesk_slot::kTiBandHigh];
  const int dayFirst = SlotInteger(run, vesk_slot::kTiShearDayFirstHour), dayLast = SlotInteger(run, vesk_slot::kTiShearDayLastHour);
  const int nightFirst = SlotInteger(run, vesk_slot::kTiShearNightFirstHour), nightLast = SlotInteger(run, vesk_slot::kTiShearNightLastHour);
  for (size_t r = 0; r < d.speed.size(); ++r) {
    if (d.sector[r] != sector || !IsValid(d.ti[r]) || !IsValid(d.alpha[r])) continue;
    const float u = d.speed[r];
    if (!IsValid(u) || u < low || u > high) continue;
    const int h = d.hour[r];
    // Day is tested first, so an hour lying in both periods counts as day only; if the day covers
    // all hours, the night list stays empty.
    exchange::PointList* target = HourInPeriod(h, dayFirst, dayLast)       ? &day.points
                                  : HourInPeriod(h, nightFirst, nightLast) ? &night
                                                                           : nullptr;
    if (target == nullptr) continue;
    // TI is held as a fraction and written in percent: 0.12 becomes 12.
    target->Add(static_cast<float>(100.0 * d.ti[r]), d.alpha[r]);
  }
  exchange::WriteTiShearDayFile(out.day, day);
  exchange::WritePoints(out.night, night);
  return out;
}

void WriteTiShearFiles(const RunData& run, const std::filesystem::path& folder) {
  const RunConfig& c = *run.config;
  const bool wanted = c.Instruments(kSpeed) > 1 && c.Present(kSpeedSdv);
  for (int k = 1; k <= 2; ++k) {
    const std::filesystem::path day = folder / exchange_file::DayTiVsShear(k);
    const std::filesystem::path night = folder / exchange_file::NightTiVsShear(k);
    if (!wanted) {
      RemoveStaleFile(day);
      RemoveStaleFile(night);
      continue;
    }
    const TiShearPass bytes = TiShearPassBytes(run, k);
    WriteBinaryFile(day, bytes.day);
    WriteBinaryFile(night, bytes.night);
  }
}

}  // namespace velantis::engine::writers
