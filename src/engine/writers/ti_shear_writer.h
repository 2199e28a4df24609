// DayTIvsShear<k>.bin and NigTIvsShear<k>.bin, k = 1, 2: turbulence intensity against the
// shear exponent for the day and the night records of one direction sector per pass.
//   Pass 1 takes the main sector (kMainSector, share kMainSectorShare), pass 2 the second sector
//   (kSecondSector, share kSecondSectorShare); a pass without a sector has sector 0 and no records.
//   DayTIvsShear<k>.bin: Int32 sector, Single share (fraction), then records
//     (Single TI in %, Single alpha).
//   NigTIvsShear<k>.bin: the same records, no header.
// A record enters when it lies in the pass sector, its reference speed lies in the TI band
// kTiBandLow..kTiBandHigh (both limits included) and it has a TI and an accepted exponent.
// Day: hours kTiShearDayFirstHour to kTiShearDayLastHour, the last hour excluded (10 and 18: records stamped
// 10:00 to 17:59); night: kTiShearNightFirstHour to kTiShearNightLastHour across midnight (22 and 6: 22:00 to
// 05:59). A period whose first and last hour are equal covers the whole day.
// Written with two or more anemometers and a wind-speed SDV.
// Records: exchange::TiShearDayFile and exchange::PointList of velantis2_graph_records.h.
#pragma once

#include <filesystem>

#include "dataset.h"
#include "engine_export.h"
#include "writers/binary_output.h"

namespace velantis::engine::writers {

struct TiShearPass {
  BinaryWriter day;
  BinaryWriter night;
};

// Pass k = 1 or 2.
VELANTIS_ENGINE_INTERNAL TiShearPass TiShearPassBytes(const RunData& run, int pass);

// True when hour h (0..23) lies in the period from hour `first` to hour `last`.
VELANTIS_ENGINE_INTERNAL bool HourInPeriod(int h, int first, int last);

// Writes the four files into `folder` under their condition, else removes old ones.
VELANTIS_ENGINE_INTERNAL void WriteTiShearFiles(const RunData& run, const std::filesystem::path& folder);

}  // namespace velantis::engine::writers
