// Step 26 of the Run: the results taken from Settings, the version stamps and the page footers;
// and the unsafe-estimates flag worked out right after it.

#include <cmath>
#include <string>
#include <string_view>

#include "host/model/application.h"
#include "host/model/header_footer.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "results/input/input_run_preparation.h"
#include "results/output_sheet_cells.h"
#include "results/output_text.h"
#include "run/run_output.h"
#include "results/run_state.h"
#include "velantis2_slots.h"

namespace velantis {

namespace {

double SlotDateTime(const RunState& s, int first) {
  return DateTimeFromParts(WholeSlot(s, first), WholeSlot(s, first + 1), WholeSlot(s, first + 2),
                           WholeSlot(s, first + 3), WholeSlot(s, first + 4), WholeSlot(s, first + 5));
}

// The sheets that carry the run's version in their left page footer.
const char* const kFooterSheets[] = {"Results", "Upolar",   "Weibull", "UhourG",     "UhourT",
                                     "DIRhourG", "DIRhourT", "WTprodG", "WTprodT",    "Belvanne",
                                     "Tables",  "3D",       "TimeCharts", "12pie",   "12diurnal"};

// The program's part of those footers: these codes (Arial, 8 points, italic), then the name and
// " v." with the version.
constexpr char kFooterStampCodes[] = "&\"Arial\" &8 &I";
constexpr char kFooterStampName[] = "Velantis";

}  // namespace

void TakeRunResults(Application& app, RunState& s) {
  s.FirstDataTime = SlotDateTime(s, vesk_slot::kFirstRecordTime);
  s.LastDataTime = SlotDateTime(s, vesk_slot::kLastRecordTime);

  Workbook& wb = RunWorkbook(app, s);
  app.ActivateWorkbook(wb);
  wb.GetWorksheet("Results").Activate();
  WriteMonthNames(app, s);

  const auto& S = s.Settings;
  s.MeanSpeedAllData = S[vesk_slot::kMeanSpeed];
  s.MeanTurbulenceIntensity = S[vesk_slot::kMeanTi];
  s.MeanWindPower = S[vesk_slot::kMeanWindPower];
  s.TotalWindEnergy = S[vesk_slot::kTotalWindEnergy];
  s.ExpectedProduction = S[vesk_slot::kExpectedProduction];
  s.WeibullK = S[vesk_slot::kWeibullK];
  s.WeibullC = S[vesk_slot::kWeibullC];
  s.RecordCount = WholeSlot(s, vesk_slot::kRecordCount);
  s.CalmCount = WholeSlot(s, vesk_slot::kCalmCount);
  s.MissingCount = WholeSlot(s, vesk_slot::kMissingCount);
  s.MissingPercent = S[vesk_slot::kMissingPercent];
  s.LibraryVersion = S[vesk_slot::kLibraryVersion];
  s.MaxCounterClockwiseRotations = S[vesk_slot::kCounterClockwiseRotations];
  s.MaxClockwiseRotations = S[vesk_slot::kClockwiseRotations];
  s.MaxAverageSpeed = S[vesk_slot::kMaxSpeed];
  s.MaxGust = S[vesk_slot::kMaxGust];
  s.MeanAirDensity = S[vesk_slot::kMeanAirDensity];
  s.CalcMeanSpeedHub = S[vesk_slot::kMeanSpeedHub];
  s.MeanAnnualSpeed = S[vesk_slot::kAnnualMeanSpeed];
  s.CalcAnnualMeanSpeedHub = S[vesk_slot::kAnnualMeanSpeedHub];
  s.DirectionAtReferenceHeight = WholeSlot(s, vesk_slot::kDirectionAtReferenceHeight) == 1;
  s.MainBlockIsTwelveMonths = WholeSlot(s, vesk_slot::kMainBlockNotTwelveMonths) == 0;
}

void WriteVersionStamps(Application& app, RunState& s) {
  const Locale locale = OutputLocale(app);
  const std::string addin = AddinVersionText(locale);
  const std::string library = FormatNumber(s.LibraryVersion, "0.00", locale);
  Workbook& wb = RunWorkbook(app, s);
  if (Worksheet* input = wb.FindWorksheet("Input")) {
    input->SetValue(2, 20, "Velantis.COM+ version:" + addin + "    " + "Velantis.DLL version:" + library);
  }
  s.VersionText = " v." + addin + "-" + library;
}

void StampRunFooters(Application& app, const RunState& s) {
  Workbook& wb = RunWorkbook(app, s);
  // Every sheet of the list gets the program's name and version; a sheet that is missing keeps
  // nothing to set and the others are still stamped. A sheet whose footer would then be too long
  // keeps the user's footer as it is and is named after the save.
  const std::string named = std::string(kFooterStampCodes) + kFooterStampName;
  const std::string footer = named + s.VersionText;
  wb.footers_kept_as_they_were.clear();
  for (const char* name : kFooterSheets) {
    Sheet* sheet = wb.FindSheet(name);
    if (sheet == nullptr) continue;
    PageSetup* setup = nullptr;
    if (auto* ws = dynamic_cast<Worksheet*>(sheet)) setup = &ws->page_setup;
    if (auto* cs = dynamic_cast<ChartSheet*>(sheet)) setup = &cs->page_setup;
    if (setup == nullptr || SetProgramsLeftFooter(*setup, footer)) continue;
    // An earlier version's stamp that the footer keeps is named as what it holds.
    const std::string& left = setup->left_footer;
    const bool stamped_before = left.rfind(named + " v.", 0) == 0;
    wb.footers_kept_as_they_were.push_back(
        {sheet->name(), stamped_before ? left.substr(std::string_view(kFooterStampCodes).size()) : std::string()});
  }
}

void ComputeUnsafeEstimates(RunState& s) {
  s.UnsafeEstimates = false;
  if (s.InstrumentCount[kWindSpeed] != 2) return;
  const float lower = s.Heights[1], upper = s.Heights[2];
  const float d = upper - lower;
  // An upper height of 0 cannot give a ratio; it counts as too close.
  if (upper == 0.0f || float(d / upper) < 0.16f) s.UnsafeEstimates = true;
  if (d > 0.000001f && float((s.TowerHeight - upper) / d) > 20.0f) s.UnsafeEstimates = true;
}

std::string InResultsLanguage(bool greek, const std::string& en, const std::string& gr) { return greek ? gr : en; }

int WholeSlot(const RunState& s, int slot) { return int(std::nearbyint(double(s.Settings[slot]))); }

}  // namespace velantis
