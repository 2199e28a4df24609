/*
 * Settles which set of control parameters a command uses and writes it to the setting
 * ControlParameters. Run reads the block on Input first; if a label there does not fit the table,
 * the block the last run left on TempData or the defaults take its place, with questions to the
 * user where a kept set would differ from the defaults. A completed check ends either with the
 * setting written or with the caller's abort flag set. Table index r stands on sheet row r + 2,
 * except in a block of an earlier version, which is mapped by id.
 */
#include "addin/control_parameter_check.h"
#include "addin/control_parameter_sheets.h"

#include <optional>
#include <vector>

#include "host/locale/host_locale.h"
#include "host/model/application.h"
#include "host/files/settings_store.h"
#include "host/text/text_tools.h"
#include "host/ui/ui.h"
#include "host/text/vb_text.h"
#include "host/ui/problem_cell.h"

namespace velantis {
namespace {


// One set of values in table order, with what was counted while reading it. differing counts the
// rows whose text is not the default's; list names them only where the label matched, so it can
// hold fewer lines than differing says.
struct Block {
  ControlTexts values;
  int mismatches = 0;
  int differing = 0;
  std::string list;
  int red = 0;
};

struct Sheets {
  Worksheet* input = nullptr;
  Worksheet* temp_data = nullptr;
};

Sheets FindSheets(Application& app) {
  Sheets s;
  if (Workbook* wb = app.ActiveWorkbook()) {
    s.input = wb->FindWorksheet("Input");
    s.temp_data = wb->FindWorksheet("TempData");
  }
  return s;
}

// The value of a cell as the check reads it: numbers in the locale's ordinary text form.
std::string ValueText(const Worksheet* sheet, int row, int col, const Locale& locale) {
  if (sheet == nullptr) return "";
  const CellValue v = sheet->Value(row, col);
  if (v.IsNumber()) return ControlNumberText(v.Number(), locale);
  if (v.IsBool()) return v.Bool() ? "True" : "False";
  return v.AsText();
}

void SelectCell(Worksheet* sheet, int row, int col) {
  if (sheet != nullptr) SelectProblemCell(*sheet, row, col);
}

// Texts are compared, not numbers, so value has to be in the same form as the defaults; that is
// why numeric cells come through ValueText, which writes them in the locale's form.
void Count(Block& block, int r, const std::string& value, bool label_matched,
           const ControlTexts& defaults, const ControlParameterTableTexts& table) {
  block.values[static_cast<size_t>(r)] = value;
  if (value != defaults[static_cast<size_t>(r)]) {
    ++block.differing;
    if (label_matched) block.list += table.labels[static_cast<size_t>(r)] + " = " + value + kCrLf;
  }
}

// The first parameter row whose value is empty or not a number, or -1.
int FirstNonNumericRow(const ControlTexts& values, const Locale& locale) {
  for (int r = 0; r < kControlParameterRows; ++r) {
    if (IsParameterRow(r) && !ParseLocaleNumber(values[static_cast<size_t>(r)], locale)) return r;
  }
  return -1;
}

}  // namespace

// Judges by the last place of each mark, counted from 1, with 0 for absent. With D "." and T ",",
// "12,345" and "1,234.5" pass, while "3,5", "12,34" and "1,23.4" are reported.
bool HasWrongDecimalSeparator(const std::string& text, const std::string& D, const std::string& T) {
  const std::string s = TrimBlanks(text);
  const long L = static_cast<long>(s.size());
  // The other one of point and comma. It is empty when D is neither; last then gives 0, and the
  // tests on pO drop out.
  const std::string O = D == "." ? "," : (D == "," ? "." : "");
  auto last = [&](const std::string& what) -> long {
    if (what.empty()) return 0;
    const size_t at = s.rfind(what);
    return at == std::string::npos ? 0 : static_cast<long>(at) + 1;
  };
  const long pD = last(D), pT = last(T), pO = last(O), pB = last(" ");
  if (pD == 0 && pT == 0 && pO == 0) return false;
  // With D a comma and T a blank, the point in "3.5" is neither of them, so it is wrong. Where the
  // other mark is T it may be grouping, and the tests below decide.
  if (pO > 0 && O != T) return true;
  if (pB > 0 && T != " ") return true;
  if (pT > pD && pD > 0) return true;
  // A grouping mark needs three digits after it. "1,50" fails with L = 4; "12,34" with L - pT = 5
  // - 3 = 2; "1,23.4" with pD - pT = 5 - 2 = 3. "1,234.5" passes with 7 - 2 = 5 and 6 - 2 = 4.
  return (L < 5 && pT > 0) || (L - pT < 3 && pT > 0) || (pD - pT < 4 && pT > 0 && pD > 0);
}

// The f suffixes are needed: v is a float, and 4.35f does not equal the double 4.35. A version of
// 4.2 gives 61; one in a gap between the ranges, such as 4.13 or 4.0, gives 0.
int ParameterCountOfVersion(float v) {
  if (v == 4.35f) return 64;
  if (v >= 4.31f && v <= 4.34f) return 63;
  if (v == 4.3f) return 62;
  if (v >= 4.15f && v <= 4.29f) return 61;
  if (v == 4.14f) return 60;
  if (v == 4.12f) return 59;
  if (v >= 4.08f && v <= 4.11f) return 53;
  if (v >= 3.83f && v <= 3.89f) return 52;
  return 0;
}

std::string ControlCheckMessages::WrongSeparator(bool greek) {
  return greek ? "Λανθασμένη παράμετρος (λάθος υποδιαστολή)"
               : "Invalid parameter (wrong decimal separator)";
}

std::string ControlCheckMessages::NotANumber(bool greek, const std::string& label) {
  return greek ? "Λανθασμένη παράμετρος (δεν είναι αριθμός):" + std::string(kCrLf) + label
               : "Invalid parameter (not a number):" + std::string(kCrLf) + label;
}

std::string ControlCheckMessages::InputDiffers(bool greek, int count, const std::string& list) {
  const std::string n = Str(count);
  const std::string crlf2 = std::string(kCrLf) + kCrLf;
  if (greek) {
    return "Στο φύλλο 'Input' υπάρχουν" + n +
           " διαφορετικές παράμετροι από τις προεπιλεγμένες του Velantis:" + crlf2 + list + crlf2 +
           "Θα συνεχίσετε ;";
  }
  return "The 'Input' sheet contains" + n + " parameters different that the default ones:" + crlf2 +
         list + crlf2 + "Continue ?";
}

// The last lines tie the answers to what AskPrevious does: Yes keeps the old set, No takes the
// defaults, Cancel stops. Change the two together.
std::string ControlCheckMessages::PreviousDiffers(bool greek, int count, const std::string& list) {
  const std::string n = Str(count);
  const std::string crlf = kCrLf;
  const std::string crlf2 = crlf + crlf;
  if (greek) {
    return "Το τελευταίο τρέξιμο του αρχείου έγινε με" + n +
           " διαφορετικές παραμέτρους (Advanced Options) από τις προεπιλεγμένες του Velantis "
           "(επιλέξτε 'Ακύρωση' για να τις ξαναδείτε...)" +
           crlf2 + list + crlf2 + "Θα κρατήσετε τις παλαιές σας επιλογές ;" + crlf2 +
           "παλαιές = Ναι" + crlf + "προεπιλεγμένες = Όχι" + crlf + "Επιστροφή = Ακύρωση";
  }
  return "Last time this file was run, it used" + n +
         " parameters different that the default ones (choose 'Cancel' to see them...)" + crlf2 +
         list + crlf2 + "Keep the previous 'Advanced Options' values and run ?" + crlf2 +
         "previous parameters = Yes" + crlf + "default parameters = No" + crlf +
         "abort execution = Cancel";
}

std::string ControlCheckMessages::OlderVersion(bool greek) {
  const std::string crlf2 = std::string(kCrLf) + kCrLf;
  if (greek) {
    return "Το τελευταίο τρέξιμο του αρχείου έγινε με παλιότερη έκδοση του Velantis που είχε "
           "λιγότερες επιλογές στα 'Advanced Options'. " +
           crlf2 +
           "Eπιλέξτε 'Ακύρωση' για να σταματήσετε το τρέξιμο και να τις ξαναδείτε, αλλιώς το "
           "τρέξιμο θα γίνει με τις προεπιλεγμένες της καινούργιας έκδοσης." +
           crlf2 + "Θα συνεχίσετε με τις προεπιλεγμένες παραμέτρους της καινούργιας έκδοσης ;";
  }
  return "This file was run with a previous Velantis version, which was using a different number "
         "of 'Advanced Options'. " +
         crlf2 +
         "Choose 'Cancel' to stop and see them again or 'OK' to continue and run with the default "
         "ones of this version.";
}

namespace {

// The steps of the check and what they share: the table of parameters, the defaults, the Input and
// TempData sheets, and the store of the set chosen.
class ControlParameterCheck {
 public:
  // abort is the caller's variable, kept by reference and cleared at the start, so a true left
  // from an earlier check does not count. The sheets are looked up once, here.
  ControlParameterCheck(const ControlParameterContext& ctx, bool& abort)
      : ctx_(ctx), ui_(ctx.app.ui()), table_(BuildControlParameterTable()),
        defaults_(ControlParameterDefaults(ctx.locale)), sheets_(FindSheets(ctx.app)), abort_(abort) {
    abort_ = false;
  }

