#pragma once

// Charts whose data, series names or linked titles name a sheet the workbook does not have (the
// user renamed or deleted it): a save keeps such a chart as it was, still naming that sheet, and
// the command says so once after the save.

#include <string>
#include <vector>

namespace velantis {

class Workbook;

struct ChartsOfMissingSheet {
  std::string sheet;                // the name the charts give
  std::vector<std::string> charts;  // "Sheet!Chart 1", or the chart sheet's own name
};

// In the order of the workbook's sheets and charts, each missing name once.
std::vector<ChartsOfMissingSheet> ChartsNamingMissingSheets(const Workbook& wb);

// What a front end says after a save, one line per missing sheet.
std::vector<std::string> ChartsNamingMissingSheetsLines(const Workbook& wb);

}  // namespace velantis
