#include "results/input/input_constants.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

#include "host/locale/host_locale.h"
#include "host/model/address.h"
#include "host/model/calendar_cells.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/files/output_file.h"
#include "host/text/text_tools.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "results/input/input_cells.h"
#include "results/input/input_sectors.h"
#include "results/hourly_export_file.h"
#include "results/input/input_shell_services.h"
#include "results/output_text.h"
#include "results/input/input_vesk_ini.h"
#include "results/input/input_write_record.h"
#include "velantis2_slots.h"
#include "workbook/input_sheet_labels.h"

namespace velantis {

namespace {

bool FailAt(const RunContext& ctx, const std::string& text, int row, int col,
            const std::string& title = "Velantis") {
  return StopWithMessage(ctx, text, MsgIcon::Critical, title, "Input", row, col);
}

// The number of an Input cell for the run (empty reads as 0). A cell that holds no number the
// run can use (a text that is no number, an error value, a formula without its value) or a
// number beyond the range of the run's values stops the run naming the cell: such a value is
// never read as 0, and never found out only by a later step.
std::string NotANumberText(const Worksheet& sheet, int row, int col) {
  const std::string cell = CellAddress(row, col);
  const CellValue value = sheet.Value(row, col);
  const bool formula = !sheet.Formula(row, col).empty();
  if (value.IsEmpty() && formula)
    return "The formula in " + cell + " has no value: open the workbook in a spreadsheet program and save it !!";
  if (value.IsError() && formula)
    return "The formula in " + cell + " has no value: it gives the error " + CellErrorText(value.Error()) + " !!";
  if (value.IsError()) return "The value in " + cell + " is the error " + CellErrorText(value.Error()) + ", not a number !!";
  if (value.IsText()) {
    if (const std::string hidden = HiddenCharactersOf(value.Text()); !hidden.empty())
      return "The value in " + cell + " is not a number: it holds " + hidden + " !!";
  }
  return "The value in " + cell + " is not a number !!";
}

std::optional<double> NumberOrStop(const RunContext& ctx, const Worksheet& sheet, int row, int col) {
  const std::optional<double> value = CellNumberForRun(sheet, row, col, ctx.decimal_separator());
  const std::string cell = CellAddress(row, col);
  if (!value) {
    FailAt(ctx, NotANumberText(sheet, row, col), row, col);
    return std::nullopt;
  }
  if (std::fabs(*value) > std::numeric_limits<float>::max()) {
    FailAt(ctx, "The value in " + cell + " is too large !!", row, col);
    return std::nullopt;
  }
  return value;
}

// Lowest and highest site elevation, m: the dry land of the earth (the air-density correction
// has no meaning beyond, and at absurd elevations it gives no density at all).
constexpr double kLowestElevation = -500;
constexpr double kHighestElevation = 9000;

}  // namespace

std::string DefaultNumberText(float value, const Locale& locale) { return SingleText(value, locale); }

bool ReadAnalysisConstants(const RunContext& ctx) {
  RunState& s = ctx.state;
  const char d = ctx.decimal_separator();
  Worksheet& input = ctx.sheet("Input");
  ctx.Status("Reading Input data (2nd table constants)...");

  s.ReportTitle1 = CellText(input.Value(3, kColU), d);
  s.ReportTitle2 = CellText(input.Value(4, kColU), d);
  // The titles are whole lines of the engine's settings file.
  if (HasLineBreak(s.ReportTitle1)) return FailAt(ctx, "The title in U3 must be one line of text !!", 3, kColU);
  if (HasLineBreak(s.ReportTitle2)) return FailAt(ctx, "The title in U4 must be one line of text !!", 4, kColU);

  const Locale locale = LocaleOf(ctx.app);
  const std::string start_text = "The specified date to begin the analysis is NOT correct";
  const std::string end_text = "The specified date to end the analysis is NOT correct";
  const std::optional<double> start = CellAsDate(input, 6, kColU, locale);
  if (!start) return FailAt(ctx, start_text, 6, kColU);
  if (const auto cause = DateOutOfRangeText(input, 6, kColU, locale))
    return FailAt(ctx, start_text + kCrLf + kCrLf + *cause, 6, kColU);
  s.AnalysisStart = *start;
  const std::optional<double> end = CellAsDate(input, 7, kColU, locale);
  if (!end) return FailAt(ctx, end_text, 7, kColU);
  if (const auto cause = DateOutOfRangeText(input, 7, kColU, locale))
    return FailAt(ctx, end_text + kCrLf + kCrLf + *cause, 7, kColU);
  s.AnalysisEnd = *end;
  if (s.AnalysisEnd < s.AnalysisStart) return FailAt(ctx, "Start date > End date !", 7, kColU);
  // The engine's times run from 1970 to 2067: a period beyond them can hold no record (and its
  // per-year statistics would need more memory than any computer has).
  constexpr const char* kEngineYears = ": the engine reads dates from 1970 to 2067";
  if (YearOfDate(s.AnalysisStart) < 1970 || YearOfDate(s.AnalysisStart) > 2067)
    return FailAt(ctx, std::string("The specified date to begin the analysis is NOT correct") + kEngineYears, 6, kColU);
  if (YearOfDate(s.AnalysisEnd) > 2067)
    return FailAt(ctx, std::string("The specified date to end the analysis is NOT correct") + kEngineYears, 7, kColU);

  // Every expected record count is divided by the time step: it must be a positive number.
  const CellValue step_cell = input.Value(9, kColU);
  const std::optional<double> step_minutes =
      step_cell.IsNumber() ? std::optional<double>(step_cell.Number())
                           : (step_cell.IsText() ? ParseNumber(step_cell.Text(), d) : std::nullopt);
  const std::optional<int32_t> step_seconds =
      step_minutes ? ToLong(*step_minutes * 60.0) : std::nullopt;
  if (!step_seconds || *step_seconds <= 0) {
    std::string text = "The Time Step (in minutes) must be a number greater than 0 !!";
    // A cell that holds no number says why (empty, a formula without its value, an error value),
    // and so does a number whose seconds no whole number of the run holds.
    if (step_minutes && !step_seconds) {
      text += std::string(kCrLf) + kCrLf + "The value in U9, " + DoubleText(*step_minutes, locale) +
              ", is a number out of range: a time step is at most 35791394 minutes !!";
    }
    if (!step_minutes) {
      const bool empty = step_cell.IsEmpty() && input.Formula(9, kColU).empty();
      text += std::string(kCrLf) + kCrLf + (empty ? std::string("The cell U9 is empty !!") : NotANumberText(input, 9, kColU));
    }
    return FailAt(ctx, text, 9, kColU);
  }
  s.TimeStepSeconds = *step_seconds;
  const std::optional<double> calm = NumberOrStop(ctx, input, 10, kColU);
  if (!calm) return false;
  s.CalmSpeed = float(*calm);

  const int anemometers = s.InstrumentCount[kWindSpeed];
  const std::vector<std::string> items = SplitAt(CellText(input.Value(14, kColU), d), ';');
  if (int(items.size()) != anemometers) {
    SelectCell(ctx, "Input", 14, kColU);
    ctx.ui().Message("You must set as many Height levels as the Number of the Anemometers", "Velantis",
                     MsgIcon::Critical);
    return false;
  }
  for (int i = 1; i <= anemometers; ++i) {
    const std::string& item = items[std::size_t(i - 1)];
    if (HasWrongDecimalSeparator(ctx, item)) return FailAt(ctx, "Wrong decimal separator !!", 14, kColU);
    // An empty item is a height of 0; any other item must read as a number (a Unicode minus,
    // "inf" or a word is no height).
    const bool blank = item.find_first_not_of(" \t") == std::string::npos;
    const std::optional<double> height = blank ? std::optional<double>(0.0) : ParseNumber(item, d);
    if (!height) return FailAt(ctx, "The height " + item + " in U14 is not a number !!", 14, kColU);
    if (std::fabs(*height) > std::numeric_limits<float>::max()) {
      return FailAt(ctx, "The height " + item + " in U14 is a number out of range: a height is at most 3.4E+38 !!", 14,
                    kColU);
    }
    s.Heights[std::size_t(i)] = float(*height);
  }
  s.MaxHeight = 0;
  for (int i = 1; i <= anemometers; ++i) s.MaxHeight = std::max(s.MaxHeight, s.Heights[std::size_t(i)]);
  s.MinHeight = s.MaxHeight;
  for (int i = 1; i <= anemometers; ++i) s.MinHeight = std::min(s.MinHeight, s.Heights[std::size_t(i)]);
  for (int i = 1; i <= anemometers - 1; ++i) {
    if (s.Heights[std::size_t(i + 1)] < s.Heights[std::size_t(i)]) {
      SelectCell(ctx, "Input", 14, kColU);
      ctx.ui().Message(std::string("WARNING") + kCrLf + kCrLf +
                           "The anemometers should be in ASCENDING order with the height",
                       "Velantis - Warning", MsgIcon::Information);
      break;
    }
  }

  const std::optional<double> elevation = CellNumberForRun(input, 15, kColU, d);
  if (!elevation) return FailAt(ctx, NotANumberText(input, 15, kColU), 15, kColU);
  if (!(*elevation >= kLowestElevation && *elevation <= kHighestElevation)) {
    return FailAt(ctx, "The site elevation (U15) must be between -500 and 9000 m !!", 15, kColU);
  }
  s.SiteElevation = float(*elevation);
  struct SingleCell {
    int row, col;
    float* target;
  };
  for (const SingleCell& c : {SingleCell{18, kColU, &s.TiReferenceSpeed}, SingleCell{19, kColU, &s.TiHalfBand},
                              SingleCell{22, kColU, &s.ShearCoefficient}, SingleCell{25, kColU, &s.RangeLow},
                              SingleCell{26, kColU, &s.RangeHigh}}) {
    const std::optional<double> value = NumberOrStop(ctx, input, c.row, c.col);
    if (!value) return false;
    *c.target = float(*value);
  }
  const std::optional<double> aw6 = NumberOrStop(ctx, input, 6, kColAW);
  if (!aw6) return false;
  s.OptionAW6 = ToLong(*aw6).value_or(0);
  for (const auto& [row, target] : {std::pair{29, &s.UncertaintyUmean}, std::pair{30, &s.LoggerRange},
                                    std::pair{31, &s.LoggerBits}}) {
    const std::optional<double> value = NumberOrStop(ctx, input, row, kColU);
    if (!value) return false;
    *target = *value;
  }
  return true;
}

namespace {

// The file of the workbook the command works on; empty for a workbook never saved.
std::filesystem::path CommandWorkbookFile(const RunContext& ctx) {
  const Workbook* wb = ctx.app.ActiveWorkbook();
  return wb == nullptr ? std::filesystem::path() : std::filesystem::path(wb->path());
}

// Folder and overwrite checks of an output file named in U34 or U37.
bool CheckOutputFile(const RunContext& ctx, const std::string& name, int row) {
  if (HasQuoteOrLineBreak(name)) {
    return FailAt(ctx, "The file name " + name +
                           " contains a double quote or a line break, which the analysis cannot use !!",
                  row, kColU);
  }
  std::error_code ec;
  const std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) {
    const std::string folder = name.substr(0, slash);
    if (!std::filesystem::is_directory(folder.empty() ? "/" : folder, ec)) {
      return FailAt(ctx, "The path " + folder + " does not exist", row, kColU, "Velantis: Invalid Path given");
    }
  }
  std::filesystem::path path(name);
  if (path.is_relative()) path = std::filesystem::path(ctx.state.TempDir) / path;
  // A device, pipe, folder or the workbook itself never takes the output, whatever the answer; a
  // link of that name counts as an existing file: the engine replaces it.
  const OutputNameCheck check =
      CheckOutputName(ctx.ui(), path, CommandWorkbookFile(ctx), "The output file in U" + std::to_string(row) + ", " + name + ",", name);
  if (!check.refusal.empty()) return FailAt(ctx, check.refusal, row, kColU);
  if (!check.may_write) SelectCell(ctx, "Input", row, kColU);
  return check.may_write;
}

// The one-hour export beside the U37 file ("NAME_1h.txt") is written at the end of the run; an
// existing one is replaced only when the user agrees now, before the run's long work.
bool CheckHourlyExportFile(const RunContext& ctx) {
  if (ctx.settings == nullptr) return true;
  if (const std::string wrong = ReadExportSwitch(ctx.state, *ctx.settings); !wrong.empty())
    ctx.ui().Message(wrong, "Velantis: Warning", MsgIcon::Exclamation);
  const std::filesystem::path file = HourlyExportFileOf(ctx.state);
  if (file.empty()) return true;
  const OutputNameCheck check = CheckOutputName(ctx.ui(), file, CommandWorkbookFile(ctx),
                                                "The one-hour export of the file in U37, " + file.string() + ",", file.string());
  if (!check.refusal.empty()) return FailAt(ctx, check.refusal, 37, kColU);
  if (!check.may_write) SelectCell(ctx, "Input", 37, kColU);
  return check.may_write;
}

// A name without a folder is taken from the folder of the workbook: the working folder belongs
// to one command and goes at its end, and what the engine writes there would be lost with it. A
// workbook that was never saved keeps the name as given (the working folder).
std::string OutputFileOfWorkbook(const RunContext& ctx, const std::string& name) {
  const std::filesystem::path given(name);
  if (given.is_absolute()) return name;
  const Workbook* wb = ctx.app.ActiveWorkbook();
  if (wb == nullptr || wb->path().empty()) return name;
  std::error_code ec;
  const std::filesystem::path book = std::filesystem::absolute(wb->path(), ec);
  if (ec) return name;
  return (book.parent_path() / given).lexically_normal().string();
}

}  // namespace

