/*
 * Copies the stored control parameters onto two worksheets and styles the Input copy. The setting
 * is split into one text per table row; labels, IDs and default texts come from the same table, so
 * one row index ties all four together. Row 1 holds headings, and index r lands on sheet row r +
 * 2. Both copies go through the same value writer, which also sets the red or black font, so later
 * styling of value cells has to leave that font colour alone.
 */
#include "addin/control_parameter_sheets.h"

#include "addin/control_parameters.h"
#include "host/locale/host_locale.h"
#include "host/model/range.h"
#include "host/model/workbook.h"
#include "host/files/settings_store.h"

namespace velantis {
namespace {

// Red sits in the lowest byte, so 255 is pure red, and the grey puts 217 into each of the three
// bytes, which makes 14277081.
constexpr long kRed = 255;
constexpr long kBlack = 0;
constexpr long kWhite = 0xFFFFFF;
constexpr long kLightGrey = 217 + 217 * 256 + 217 * 65536;

// Text that parses as a number in the locale is stored as a number; other text, including the
// empty text of section rows, is stored as it stands. The colour compares texts, not numbers: with
// a default of "1.5", a field "1.50" is written as the number 1.5 and still turns red.
void WriteValue(Worksheet& sheet, int row, int col, const std::string& field,
                const std::string& default_text, const Locale& locale) {
  if (std::optional<double> number = ParseLocaleNumber(field, locale)) {
    sheet.SetValue(row, col, CellValue(*number));
  } else {
    sheet.SetValue(row, col, CellValue(field));
  }
  sheet.Cells(row, col).SetFontColour(Colour::FromRgb(field != default_text ? kRed : kBlack));
}

}  // namespace

bool WriteControlParametersToSheets(Workbook& workbook, SettingsStore& settings,
                                    const Locale& locale, bool greek_results, bool to_temp_data,
                                    bool to_input) {
  const ControlTexts fields =
      SplitControlParameters(RegValueText(settings.Read("ControlParameters")));
  const ControlParameterTableTexts table = BuildControlParameterTable();
  const ControlTexts defaults = ControlParameterDefaults(locale);
  bool ok = true;

  if (to_temp_data) {
    if (Worksheet* sheet = workbook.FindWorksheet("Tempdata")) {
      sheet->SetColumnWidth(kColBO, 60);
      sheet->SetColumnWidth(kColBP, 6);
      sheet->SetColumnWidth(kColBQ, 6);
      sheet->SetValue(1, kColBO, CellValue(greek_results ? "Παράμετροι που χρησιμοποιήθηκαν"
                                                          : "Advanced Options used for these results"));
      sheet->SetValue(1, kColBP, CellValue(greek_results ? "Tιμή" : "Value"));
      sheet->SetValue(1, kColBQ, CellValue("ID"));
      for (int r = 0; r < kControlParameterRows; ++r) {
        const size_t i = static_cast<size_t>(r);
        sheet->SetValue(r + 2, kColBO, CellValue(table.labels[i]));
        WriteValue(*sheet, r + 2, kColBP, fields[i], defaults[i], locale);
        sheet->SetValue(r + 2, kColBQ, CellValue(table.ids[i]));
        sheet->Cells(r + 2, kColBQ).SetFontColour(Colour::FromRgb(kLightGrey));
      }
    } else {
      // A missing sheet only lowers the result; the Input block below is still attempted.
      ok = false;
    }
  }

  if (to_input) {
    if (Worksheet* sheet = workbook.FindWorksheet("Input")) {
      sheet->SetValue(1, kColBB, CellValue("Advanced Options"));
      sheet->SetValue(1, kColBC, CellValue(""));
      sheet->SetValue(1, kColBD, CellValue("ParamID"));
      for (int r = 0; r < kControlParameterRows; ++r) {
        const size_t i = static_cast<size_t>(r);
        sheet->SetValue(r + 2, kColBB, CellValue(table.labels[i]));
        WriteValue(*sheet, r + 2, kColBC, fields[i], defaults[i], locale);
        sheet->SetValue(r + 2, kColBD, CellValue(table.ids[i]));
      }
      sheet->SetColumnHidden(kColBD, true);

      // The formatted block stops at BC, because BD has just been hidden.
      Range block = sheet->GetRange(1, kColBB, 66, kColBC);
      block.SetFontSize(8);
      const Fill a3_fill = sheet->Style(3, 1).fill;
      block.Format([&](CellStyle& s) { s.fill = a3_fill; });
      sheet->SetColumnWidth(kColBB, 60);
      // A1's look goes on after the block-wide size and fill, which would otherwise overwrite the
      // title's own.
      const CellStyle a1 = sheet->Style(1, 1);
      sheet->Cells(1, kColBB).Format([&](CellStyle& s) {
        s.fill = a1.fill;
        s.font.size = a1.font.size;
        s.font.bold = a1.font.bold;
        s.font.colour = a1.font.colour;
      });
      // Read back once BB1 has its final fill, so that BC1 and the section rows match the title.
      const Fill header_fill = sheet->Style(1, kColBB).fill;
      sheet->Cells(1, kColBC).Format([&](CellStyle& s) { s.fill = header_fill; });
      // Taken from BB3 before the loop starts recolouring rows, while it still carries the fill
      // copied from A3.
      const Fill body_fill = sheet->Style(3, kColBB).fill;
      for (int r = 0; r < kControlParameterRows; ++r) {
        const bool section = RowKind(r) == ControlRowKind::Section;
        const Fill& fill = section ? header_fill : body_fill;
        sheet->Cells(r + 2, kColBB).Format([&](CellStyle& s) {
          s.font.bold = section;
          s.fill = fill;
          s.font.colour = Colour::FromRgb(section ? kWhite : kBlack);
        });
        // Only the fill changes here: setting a font colour as well would wipe out the red that
        // marks a value differing from its default.
        sheet->Cells(r + 2, kColBC).Format([&](CellStyle& s) { s.fill = fill; });
      }
      // Borders go on everywhere first and the inner ones are then removed, which leaves just the
      // outer frame. Reversing the order would bring the inner lines back.
      block.SetAllBorders(LineStyle::Double, BorderWeight::Thick);
      block.SetBorder(Edge::InsideHorizontal, LineStyle::None);
      block.SetBorder(Edge::InsideVertical, LineStyle::None);
    } else {
      ok = false;
    }
  }
  return ok;
}

}  // namespace velantis
