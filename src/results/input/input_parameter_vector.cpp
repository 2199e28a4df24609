/*
 * Turns the values held in RunState into the engine's numbered parameters and writes two text
 * files from them. The two fill functions store constants and analysis values in Settings, while
 * the derive and build functions read slots back to compute the least bin hours and the bin edges.
 * The dump is a plain listing of the resulting state, so it is useful only after the others have
 * run. Both files go through one helper that throws when writing fails.
 */
#include "results/input/input_parameter_vector.h"

#include <stdexcept>

#include "results/input/input_write_record.h"
#include "velantis2_files.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

void WriteTextFile(const std::filesystem::path& file, const std::string& text) {
  if (!velantis::files::WriteFileNoFollow(file, text)) throw std::runtime_error("Cannot write the file " + file.string());
}

}  // namespace

void FillSettingsGroup1(RunState& s) {
  auto& v = s.Settings;
  // A level count above kMaxInstruments falls back to element 0; at() throws if the index is still
  // outside Heights.
  v[vesk_slot::kTopLevelHeight] = s.Heights.at(std::size_t(s.MaxLevels <= kMaxInstruments ? s.MaxLevels : 0));
  v[vesk_slot::kSiteElevation] = s.SiteElevation;
  v[vesk_slot::kSpeedBinCount] = 26;
  v[vesk_slot::kSpeedBinWidth] = 1;
  v[vesk_slot::kCalmSpeed] = s.CalmSpeed;
  v[vesk_slot::kSectorBarSpeedLimits] = 5;
  v[vesk_slot::kSectorBarSpeedLimits + 1] = 10;
  v[vesk_slot::kSectorBarSpeedLimits + 2] = 15;
  v[vesk_slot::kSectorCount] = float(s.SectorCount);
  v[vesk_slot::kLibraryParameter14] = 3;
  v[vesk_slot::kWeibullMethod] = float(s.OptionAW6);
  v[vesk_slot::kTimeStepSeconds] = float(s.TimeStepSeconds);
  v[vesk_slot::kShearCoefficient] = s.ShearCoefficient;
  v[vesk_slot::kHubHeight] = s.TowerHeight;
  v[vesk_slot::kTiReferenceSpeed] = s.TiReferenceSpeed;
  v[vesk_slot::kTiHalfBand] = s.TiHalfBand;
  v[vesk_slot::kRangeLow] = s.RangeLow;
  v[vesk_slot::kRangeHigh] = s.RangeHigh;
  v[vesk_slot::kPowerControlType] = float(s.PowerCurveControlType);
  v[vesk_slot::kLibraryParameter181] = 1;
  v[vesk_slot::kEnergyShareForTime] = 0.5f;
}

void FillSettingsGroup2(RunState& s) {
  auto& v = s.Settings;
  v[vesk_slot::kLibraryParameter0] = 1;
  v[vesk_slot::kLibraryParameter332] = 1;
  v[vesk_slot::kLibraryParameter335] = -1000000;
  v[vesk_slot::kLibraryParameter336] = 1000000;
  v[vesk_slot::kLibraryParameter337] = 0;
  v[vesk_slot::kLibraryParameter338] = 999.99f;
  v[vesk_slot::kLibraryParameter339] = 8;
  v[vesk_slot::kLibraryParameter340] = 0;
  v[vesk_slot::kLibraryParameter341] = 9;
  v[vesk_slot::kFlowAngleSpreadLimit] = 20;
  v[vesk_slot::kFlowAngleRatioLow] = 1;
  v[vesk_slot::kFlowAngleRatioHigh] = 6;
  v[vesk_slot::kLibraryParameter347] = 10;
  v[vesk_slot::kTiShearDayFirstHour] = 10;
  v[vesk_slot::kTiShearDayLastHour] = 18;
  // With a reference speed of 15 and a half band of 0.5, the band runs from 14.5 to 15.5.
  v[vesk_slot::kTiBandLow] = s.TiReferenceSpeed - 1 * s.TiHalfBand;
  v[vesk_slot::kTiBandHigh] = s.TiReferenceSpeed + 1 * s.TiHalfBand;
  v[vesk_slot::kShearStatsSpeedLow] = 6;
  v[vesk_slot::kShearStatsSpeedHigh] = 16;
  v[vesk_slot::kTiShearNightFirstHour] = 22;
  v[vesk_slot::kTiShearNightLastHour] = 6;
  v[vesk_slot::kLibraryParameter381] = 1;
  v[vesk_slot::kPolarBinsDefault] = float(s.PolarBinsDefault);
  v[vesk_slot::kSpeedPolarSpeedLow] = 6;
  v[vesk_slot::kSpeedPolarSpeedHigh] = 16;
  v[vesk_slot::kInclinationPolarSpeedLow] = 6;
  v[vesk_slot::kInclinationPolarSpeedHigh] = 16;
}