bool ReadOutputFiles(const RunContext& ctx) {
  RunState& s = ctx.state;
  const char d = ctx.decimal_separator();
  Worksheet& input = ctx.sheet("Input");
  s.CorrelationFile = CellText(input.Value(34, kColU), d);
  if (!s.CorrelationFile.empty()) s.CorrelationFile = OutputFileOfWorkbook(ctx, s.CorrelationFile);
  if (s.CorrelationFile.empty()) {
    s.Settings[vesk_slot::kCorrelationSeriesAsked] = -1;
  } else {
    s.Settings[vesk_slot::kCorrelationSeriesAsked] = 1;
    if (!CheckOutputFile(ctx, s.CorrelationFile, 34)) return false;
  }
  s.ExportFile = CellText(input.Value(37, kColU), d);
  if (!s.ExportFile.empty()) s.ExportFile = OutputFileOfWorkbook(ctx, s.ExportFile);
  if (!s.ExportFile.empty() && !CheckOutputFile(ctx, s.ExportFile, 37)) return false;
  return CheckHourlyExportFile(ctx);
}

bool ReadSectorCount(const RunContext& ctx) {
  RunState& s = ctx.state;
  const char d = ctx.decimal_separator();
  Worksheet& input = ctx.sheet("Input");
  // U11 empty (or 0) takes the older layouts' choice; anything that is no number is no count.
  const std::optional<double> u11_cell = CellNumberForRun(input, 11, kColU, d);
  if (!u11_cell) {
    return FailAt(ctx, std::string("The number of direction sectors must be between 1 and 64 !!") + kCrLf + kCrLf +
                           NotANumberText(input, 11, kColU),
                  11, kColU);
  }
  const double u11 = RoundHalfEven(*u11_cell);
  s.SectorCount = std::fabs(u11) < 1e6 ? std::int32_t(u11) : 0;
  if (u11 == 0) {
    static const int kCounts[] = {4, 8, 12, 16, 32, 36, 48, 64};
    const double a = ToDoubleOrZero(input.Value(2, kColAW), d);
    if (a == 0) {
      const double b = ToDoubleOrZero(input.Value(152, kColAW), d);
      s.SectorCount = (b >= 1 && b <= 8 && b == std::floor(b)) ? kCounts[int(b) - 1] : 16;
    } else {
      s.SectorCount = a == 1 ? 8 : a == 2 ? 12 : a == 3 ? 16 : 16;
      for (int row = 2; row <= 5; ++row) input.SetValue(row, kColAW, "not used");
      if (a == 1 || a == 2 || a == 3) input.SetValue(152, kColAW, a + 1);
      for (int k = 0; k < 8; ++k) input.SetValue(153 + k, kColAW, kCounts[k]);
      if (Shape* drop = input.FindShape("Drop Down 4")) {
        drop->drop_down.list_fill_range = "AW153:AW160";
        drop->drop_down.linked_cell = "AW152";
        drop->drop_down.drop_down_lines = 8;
        drop->drop_down.value = int(a) + 1;
      }
    }
    input.DeleteShape("Drop Down 4");
    input.GetRange("U10:U10").CopyFormatsTo(input.GetRange("U11:U11"));
    input.SetValue(11, kColU, s.SectorCount);
  }
  // The sector tables hold 1 to 64 sectors.
  if (s.SectorCount < 1 || s.SectorCount > kMaxSectors) {
    return FailAt(ctx, "The number of direction sectors must be between 1 and 64 !!", 11, kColU);
  }
  s.PolarBinsDefault = 2 * s.SectorCount;
  s.SectorEdges.fill(0);
  s.SectorCentres.fill(0);
  BuildRunSectorTable(s);
  return true;
}