  void Run(bool from_input);

 private:
  void InstallDefaults();
  void ShowTempData();
  void Store(const ControlTexts& values, Worksheet* sheet, int value_col, const std::vector<int>* sheet_rows);
  void AskPrevious(const Block& block, const std::vector<int>* sheet_rows);
  std::optional<Block> ReadInputBlock();
  Block ReadTempDataBlock();
  Block MapEarlierVersion(std::vector<int>& sheet_rows);
  void ChooseTempDataOrDefaults();

  const ControlParameterContext& ctx_;
  Ui& ui_;
  const ControlParameterTableTexts table_;
  const ControlTexts defaults_;
  const Sheets sheets_;
  bool& abort_;
};

// The defaults are stored afresh first, and the text of DefControlParameters is then read back for
// ControlParameters, so both settings hold the same set. Connect compares the two to pick the menu
// icon.
void ControlParameterCheck::InstallDefaults() {
  StoreDefaultControlParameters(ctx_.settings, ctx_.locale);
  ctx_.settings.Write("ControlParameters", RegValueText(ctx_.settings.Read("DefControlParameters")));
}

void ControlParameterCheck::ShowTempData() {
  if (sheets_.temp_data == nullptr) return;
  sheets_.temp_data->workbook().Activate(*sheets_.temp_data);
  sheets_.temp_data->Cells(1, kColBO).Select();
}

// Stores a block; a parameter row without a number is refused with its cell selected.
void ControlParameterCheck::Store(const ControlTexts& values, Worksheet* sheet, int value_col,
                                  const std::vector<int>* sheet_rows) {
  // The whole set is tested before the write, so a refused one leaves the stored setting as it
  // was.
  const int bad = FirstNonNumericRow(values, ctx_.locale);
  if (bad >= 0) {
    // The cell is selected first, so that the message can name it.
    const int row = sheet_rows != nullptr ? (*sheet_rows)[static_cast<size_t>(bad)] : bad + 2;
    // Without sheet_rows, index 0 stands on sheet row 2. With it, a 0 marks a parameter filled
    // from the defaults, which has no cell to select.
    if (row > 0) SelectCell(sheet, row, value_col);
    ui_.Message(ControlCheckMessages::NotANumber(ctx_.greek_results, table_.labels[static_cast<size_t>(bad)]),
                kWrongInputTitle, MsgIcon::Critical);
    abort_ = true;
    return;
  }
  ctx_.settings.Write("ControlParameters", JoinControlParameters(values));
}

void ControlParameterCheck::AskPrevious(const Block& block, const std::vector<int>* sheet_rows) {
  const MsgAnswer answer =
      ui_.Message(ControlCheckMessages::PreviousDiffers(ctx_.greek_results, block.differing, block.list),
                  kWarningTitle, MsgIcon::Question, MsgButtons::YesNoCancel);
  if (answer == MsgAnswer::Yes) {
    Store(block.values, sheets_.temp_data, kColBP, sheet_rows);
  } else if (answer == MsgAnswer::No) {
    InstallDefaults();
  } else {
    // Any answer other than Yes and No stops the command, with the old block in view.
    ShowTempData();
    abort_ = true;
  }
}

// Step 1: the Input block; nothing (and the command stopped) when a value has a wrong separator.
std::optional<Block> ControlParameterCheck::ReadInputBlock() {
  Block input;
  for (int r = 0; r < kControlParameterRows; ++r) {
    const std::string value = ValueText(sheets_.input, r + 2, kColBC, ctx_.locale);
    // Tested on each row before its label, so a wrong separator stops the command even when the
    // block would be dropped for its labels. The first one found ends the reading.
    if (HasWrongDecimalSeparator(value, ctx_.locale.decimal_separator, ctx_.locale.thousands_separator)) {
      SelectCell(sheets_.input, r + 2, kColBC);
      ui_.Message(ControlCheckMessages::WrongSeparator(ctx_.greek_results), kWrongInputTitle, MsgIcon::Critical);
      abort_ = true;
      return std::nullopt;
    }
    const std::string label = ValueText(sheets_.input, r + 2, kColBB, ctx_.locale);
    const std::string& table_label = table_.labels[static_cast<size_t>(r)];
    const bool mismatch = !ControlLabelMatches(label, table_label);
    if (mismatch) ++input.mismatches;
    Count(input, r, value, !mismatch, defaults_, table_);
  }
  return input;
}

// Step 4: the TempData block, with the values the last run marked red counted.
Block ControlParameterCheck::ReadTempDataBlock() {
  Block temp;
  for (int r = 0; r < kControlParameterRows; ++r) {
    const std::string label = ValueText(sheets_.temp_data, r + 2, kColBO, ctx_.locale);
    // An empty label does not count as a mismatch here. A missing TempData sheet thus yields no
    // mismatch and no red value, which leads to the defaults.
    const bool mismatch =
        !TrimBlanks(label).empty() && !ControlLabelMatches(label, table_.labels[static_cast<size_t>(r)]);
    if (mismatch) ++temp.mismatches;
    Count(temp, r, ValueText(sheets_.temp_data, r + 2, kColBP, ctx_.locale), !mismatch, defaults_, table_);
    if (sheets_.temp_data != nullptr) {
      const Colour& colour = sheets_.temp_data->Style(r + 2, kColBP).font.colour;
      if (!colour.IsAutomatic() && colour.Resolve() == 255) ++temp.red;
    }
  }
  return temp;
}

// Step 5: the TempData block of an earlier version mapped by ID; `sheet_rows` gets the TempData
// row of each parameter (0 for a parameter the version did not have).
Block ControlParameterCheck::MapEarlierVersion(std::vector<int>& sheet_rows) {
  const int n = ParameterCountOfVersion(ctx_.previous_addin_version);
  Block mapped;
  int k = 0;
  for (int r = 0; r < kControlParameterRows; ++r) {
    std::string value;
    // Ids below n existed in that version, and k moves on only for those, because its block had no
    // rows for later ones. With n = 61 and the ids 0, 61, 1 in sequence, the first reads sheet row
    // 2, the second takes its default and the third reads row 3.
    if (table_.ids[static_cast<size_t>(r)] < n) {
      value = ValueText(sheets_.temp_data, k + 2, kColBP, ctx_.locale);
      sheet_rows[static_cast<size_t>(r)] = k + 2;
      ++k;
    } else {
      value = defaults_[static_cast<size_t>(r)];
    }
    Count(mapped, r, value, true, defaults_, table_);
  }
  return mapped;
}

// Steps 4 and 5: the set the last run left on TempData, when the user keeps it.
void ControlParameterCheck::ChooseTempDataOrDefaults() {
  const Block temp = ReadTempDataBlock();
  if (temp.mismatches == 0 && temp.red > 0) {
    AskPrevious(temp, nullptr);
    return;
  }
  // Without a red value the last run marked nothing to keep, so the defaults go in unasked,
  // whether the labels match or not.
  if (temp.red == 0) {
    InstallDefaults();
    return;
  }
  // 3.83 is the lowest version ParameterCountOfVersion has a count for. A block from before it is
  // not mapped; the user can only take the defaults or stop.
  if (ctx_.previous_addin_version >= 3.83f) {
    std::vector<int> sheet_rows(kControlParameterRows, 0);
    const Block mapped = MapEarlierVersion(sheet_rows);
    if (mapped.differing > 0) {
      AskPrevious(mapped, &sheet_rows);
    } else {
      InstallDefaults();
    }
    return;
  }
  const MsgAnswer answer = ui_.Message(ControlCheckMessages::OlderVersion(ctx_.greek_results), kWarningTitle,
                                       MsgIcon::Question, MsgButtons::OkCancel, 2);
  if (answer == MsgAnswer::Ok) {
    InstallDefaults();
  } else {
    ShowTempData();
    abort_ = true;
  }
}

void ControlParameterCheck::Run(bool from_input) {
  const std::optional<Block> input = ReadInputBlock();
  if (!input) return;
  const bool input_valid = input->mismatches == 0;

  // Step 2.
  if (from_input) {
    // With from_input nothing is asked and TempData is not consulted: a block with fitting labels
    // is stored even where it differs from the defaults, and otherwise the defaults go in.
    if (input_valid) {
      Store(input->values, sheets_.input, kColBC, nullptr);
    } else {
      InstallDefaults();
    }
    return;
  }

  // Step 3.
  if (input_valid) {
    if (input->differing > 0) {
      const MsgAnswer answer =
          ui_.Message(ControlCheckMessages::InputDiffers(ctx_.greek_results, input->differing, input->list),
                      kWarningTitle, MsgIcon::Information, MsgButtons::OkCancel);
      if (answer != MsgAnswer::Ok) {
        abort_ = true;
        return;
      }
    }
    // Store can still refuse the set for a value that is not a number, even after the user
    // answered OK.
    Store(input->values, sheets_.input, kColBC, nullptr);
    return;
  }
  ChooseTempDataOrDefaults();
}

}  // namespace

void CheckControlParameters(const ControlParameterContext& ctx, bool& abort, bool from_input) {
  ControlParameterCheck(ctx, abort).Run(from_input);
}

}  // namespace velantis