// The comparison is made in seconds, the result kept in hours. With steps of 600 s, a setting of
// 0.1 h is 360 s and too short, so it becomes 600 / 3600, about 0.167 h; a setting of 1 h stays.
void DeriveMinBinHours(RunState& s) {
  s.MinBinHours = s.Settings[vesk_slot::kMinimumBinHours];
  if (double(s.MinBinHours) * 3600.0 < double(s.TimeStepSeconds)) {
    s.MinBinHours = float(double(s.TimeStepSeconds) / 3600.0);
  }
}

void BuildSpeedBinEdges(RunState& s) {
  for (int k = 1; k <= kSpeedBins; ++k) {
    s.SpeedBinEdges[k] = float(double(s.Settings[vesk_slot::kSpeedBinWidth]) * double(k - 1));
  }
  // With a width of 1 the regular edges are 0 to 25; this one closes the last bin far above them
  // instead of at 26.
  s.SpeedBinEdges[kSpeedBins + 1] = 99;
}

// Each signal needs both its flag and more than one instrument of the source quantity, so the
// instrument counts must be final before this call. Otherwise the names already in the tables
// stay.
void RenameSpecialControlSignals(RunState& s) {
  if (s.InstrumentCount[kWindDirection] > 1 && s.ControlAIsDirSdv) {
    s.QuantityNames[kControlSignalA] = "DIRsdv";
    s.QuantityUnits[kControlSignalA] = "\u00B0";
    s.InstrumentNames[kControlSignalA] = "SDV of wind direction";
  }
  if (s.InstrumentCount[kWindSpeed] > 1 && s.ControlBIsUmin) {
    s.QuantityNames[kControlSignalB] = "Umin";
    s.QuantityUnits[kControlSignalB] = "m/s";
    s.InstrumentNames[kControlSignalB] = "Min. Wind Speed";
  }
}

std::string BuildDebugDump(const RunState& s) {
  std::string out;
  for (float value : s.Settings) {
    out += InvariantSingleText(value);
    out += kCrLf;
  }
  out += s.PowerCurveName + kCrLf;
  out += InvariantIntegerText(s.PowerCurvePoints) + kCrLf;
  // The second bound keeps the loop inside the point arrays, whatever count the line above has
  // written.
  for (int j = 1; j <= s.PowerCurvePoints && j <= kMaxPowerCurvePoints; ++j) {
    out += WriteRecord().Number(s.PowerCurveSpeed[j]).Number(s.PowerCurvePower[j]).Line();
  }
  return out;
}

void WriteDebugDump(const RunState& state, const std::filesystem::path& folder) {
  WriteTextFile(folder / "Velantis.dbg", BuildDebugDump(state));
}

void WriteModifyShear(const std::string& file_name, const std::filesystem::path& folder) {
  long long characters = 0;
  for (unsigned char c : file_name) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "é.txt" has 6
    // bytes but a length of 5.
    if ((c & 0xC0) != 0x80) ++characters;
  }
  WriteTextFile(folder / exchange_file::kModifyShear, WriteRecord().Integer(characters).Text(file_name).Line());
}

}  // namespace velantis
