/*
 * Hands a correlation run to the engine and takes its answers back. The run's Settings vector
 * carries both directions: PutBinSlots fills input slots, BuildBelvanneIni writes the vector out
 * as text, CallBelvanne passes the same memory to belvanne, and TakeCorrPeriod and
 * CheckCorrelationResults read slots from it afterwards. The bin slots therefore have to be filled
 * before the file is written and the call is made, and the two readers give meaningful values only
 * after the call.
 */
#include "correlation/corr_engine_call.h"

#include <stdexcept>

#include "computation/engine_library.h"
#include "host/ui/ui.h"
#include "host/text/vb_date.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "results/input/input_write_record.h"
#include "results/run_state.h"
#include "velantis2_files.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

namespace {

// A slot that does not convert to a whole number becomes 0, which CheckCorrelationResults treats
// as no main sector found.
std::int32_t LongOfSlot(float v) { return ToLong(v).value_or(0); }

}  // namespace

std::string BuildBelvanneIni(const CorrelationRun& run) {
  std::string out;
  out += WriteRecord().Number(kAddinVersion).Text(run.HostVersion).Integer(0).Integer(0).Line();
  out += WriteRecord().Number(run.CorrIniValue).Line();
  out += FileNameLine(run.RefSeriesFile);
  out += FileNameLine(run.TargetSeriesFile);
  out += FileNameLine(run.CorrOutputFile1);
  out += FileNameLine(run.CorrOutputFile2);
  for (float v : run.Settings) out += WriteRecord().Number(v).Line();
  return out;
}

void PutBinSlots(CorrelationRun& run) {
  std::array<float, kSettingsLastSlot + 1>& s = run.Settings;
  s[belvanne_slot::kBinCount] = float(run.CorrBinCount);
  s[belvanne_slot::kBinWidth] = run.CorrBinWidth;
  s[belvanne_slot::kSectorCount] = float(run.CorrSectorCount);
  s[belvanne_slot::kMissingValue] = kNoValue;
  s[belvanne_slot::kMinHours] = run.CorrMinHours;
  s[belvanne_slot::kCalmSpeed] = run.CalmSpeed;
}

void WriteBelvanneIni(const CorrelationRun& run) {
  const std::filesystem::path file = std::filesystem::path(run.TempDir) / exchange_file::kCorrelationSettings;
  const std::string text = BuildBelvanneIni(run);
  if (!velantis::files::WriteFileNoFollow(file, text)) throw std::runtime_error("Cannot write the correlation settings file " + file.string());
}

// True means that the call was made, not that the engine succeeded: its own code lands in
// LibraryResult for the caller to test. The library pointer is declared outside the try block so
// that it lives through the call below.
bool CallBelvanne(Ui& ui, CorrelationRun& run, const std::filesystem::path& library_folder) {
  std::unique_ptr<EngineLibrary> library;
  try {
    library = EngineLibrary::OpenInFolder(library_folder);
    library->Require("belvanne");
    library->Require("velantis2_set_working_folder");
  } catch (const EngineLibraryError& e) {
    ui.Message(e.what(), "Velantis: Critical error", MsgIcon::Critical, MsgButtons::Ok);
    return false;
  }
  const EngineFunctions& f = library->functions();
  // This is the folder where WriteBelvanneIni puts the settings file, so it has to be set before
  // belvanne runs.
  f.set_working_folder(run.TempDir.c_str());
  run.LibraryFolder = library_folder.string();
  // These are the maximum sizes, not the run's own counts, which travel in the Settings slots.
  // They are local variables because belvanne takes their addresses.
  const std::int32_t sector_capacity = kCorrMaxSectors;
  const std::int32_t bin_capacity = kCorrMaxBins;
  CorrArrays& a = run.Arrays;
  f.belvanne(a.Results.data(), a.ResultsBySector.data(), a.SectorLimits.data(), a.BinLimits.data(),
             a.QuarterFlags.data(), &sector_capacity, &bin_capacity, run.Settings.data(),
             a.SectorValues1.data(), a.SectorValues2.data(), &run.LibraryResult);
  return true;
}

