/*
 * Fills fixed slots of the run's Settings vector from run state and constants, derives bin limits
 * from that vector, and writes two text files into a given folder. The two fill functions write
 * different slots, so their order does not matter. BuildSpeedBinEdges reads slot 8, which
 * FillSettingsGroup1 sets, and DeriveMinBinHours reads slot 60, which neither fill function sets,
 * so both slots must hold their values before those calls.
 */
#include "run/input_parameter_vector.h"

#include <stdexcept>

#include "results/input_write_record.h"
#include "velantis2_files.h"

namespace velantis {

namespace {

void WriteTextFile(const std::filesystem::path& file, const std::string& text) {
  if (!velantis::files::WriteFileNoFollow(file, text)) throw std::runtime_error("Cannot write the file " + file.string());
}

}  // namespace

void FillSettingsGroup1(RunState& s) {
  auto& v = s.Settings;
  // More levels than kMaxInstruments fall back to element 0 instead of indexing past the supported
  // instruments.
  v[5] = s.Heights.at(std::size_t(s.MaxLevels <= kMaxInstruments ? s.MaxLevels : 0));
  v[6] = s.SiteElevation;
  v[7] = 26;
  v[8] = 1;
  v[9] = s.CalmSpeed;
  v[10] = 5;
  v[11] = 10;
  v[12] = 15;
  v[13] = float(s.SectorCount);
  v[14] = 3;
  v[15] = float(s.OptionAW6);
  v[16] = float(s.TimeStepSeconds);
  v[17] = s.ShearCoefficient;
  v[18] = s.TowerHeight;
  v[19] = s.TiReferenceSpeed;
  v[20] = s.TiHalfBand;
  v[22] = s.RangeLow;
  v[23] = s.RangeHigh;
  v[24] = float(s.PowerCurveControlType);
  v[181] = 1;
  v[325] = 0.5f;
}

void FillSettingsGroup2(RunState& s) {
  auto& v = s.Settings;
  v[0] = 1;
  v[332] = 1;
  v[335] = -1000000;
  v[336] = 1000000;
  v[337] = 0;
  v[338] = 999.99f;
  v[339] = 8;
  v[340] = 0;
  v[341] = 9;
  v[342] = 20;
  v[343] = 1;
  v[344] = 6;
  v[347] = 10;
  v[373] = 10;
  v[374] = 18;
  v[375] = s.TiReferenceSpeed - 1 * s.TiHalfBand;
  v[376] = s.TiReferenceSpeed + 1 * s.TiHalfBand;
  v[377] = 6;
  v[378] = 16;
  v[379] = 22;
  v[380] = 6;
  v[381] = 1;
  v[394] = float(s.PolarBinsDefault);
  v[395] = 6;
  v[396] = 16;
  v[397] = 6;
  v[398] = 16;
}

void DeriveMinBinHours(RunState& s) {
  s.MinBinHours = s.Settings[60];
  // The minimum can't be shorter than one record: with a 600 s step, a setting of 0.1 h is 360 s
  // and is raised to 600 / 3600 = 0.1667 h.
  if (double(s.MinBinHours) * 3600.0 < double(s.TimeStepSeconds)) {
    s.MinBinHours = float(double(s.TimeStepSeconds) / 3600.0);
  }
}

void BuildSpeedBinEdges(RunState& s) {
  for (int k = 1; k <= kSpeedBins; ++k) {
    // Edges start at 0 and step by slot 8; with a width of 1, edge 1 is 0 and edge 5 is 4.
    s.SpeedBinEdges[k] = float(double(s.Settings[8]) * double(k - 1));
  }
  // Closes the last bin, so the array needs an element at kSpeedBins + 1.
  s.SpeedBinEdges[kSpeedBins + 1] = 99;
}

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
  // Points are numbered from 1, and the second test stops at the table's capacity if the stored
  // count is larger.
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
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so the number counts characters: "Β.txt"
    // has 6 bytes but gives 5.
    if ((c & 0xC0) != 0x80) ++characters;
  }
  WriteTextFile(folder / "ModifyShear.txt", WriteRecord().Integer(characters).Text(file_name).Line());
}

}  // namespace velantis
