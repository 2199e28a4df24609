/*
 * Numbers the quantities of the engine's record and turns the run inputs into the text of the
 * settings file. AssignRecordSlots has to run before BuildVeskIni, which copies the slots and
 * QuantityCount as it finds them. BuildVeskIni puts the lines together with WriteRecord in a fixed
 * order, and WriteVeskIni saves the result.
 */
#include "results/input/input_vesk_ini.h"

#include <cstdio>
#include <stdexcept>

#include "host/text/vb_date.h"
#include "results/input/input_write_record.h"
#include "velantis2_files.h"
#include "velantis2_exchange_files.h"

namespace velantis {

void AssignRecordSlots(RunState& s) {
  // The order here must match the quantity numbers from kWindSpeedSdv to kControlSignalC, because
  // the loop below finds a slot by its distance from kWindSpeedSdv.
  std::int32_t* const optional_slots[] = {
      &s.SdvPosition,       &s.TemperaturePosition, &s.SolarPosition,   &s.GustPosition,
      &s.PressurePosition,  &s.HumidityPosition,    &s.InclinationPosition, &s.PowerPosition,
      &s.RpmPosition,       &s.ControlAPosition,    &s.ControlBPosition, &s.ControlCPosition};
  // Slot 0 marks an absent quantity, and clearing first removes slots left from an earlier run.
  for (std::int32_t* slot : optional_slots) *slot = 0;
  s.SpeedPosition = 1;
  s.DirectionPosition = 2;
  std::int32_t next = 3;
  for (int q = kWindSpeedSdv; q <= kControlSignalC; ++q) {
    // Only present quantities use up a number. With just the first two present they get 3 and 4,
    // the extra value 5 and the production 6, so QuantityCount is 6.
    if (s.QuantityPresent[q]) *optional_slots[q - kWindSpeedSdv] = next++;
  }
  s.ExtraPosition = next;
  s.ProductionPosition = next + 1;
  s.QuantityCount = s.ProductionPosition;
}

std::string CompactDateTimeText(HostDate when) {
  const DateParts p = SplitDate(when);
  char buffer[32];
  // Zero padding keeps the text at 14 digits for a four-digit year: 5 March 2024, 07:08:09 gives
  // 20240305070809.
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d%02d%02d%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buffer;
}

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// WriteRecord::Text puts quotes around a text without escaping it, so a quote inside would end the
// item early.
bool HasQuoteOrLineBreak(const std::string& text) {
  return text.find('"') != std::string::npos || HasLineBreak(text);
}

std::string BuildVeskIni(const RunInputs& s) {
  std::string out;
  out += WriteRecord().Number(kAddinVersion).Text(s.HostVersion).Integer(0).Integer(0).Line();
  out += WriteRecord()
             .Integer(s.QuantityCount)
             .Integer(s.SpeedPosition)
             .Integer(s.DirectionPosition)
             .Integer(s.SdvPosition)
             .Integer(s.TemperaturePosition)
             .Integer(s.SolarPosition)
             .Integer(s.GustPosition)
             .Integer(s.PressurePosition)
             .Integer(s.HumidityPosition)
             .Integer(s.InclinationPosition)
             .Integer(s.PowerPosition)
             .Integer(s.RpmPosition)
             .Integer(s.ControlAPosition)
             .Integer(s.ControlBPosition)
             .Integer(s.ControlCPosition)
             .Integer(s.ExtraPosition)
             .Integer(s.ProductionPosition)
             .Line();
  out += WriteRecord()
             .Text(CompactDateTimeText(s.AnalysisStart))
             .Text(CompactDateTimeText(s.AnalysisEnd))
             .Line();
  out += WriteRecord().Integer(s.FileCount).Integer(s.MaxLevels).Integer(kSettingsLast).Line();
  for (int f = 1; f <= s.FileCount; ++f) {
    out += FileNameLine(s.DataFileName(f));
    for (int q = kWindSpeed; q <= kControlSignalC; ++q) {
      // An absent quantity gets no line at all, not a line with a zero count.
      if (!s.QuantityPresent[q]) continue;
      WriteRecord line;
      // The count comes first so that the length of the line is known: two instruments give 1 + 2
      // x 4 + 1 = 10 items.
      line.Integer(s.InstrumentCount[q]);
      for (int i = 1; i <= s.InstrumentCount[q]; ++i) {
        line.Number(s.ColumnMap(q, kColumnKind, i, f))
            .Number(s.ColumnMap(q, kGainKind, i, f))
            .Number(s.ColumnMap(q, kOffsetKind, i, f))
            .Integer(s.ColumnFormat(q, i, f));
      }
      line.Integer(s.ReferenceInstrument[q]);
      out += line.Line();
    }
    out += WriteRecord()
               .Number(s.ColumnMap(kTimeColumn, kColumnKind, 1, f))
               .Number(s.ColumnMap(kDateColumn, kColumnKind, 1, f))
               .Number(s.ColumnMap(kTimeColumn, kGainKind, 1, f))
               .Number(s.ColumnMap(kTimeColumn, kOffsetKind, 1, f))
               .Line();
    out += WriteRecord()
               .Number(s.ColumnMap(kLinesToSkip, kColumnKind, 1, f))
               .Integer(s.ColumnFormat(kTimeColumn, 1, f))
               .Integer(s.ColumnFormat(kDateColumn, 1, f))
               .Line();
  }
  WriteRecord heights;
  heights.Integer(s.InstrumentCount[kWindSpeed]);
  for (int i = 1; i <= s.InstrumentCount[kWindSpeed]; ++i) heights.Number(s.Heights[i]);
  out += heights.Line(/*trailing_comma=*/true);
  out += FileNameLine(s.CorrelationFile);
  out += FileNameLine(s.ExportFile);
  // The titles are written bare, without quotes or a length, so a line break inside one would add
  // a line to the file.
  out += s.ReportTitle1 + kCrLf;
  out += s.ReportTitle2 + kCrLf;
  return out;
}

void WriteVeskIni(const RunInputs& state, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / exchange_file::kRunSettings;
  const std::string text = BuildVeskIni(state);
  // The whole text is built before the file is touched, and a failed write ends in an exception.
  if (!velantis::files::WriteFileNoFollow(file, text)) throw std::runtime_error("Cannot write the run settings file " + file.string());
}

}  // namespace velantis
