#include "import/logger_converter.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/files/output_file.h"
#include "host/model/application.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/ui/ui.h"
#include "host/xlsx/xlsx_reader.h"
#include "import/import_workbook_source.h"

namespace velantis {

namespace {

constexpr std::size_t kZone = 14;

// A scanner over one cell's text (a hand-written match: a pattern engine recurses once per
// character and overflows the stack on the long texts a cell may hold).
class TextScan {
 public:
  explicit TextScan(std::string_view text) : text_(text) {}
  bool AtEnd() const { return at_ == text_.size(); }
  // Skips blanks; true when at least `least` were skipped.
  bool Blanks(std::size_t least = 0) {
    std::size_t n = 0;
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_, ++n;
    return n >= least;
  }
  // Takes `least` to `most` digits.
  bool Digits(std::size_t least, std::size_t most) {
    std::size_t n = 0;
    while (n < most && at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_, ++n;
    return n >= least && !(at_ < text_.size() && n == most && text_[at_] >= '0' && text_[at_] <= '9');
  }
  bool OneOf(std::string_view signs) {
    if (at_ < text_.size() && signs.find(text_[at_]) != std::string_view::npos) return ++at_, true;
    return false;
  }
  std::size_t Mark() const { return at_; }
  void Back(std::size_t mark) { at_ = mark; }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
  std::string_view text_;
  std::size_t at_ = 0;
};

// hh:mm[:ss]
bool ClockTime(TextScan& s) {
  if (!s.Digits(1, 2) || !s.OneOf(":") || !s.Digits(2, 2)) return false;
  const std::size_t mark = s.Mark();
  if (!(s.OneOf(":") && s.Digits(2, 2))) s.Back(mark);
  return true;
}

// A text that the spreadsheet would take for a date or a time: day, month and year parts with
// "/", "-" or "." between them (and an optional time), or hours and minutes with ":" (and an
// optional AM/PM).
bool LooksLikeDate(const std::string& text) {
  {
    TextScan s(text);
    s.Blanks();
    if (s.Digits(1, 4) && s.OneOf("/.-") && s.Digits(1, 2)) {
      std::size_t mark = s.Mark();
      if (!(s.OneOf("/.-") && s.Digits(1, 4))) s.Back(mark);
      mark = s.Mark();
      if (!(s.Blanks(1) && ClockTime(s))) s.Back(mark);
      s.Blanks();
      if (s.AtEnd()) return true;
    }
  }
  TextScan s(text);
  s.Blanks();
  if (!ClockTime(s)) return false;
  const std::size_t mark = s.Mark();
  s.Blanks();
  if (!(s.OneOf("AaPp") && s.OneOf("Mm"))) s.Back(mark);
  s.Blanks();
  return s.AtEnd();
}

// The shortest plain decimal digits that read back as the value (no exponent: 100000, 0.5).
std::string PlainDigits(double v) {
  char buf[400];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return result.ec == std::errc() ? std::string(buf, result.ptr) : NumberToText(v);
}

// A number written by the spreadsheet language's Print: a blank in the place of the sign of a
// number that is not negative, the digits with the decimal separator, one blank after them.
std::string PrintNumber(double v, const std::string& decimalSeparator) {
  std::string digits = PlainDigits(std::fabs(v));
  if (decimalSeparator != ".") digits = ReplaceAll(digits, ".", decimalSeparator);
  return (v < 0 ? "-" : " ") + digits + " ";
}

enum class CellProblem { None, Date, NotANumber };

CellProblem CheckCell(const Worksheet& ws, int row, int col) {
  const CellValue v = ws.Value(row, col);
  if (v.IsEmpty()) return CellProblem::None;
  if (IsDateCell(ws, row, col)) return CellProblem::Date;
  if (v.IsNumber()) return CellProblem::None;
  if (v.IsText()) {
    if (IsNumericCell(ws, row, col)) return CellProblem::None;
    if (LooksLikeDate(v.Text())) return CellProblem::Date;
  }
  return CellProblem::NotANumber;
}

bool SamePath(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  const auto pa = std::filesystem::weakly_canonical(a, ec1);
  const auto pb = std::filesystem::weakly_canonical(b, ec2);
  return !ec1 && !ec2 && pa == pb;
}

}  // namespace

std::optional<std::string> ConvertLoggerTime(const std::string& t) {
  switch (t.size()) {
    case 1:
      return "00:0" + t;
    case 2:
      return "00:" + t;
    case 3:
      return "0" + t.substr(0, 1) + ":" + t.substr(1, 2);
    case 4:
      return t.substr(0, 2) + ":" + t.substr(2, 2);
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ConvertLoggerDate(const std::string& t, bool european) {
  if (t.size() == 5) {
    return european ? t.substr(1, 2) + "/0" + t.substr(0, 1) + "/" + t.substr(3, 2)
                    : "0" + t.substr(0, 1) + "/" + t.substr(1, 2) + "/" + t.substr(3, 2);
  }
  if (t.size() == 6) {
    return european ? t.substr(2, 2) + "/" + t.substr(0, 2) + "/" + t.substr(4, 2)
                    : t.substr(0, 2) + "/" + t.substr(2, 2) + "/" + t.substr(4, 2);
  }
  return std::nullopt;
}

void AppendPrintZoneField(std::string& line, const std::string& field, bool first) {
  if (!first) EndPrintZoneLine(line);
  line += field;
}

void EndPrintZoneLine(std::string& line) {
  const std::size_t next = (line.size() / kZone + 1) * kZone;
  line.append(next - line.size(), ' ');
}

void KorvaneForm::Load() {
  loaded_ = true;
  Option1 = true;
  Label1 =
      "This is used to convert Dravik excel data files to one ASCII file, which can be used as an input file in "
      "the Velantis program.\r\n\r\nThe expected form of each sheet in the Excel files is: 1 header row and 7 data "
      "colums, of which the 6th is the time and the 7th the date.\r\n\r\nAll the sheets will be written to the "
      "ASCII file. No sort takes place since this is done automatically in Velantis.";
}

void KorvaneForm::Browse_Click() {
  const auto chosen =
      app_.ui().ChooseFile("Select the Excel file", Text1, {"Excel files (*.xls)|*.xls", "All Files (*.*)|*.*"}, false);
  Text1 = chosen.value_or("");
  Text2 = ReplaceAll(Text1, ".xls", ".txt");
}

bool KorvaneForm::OKButton_Click() {
  Ui& ui = app_.ui();
  const std::string ascii = Text2;
  if (TrimmedText(CellValue(ascii)).empty()) {
    ui.Message("You must give a name for the ASCII file.", "Velantis", MsgIcon::Critical);
    return false;
  }
  const std::string workbook = Text1;
  // The checks of every output file: never a device, pipe, folder or the Excel file itself; an
  // existing file replaced only after the question.
  const OutputNameCheck check = CheckOutputName(ui, ascii, workbook, "The ASCII file " + ascii, ascii);
  if (!check.refusal.empty()) ui.Message(check.refusal, "Velantis", MsgIcon::Critical);
  if (!check.may_write) return false;
  std::error_code ec;
  if (TrimmedText(CellValue(workbook)).empty()) {
    ui.Message("You didn't select a file !", "Velantis", MsgIcon::Exclamation);
    return false;
  }
  if (!std::filesystem::is_regular_file(workbook, ec)) {
    ui.Message("There is an error in the Excel file name !", "Velantis", MsgIcon::Critical);
    return false;
  }
  return StartConverting();
}

bool KorvaneForm::StartConverting() {
  Ui& ui = app_.ui();
  const std::string workbookPath = Text1;
  const std::string asciiPath = Text2;
  const bool european = Option1;
  // Writing the text file over the workbook would destroy the workbook before it is read.
  if (SamePath(workbookPath, asciiPath)) {
    ui.Message("The ASCII file cannot be the Excel file itself:\r\n" + asciiPath, "Velantis", MsgIcon::Critical);
    return false;
  }

  // The workbook: one of that file name already open in the host, else the file, read only.
  Workbook* wb = app_.FindWorkbook(FileNameOfPath(workbookPath));
  if (wb != nullptr) {
    app_.ActivateWorkbook(*wb);
  } else {
    try {
      wb = &app_.AdoptWorkbook(OpenWorkbookReadOnly(workbookPath));
    } catch (const std::exception& e) {
      ui.Message("The Excel file " + workbookPath + " could not be opened: " + WhyNotOpened(e.what(), workbookPath),
                 "Velantis", MsgIcon::Critical);
      return false;
    }
  }

  // The lines are gathered here and written at the end as a new file that takes the ASCII file's
  // name (a link of that name is replaced, never written through).
  std::string out;

  const std::string separator = app_.international.decimal_separator.empty() ? "." : app_.international.decimal_separator;
  ConvertCancelled = false;
  records_written_ = 0;
  for (Worksheet* ws : wb->Worksheets()) {
    if (ConvertCancelled) break;
    if (ws->Value(1, 1).IsEmpty()) continue;
    for (int row = 2; !ws->Value(row, 1).IsEmpty(); ++row) {
      if (progress) progress("Converting Sheet: " + ws->name() + " Row: " + std::to_string(row - 1));
      if (ConvertCancelled) break;
      std::string line;
      bool valid = true;
      for (int col = 1; col <= 7 && valid; ++col) {
        const CellProblem problem = CheckCell(*ws, row, col);
        if (problem != CellProblem::None) {
          ui.Message(problem == CellProblem::Date ? "Invalid Value in cell ! (date)"
                                                  : "Invalid Value in cell ! (not a number)",
                     "Velantis", MsgIcon::None, MsgButtons::Ok);
          wb->Activate(*ws);
          ws->active_cell = {row, col};
          ws->selection = {{row, col}, {row, col}};
          valid = false;
          break;
        }
        const CellValue v = ws->Value(row, col);
        std::string field;
        if (v.IsNumber() || v.IsText()) {
          std::optional<std::string> converted;
          const std::string t = v.IsNumber() ? PlainDigits(v.Number()) : v.Text();
          if (col == 6) converted = ConvertLoggerTime(t);
          if (col == 7) converted = ConvertLoggerDate(t, european);
          if (converted) {
            field = *converted;
          } else {
            field = v.IsNumber() ? PrintNumber(v.Number(), separator) : v.Text();
          }
        }
        AppendPrintZoneField(line, field, col == 1);
      }
      // A record with an invalid cell is left out whole: half a record would run into the
      // next one's line.
      if (!valid) continue;
      EndPrintZoneLine(line);
      out += line;
      out += "\r\n";
      ++records_written_;
    }
  }
  if (const std::string failed = ReplaceFileNoFollow(asciiPath, out); !failed.empty()) {
    ui.Message(failed, "Velantis", MsgIcon::Critical);
    return false;
  }
  return true;
}

}  // namespace velantis
