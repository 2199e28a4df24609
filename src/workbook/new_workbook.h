#pragma once

// `velantis new FILE.xlsx [--sample]`: writes the product workbook. With the sample option it
// also writes the bundled sample data next to the workbook (when not there yet) and fills the
// Input sheet for it, so the workbook can be run at once.

#include <string>

namespace velantis {

class Ui;

struct NewWorkbookOptions {
  std::string path;     // the .xlsx file to create
  bool sample = false;  // fill Input for the sample data
};

// Names of the sample files written beside the workbook.
constexpr const char* kSampleMastFile = "velantis_sample_mast.txt";
constexpr const char* kSampleSiteFile = "velantis_sample_site.txt";
// The mast's 80 m level as a correlation series: the reference of the sample Belvanne sheet,
// whose target is the second site.
constexpr const char* kSampleMastSeriesFile = "velantis_sample_mast_series.txt";

// True when the workbook was written. Problems (an existing file, a folder that does not
// exist, a name without .xlsx, a failed write) are shown through `ui` and give false; an
// existing file is never overwritten.
bool CommandNew(Ui& ui, const NewWorkbookOptions& options);

}  // namespace velantis