bool ChooseReferenceInstruments(const RunContext& ctx) {
  RunState& s = ctx.state;
  const char d = ctx.decimal_separator();
  for (int q = 1; q <= kQuantityCount; ++q) {
    const int count = s.InstrumentCount[q];
    if (count <= 1) {
      s.ReferenceInstrument[q] = count;
      continue;
    }
    int copied = 0;  // 0: asked
    if (q == kWindSpeedSdv || q == kGust || q == kFlowInclination) {
      copied = s.ReferenceInstrument[kWindSpeed];
    } else if (q == kControlSignalA) {
      copied = s.ControlAIsDirSdv ? s.ReferenceInstrument[kWindDirection] : s.ReferenceInstrument[kWindSpeed];
    } else if (q == kControlSignalB) {
      copied = s.ReferenceInstrument[kWindSpeed];
    } else if (q == kControlSignalC && count == s.InstrumentCount[kWindSpeed]) {
      copied = s.ReferenceInstrument[kWindSpeed];
    }
    // A copied reference must be one of this quantity's own instruments.
    if (copied >= 1 && copied <= count) {
      s.ReferenceInstrument[q] = copied;
      continue;
    }
    std::string prompt = "Which is the Reference " + s.InstrumentNames[q] + kCrLf;
    if (q == kWindSpeed) {
      for (int i = 1; i <= count; ++i) {
        prompt += std::string(kCrLf) + std::to_string(i) + ":  " +
                  DefaultNumberText(s.Heights[std::size_t(i)], LocaleOf(ctx.app)) + "m";
      }
    } else {
      prompt += std::string(kCrLf) + "(" + std::to_string(count) + " available instruments )";
    }
    const std::optional<std::string> answer = ctx.ui().AskInput(
        InputBox{prompt, "Define Reference Instrument for " + s.QuantityNames[q], " " + std::to_string(count)});
    if (!answer || answer->empty()) return false;
    // The answer is taken as a whole number (2.5 gives 2) before its range is checked.
    const double value = RoundHalfEven(ToDoubleOrZero(CellValue(*answer), d));
    if (!(value >= 1 && value <= count)) {
      ctx.ui().Message("Invalid Answer !", "Velantis", MsgIcon::Critical);
      return false;
    }
    s.ReferenceInstrument[q] = std::int32_t(value);
  }
  return true;
}

}  // namespace velantis
