/*
 * Builds the starting point shared by the sheet tests: a workbook with template parts, a run state
 * filled by hand, and bin-statistics files in fixed columns. The DistRun constructor sets up the
 * workbook, lets FillRunBasics fill the common state, then adds its own anemometer and the month
 * names. Sector, bin and month numbers count from 1 throughout, while the name tables count from
 * 0.
 */
#include "sheets/sheetsdist_fixture.h"

#include <cstdio>
#include <fstream>

#include "workbook/sheetsdist_template.h"

namespace velantis::testing {

// Any n that divides 16 takes every (16 / n)th name: with 8 sectors, sector 2 reads index 2, "
// NE"; with 4 the names are N, E, S and W. Other counts give S01, S02 and so on in both languages.
// The blanks pad names to three characters, and tests compare them.
std::vector<std::string> SectorNames(int n, bool greek) {
  static const char* en16[] = {" N ", "NNE", " NE", "ENE", " E ", "ESE", " SE", "SSE",
                               " S ", "SSW", " SW", "WSW", " W ", "WNW", " NW", "NNW"};
  static const char* gr16[] = {" Β ", "ΒΒΑ", " ΒΑ", "ΑΒΑ", " Α ", "ΑΝΑ", " ΝΑ", "ΝΝΑ",
                               " Ν ", "ΝΝΔ", " ΝΔ", "ΔΝΔ", " Δ ", "ΔΒΔ", " ΒΔ", "ΒΒΔ"};
  std::vector<std::string> names;
  for (int s = 1; s <= n; ++s) {
    if (16 % n == 0) {
      int i = (s - 1) * (16 / n);
      names.push_back(greek ? gr16[i] : en16[i]);
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "S%02d", s);
      names.push_back(buf);
    }
  }
  return names;
}

void FillRunBasics(RunState& state, const TempFolder& dir, int sectors, bool greek, bool erase) {
  state.TempDir = dir.path().string() + "/";
  state.GreekResults = greek;
  state.EraseIntermediateFlag = erase;
  state.SectorCount = sectors;
  const std::vector<std::string> en = SectorNames(sectors, false), gr = SectorNames(sectors, true);
  for (int s = 1; s <= sectors; ++s) {
    state.SectorLabelsEn[std::size_t(s)] = en[std::size_t(s - 1)];
    state.SectorLabelsGr[std::size_t(s)] = gr[std::size_t(s - 1)];
  }
  // Edges 1 to 26 become 0 to 25 and edge 27 closes the last bin, so bin k runs from edge k to
  // edge k + 1.
  for (int k = 1; k <= 26; ++k) state.SpeedBinEdges[std::size_t(k)] = float(k - 1);
  state.SpeedBinEdges[27] = 99;
  state.QuantityPresent[kWindSpeed] = true;
  state.QuantityPresent[kWindDirection] = true;
  state.InstrumentCount[kWindDirection] = 1;
  state.ReferenceInstrument[kWindDirection] = 1;
  state.TowerHeight = 80;
  state.TimeStepSeconds = 600;
  state.MinBinHours = 1;
}

DistRun::DistRun(int sectors, bool greek, bool erase) {
  wb = &app.AddWorkbook();
  wb->AddWorksheet("Velantis");
  AddDistributionTemplateParts(*wb);
  FillRunBasics(state, dir, sectors, greek, erase);
  // Set after FillRunBasics, which leaves the anemometers open; a test may still change the count
  // before it calls a builder.
  state.InstrumentCount[kWindSpeed] = 1;
  state.ReferenceInstrument[kWindSpeed] = 1;
  state.Heights[1] = 40;
  state.RecordCount = 52000;
  state.CalmSpeed = 0.5f;
  static const char* longEn[] = {"January", "February", "March", "April", "May", "June", "July",
                                 "August", "September", "October", "November", "December"};
  static const char* longGr[] = {"Ιανουάριος", "Φεβρουάριος", "Μάρτιος", "Απρίλιος",
                                 "Μάιος", "Ιούνιος", "Ιούλιος", "Αύγουστος",
                                 "Σεπτέμβριος", "Οκτώβριος", "Νοέμβριος", "Δεκέμβριος"};
  static const char* shortEn[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* shortGr[] = {"Ιαν", "Φεβ", "Μαρ", "Απρ", "Μαΐ", "Ιουν",
                                  "Ιουλ", "Αυγ", "Σεπ", "Οκτ", "Νοε", "Δεκ"};
  Worksheet& temp = wb->GetWorksheet("TempData");
  for (int m = 1; m <= 12; ++m) {
    // Column 26 holds the full names in rows 2 to 13 and the short ones directly below in rows 14
    // to 25.
    temp.SetValue(m + 1, 26, greek ? longGr[m - 1] : longEn[m - 1]);
    temp.SetValue(m + 13, 26, greek ? shortGr[m - 1] : shortEn[m - 1]);
  }
}

std::string DistRun::Text(const std::string& sheet, int row, int col) {
  return Sheet(sheet).Value(row, col).AsText();
}

double DistRun::Number(const std::string& sheet, int row, int col) {
  return Sheet(sheet).Value(row, col).Number();
}

// Each width is a minimum: a number needing more than ten characters would push the later columns
// to the right.
std::string StatsLineText(const StatsLine& l) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%10.3f%10.3f%10.0f", l.first, l.second, l.count);
  return buf;
}

void WriteBinStatsFile(const std::filesystem::path& file, int n,
                       const std::function<StatsLine(int, int)>& cell,
                       const std::function<StatsLine(int)>& bin,
                       const std::function<StatsLine(int)>& sector) {
  std::ofstream out(file, std::ios::binary);
  for (int s = 1; s <= n; ++s)
    for (int b = 1; b <= 26; ++b) out << StatsLineText(cell(s, b)) << "\r\n";
  for (int b = 1; b <= 26; ++b) out << StatsLineText(bin(b)) << "\r\n";
  for (int s = 1; s <= n; ++s) out << StatsLineText(sector(s)) << "\r\n";
}

}  // namespace velantis::testing
