/*
 * Walks the workbook's sheets in order, gathers the sheet names each chart refers to, and groups
 * the charts under the names the workbook cannot find. The message builder runs that search and
 * turns each group into one line of text. Nothing is kept between calls, and the workbook is only
 * read.
 */
#include "host/model/chart_missing_sheets.h"

#include <algorithm>
#include <optional>

#include "host/model/address.h"
#include "host/model/chart.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"

namespace velantis {

namespace {

// Every sheet name a chart takes cells from: its series' values, categories and names, and the
// titles linked to a cell.
std::vector<std::string> SheetsNamedBy(const Chart& c) {
  std::vector<std::string> names;
  // An absent reference, or one without a sheet name, adds nothing. Repeats stay in the list; the
  // caller folds them.
  auto add = [&](const std::optional<SheetRangeRef>& ref) {
    if (ref && !ref->sheet.empty()) names.push_back(ref->sheet);
  };
  add(c.title.link);
  for (AxisKind kind : {AxisKind::Category, AxisKind::Value}) {
    add(c.GetAxis(kind).title.link);
    if (c.HasSecondaryAxes()) add(c.GetAxis(kind, AxisGroup::Secondary).title.link);
  }
  for (const Series& s : c.series) {
    add(s.name_ref);
    add(s.values.ref);
    add(s.categories.ref);
  }
  return names;
}

std::string ListOfCharts(const std::vector<std::string>& charts) {
  std::string text;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    // Three charts read "A, B and C", two read "A and B".
    if (i > 0) text += i + 1 == charts.size() ? " and " : ", ";
    text += charts[i];
  }
  return text;
}

}  // namespace

std::vector<ChartsOfMissingSheet> ChartsNamingMissingSheets(const Workbook& wb) {
  std::vector<ChartsOfMissingSheet> missing;
  auto note = [&](const Chart& chart, const std::string& where) {
    for (const std::string& name : SheetsNamedBy(chart)) {
      if (wb.FindSheet(name) != nullptr) continue;
      // Names differing only in case share one entry, which keeps the spelling met first.
      auto it = std::find_if(missing.begin(), missing.end(),
                             [&](const ChartsOfMissingSheet& m) { return SameNameIgnoringCase(m.sheet, name); });
      if (it == missing.end()) it = missing.insert(missing.end(), ChartsOfMissingSheet{name, {}});
      // One chart's names are handled in a single run, so comparing with the last entry is enough:
      // three series on the same missing sheet list their chart once.
      if (it->charts.empty() || it->charts.back() != where) it->charts.push_back(where);
    }
  };
  for (const Sheet* sheet : wb.Sheets()) {
    // The casts are unchecked and rest on kind() alone: whatever is not a Chart is taken for a
    // Worksheet.
    if (sheet->kind() == SheetKind::Chart) {
      note(static_cast<const ChartSheet*>(sheet)->chart, sheet->name());
      continue;
    }
    for (const auto& obj : static_cast<const Worksheet*>(sheet)->Charts()) note(obj->chart, sheet->name() + "!" + obj->name);
  }
  return missing;
}

std::vector<std::string> ChartsNamingMissingSheetsLines(const Workbook& wb) {
  std::vector<std::string> lines;
  for (const ChartsOfMissingSheet& m : ChartsNamingMissingSheets(wb)) {
    // An entry gets its first chart as soon as it is made, so false here means two or more.
    const bool one = m.charts.size() == 1;
    lines.push_back(std::string(one ? "The chart " : "The charts ") + ListOfCharts(m.charts) + " draw" +
                    (one ? "s" : "") + " cells of the sheet \"" + m.sheet +
                    "\", which the workbook does not have: " + (one ? "it was" : "they were") +
                    " saved as " + (one ? "it was" : "they were") + ", still naming that sheet. To have " +
                    (one ? "it" : "them") + " drawn again, give a sheet the name \"" + m.sheet +
                    "\" again (rename the sheet back), or point " + (one ? "its" : "their") +
                    " data at the sheet that holds it.");
  }
  return lines;
}

}  // namespace velantis