// Slots 2021, 3, 5, 14, 30, 0 give the date 5 March 2021 plus the day fraction of 14:30. A part
// that does not convert counts as 0.
double DateFromSlots(const CorrelationRun& run, int first) {
  auto part = [&](int k) { return int(ToInteger(run.Settings[std::size_t(first + k)]).value_or(0)); };
  return DateSerial(part(0), part(1), part(2)) + TimeSerial(part(3), part(4), part(5));
}

void TakeCorrPeriod(CorrelationRun& run) {
  run.Period.RefStart = DateFromSlots(run, belvanne_slot::kRefStart);
  run.Period.RefEnd = DateFromSlots(run, belvanne_slot::kRefEnd);
  run.Period.TargetStart = DateFromSlots(run, belvanne_slot::kTargetStart);
  run.Period.TargetEnd = DateFromSlots(run, belvanne_slot::kTargetEnd);
  run.Period.RefCount = LongOfSlot(run.Settings[belvanne_slot::kRefCount]);
  run.Period.TargetCount = LongOfSlot(run.Settings[belvanne_slot::kTargetCount]);
}

bool CheckCorrelationResults(Ui& ui, CorrelationRun& run) {
  // Sector index 0 holds the result over all directions; the single sectors start at 1.
  const float count = run.Arrays.Result(kCount, kQtySpeed, 0, 0);
  if (IsNoValue(count)) {
    ui.Message("Insufficient concurrent data !", "Velantis: Insufficient common data", MsgIcon::Critical);
    return false;
  }
  run.CorrOverallCount = LongOfSlot(count);
  run.CorrTimeShift = run.Settings[belvanne_slot::kTimeShiftMinutes];
  run.RefMainSector = LongOfSlot(run.Settings[belvanne_slot::kRefMainSector]);
  run.TargetMainSector = LongOfSlot(run.Settings[belvanne_slot::kTargetMainSector]);
  auto insufficient = [&](const char* site) {
    ui.Message("Insufficient concurrent data above calm (U >" + StrSingle(run.CalmSpeed) +
                   "m/s). Cannot calculate the dir.distribution (" + site + ") !",
               "Velantis: Insufficient data", MsgIcon::Critical);
    return false;
  };
  // Zero is tested ahead of the range check so that a lack of data gets its own message. With 16
  // sectors, 0 is reported as insufficient data and 17 as an engine error.
  if (run.RefMainSector == 0) return insufficient("Ref.site");
  if (run.TargetMainSector == 0) return insufficient("Target site");
  // A main sector outside the run's sectors would address rows and names that do not exist.
  if (run.RefMainSector < 1 || run.RefMainSector > run.CorrSectorCount || run.TargetMainSector < 1 ||
      run.TargetMainSector > run.CorrSectorCount) {
    ui.Message("The engine returned a main direction sector outside the " +
                   std::to_string(run.CorrSectorCount) + " sectors of the run.",
               "Velantis: Critical error", MsgIcon::Critical);
    return false;
  }
  // Reached only when the checks above pass; after a false return the fields from here on keep
  // their earlier values. Each flag is set by exactly 1, and CorrNoSdv later makes
  // FinishCorrelationRun leave out polar_usdvratio.png.
  run.CorrNoSdv = run.Settings[belvanne_slot::kNoSdv] == 1.0f;
  run.CorrNoGust = run.Settings[belvanne_slot::kNoGust] == 1.0f;
  run.LibraryRunSeconds = run.Settings[belvanne_slot::kRunSeconds];
  run.CorrMeanDeviation = run.Settings[belvanne_slot::kMeanDeviation];
  run.CorrMeanAbsDeviation = run.Settings[belvanne_slot::kMeanAbsDeviation];
  run.CorrRmsDeviation = run.Settings[belvanne_slot::kRmsDeviation];
  run.CorrStdUncertainty = run.Settings[belvanne_slot::kStdUncertainty];
  return true;
}

}  // namespace velantis
