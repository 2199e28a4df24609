// The two-row Shear tables of shares per direction sector with a total: power-law validity
// (Shear Table 3, from PowerLaw.txt) and data distribution in time (Shear Table 6, from vesk.bar).

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/model/application.h"
#include "host/model/palette.h"
#include "host/model/range.h"
#include "host/model/worksheet.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "results/library_text_fields.h"
#include "results/sheet_builder_support.h"
#include "sheets/shear_tables.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"
#include "workbook/command_row_heights.h"

namespace velantis {
namespace {

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Header in cream on the table colour, double outline, total column grey with a bold total and
// a black heading.
void FormatShareTable(Worksheet& sheet, int R, int firstCol, int lastCol, long headerRgb) {
  Range block = sheet.GetRange(R, firstCol, R + 1, lastCol);
  block.SetFontSize(8);
  block.SetRowHeight(kNumberTableRowHeight);
  Range header = sheet.GetRange(R, firstCol, R, lastCol);
  header.SetHorizontalAlignment(HAlign::Center);
  header.SetBold(true);
  header.SetFontColour(Colour::FromRgb(Rgb(255, 255, 204)));
  header.SetFill(Colour::FromRgb(headerRgb));
  ApplyDoubleOutline(block);
  Range total = sheet.GetRange(R, lastCol, R + 1, lastCol);
  total.SetFill(Colour::FromIndex(15));
  total.SetBold(false);
  sheet.Cells(R + 1, lastCol).SetBold(true);
  sheet.Cells(R, lastCol).SetFontColour(Colour::FromRgb(Rgb(0, 0, 0)));
}

}  // namespace

void WritePowerLawTable(ShearContext& c) {
  const RunState& s = c.state;
  Worksheet& sheet = c.sheet;
  const int R = 63, C = 4;
  const int n = c.Sectors();
  c.app.SetStatusBar("Preparing the Power Law verification table...");

  Range title = sheet.Cells(R - 1, C);
  title.SetFontColour(Colour::FromRgb(Rgb(51, 102, 204)));
  title.SetBold(true);
  if (c.Anemometers() == 2) {
    sheet.SetValue(R - 1, C, c.Text("Data percentage per direction with valid wind shear exp. α",
                                     "Ποσοστό δεδομένων ανά διεύθυνση με αποδεκτό εκθετικό συντελεστή α"));
  } else {
    const std::string bold = c.Text("Power Law validity", "Επαλήθευση του Εκθετικού Νόμου");
    const std::string first = bold + c.Text("  ( Data percentage with goodness of fit R2>",
                                            "  ( Ποσοστό δεδομένων ανά διεύθυνση με R2>");
    const std::string text = first + SingleText(s.Settings[vesk_slot::kShearMinimumR2]) +
                             c.Text(" when calculating α )", ", κατά τον υπολογισμό του α )");
    sheet.SetValue(R - 1, C, text);
    // The "2" of "R2" raised; only the first words stay bold.
    title.SetCharactersFont(CodePointCount(first) - 1, 1, [](Font& f) { f.script = Script::Superscript; });
    title.SetCharactersFont(CodePointCount(bold) + 1, CodePointCount(text) - CodePointCount(bold),
                            [](Font& f) { f.bold = false; });
  }

  for (int sec = 1; sec <= n; ++sec) sheet.SetValue(R, 3 + sec, ShearSectorLabel(s, sec));
  sheet.SetValue(R, 4 + n, c.Text("Total", "Σύνολο"));
  sheet.SetValue(R + 1, 4 + n, s.Settings[vesk_slot::kAcceptedShearShare]);
  sheet.SetNote(R + 1, 4 + n,
                c.Text("This value takes into account all wind speeds, while the left",
                       "Η τιμή λαμβάνει υπόψη όλες τις ταχύτητες, ενώ οι") +
                    PlainNumberText(n) +
                    c.Text(" values are calculated for U>5m/s", " αριστερές, τις μεγαλύτερες από 5m/s"));

  // Three items per sector: a number, the share, a value above 0 when the sector has data. A
  // sector the file does not reach stays empty.
  const std::filesystem::path file = WorkingFile(s, exchange_file::kPowerLaw);
  const std::vector<double> items = FreeFormatNumbers(ReadWholeFile(file));
  for (int sec = 1; sec <= n; ++sec) {
    const std::size_t at = std::size_t(sec - 1) * 3;
    if (at + 2 >= items.size()) break;
    sheet.SetValue(R + 1, 3 + sec, items[at + 2] > 0 ? CellValue(items[at + 1]) : CellValue(""));
  }
  EraseAfterReading(s, file);

  sheet.GetRange(R + 1, 4, R + 1, 4 + n).SetNumberFormat("0.#%");
  FormatShareTable(sheet, R, 4, 4 + n, Rgb(51, 102, 204));
}

void WriteDataDistributionTable(ShearContext& c) {
  const RunState& s = c.state;
  Worksheet& sheet = c.sheet;
  const int n = c.Sectors();
  c.app.SetStatusBar("Preparing the Data Distribution table...");
  const int R = c.tableRow + 2 * c.Anemometers() + 4;

  sheet.SetValue(R - 1, 4, c.Text("Data Distribution in time", "Κατανομή δεδομένων στον Χρόνο"));
  Range title = sheet.Cells(R - 1, 4);
  title.SetFontColour(Colour::FromRgb(Rgb(51, 102, 153)));
  title.SetBold(true);

  // Characters 31-40 of line s: the sector's share of the data in time. Lines the file does
  // not have leave their cells empty.
  const std::filesystem::path file = WorkingFile(s, exchange_file::kSectorBars);
  std::ifstream in(file, std::ios::binary);
  std::string line;
  for (int sec = 1; sec <= n; ++sec) {
    sheet.SetValue(R, 3 + sec, ShearSectorLabel(s, sec));
    if (in && std::getline(in, line)) sheet.SetValue(R + 1, 3 + sec, FixedNumber(line, 31, 40));
  }
  in.close();
  EraseAfterReading(s, file);

  sheet.SetValue(R, 4 + n, c.Text("Total", "Σύνολο"));
  double total = 0;
  for (int sec = 1; sec <= n; ++sec) total += sheet.Value(R + 1, 3 + sec).Number();
  sheet.SetFormula(R + 1, 4 + n, "=SUM(" + CellAddress(R + 1, 4) + ":" + CellAddress(R + 1, 3 + n) + ")", total);

  sheet.GetRange(R + 1, 4, R + 1, 4 + n).SetNumberFormat("0.#%");
  FormatShareTable(sheet, R, 4, 4 + n, Rgb(51, 102, 153));
  c.tableRow = R;
}

}  // namespace velantis
