#include "workbook/new_workbook.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "host/files/output_file.h"
#include "host/model/host_error.h"
#include "host/model/workbook.h"
#include "host/model/worksheet.h"
#include "host/text/text_tools.h"
#include "host/ui/ui.h"
#include "workbook/runinput_template.h"
#include "workbook/sample_data.h"
#include "workbook/template.h"

namespace velantis {

namespace {

namespace fs = std::filesystem;

bool EndsWithXlsx(const std::string& path) {
  return path.size() >= 5 && AsciiLower(path.substr(path.size() - 5)) == ".xlsx";
}

SampleMastInputs SampleInputsFor(const fs::path& mast_file, const SampleDataOptions& data) {
  const SampleMastLayout layout;
  SampleMastInputs in;
  in.data_file = mast_file.string();
  in.speed_columns = layout.speedColumns;
  in.direction_columns = layout.directionColumns;
  in.sdv_columns = layout.sdvColumns;
  in.gust_columns = layout.gustColumns;
  in.temperature_column = layout.temperatureColumn;
  in.pressure_column = layout.pressureColumn;
  in.humidity_column = layout.humidityColumn;
  in.time_column = layout.timeColumn;
  in.date_column = layout.dateColumn;
  in.lines_to_skip = layout.linesToSkip;
  in.heights = layout.heights;
  in.site_elevation = layout.siteElevation;
  in.time_step_minutes = layout.timeStepMinutes;
  in.year = data.year;
  return in;
}

// A sample data file beside the new workbook. One already there as an ordinary file is used as
// it is, never written over (it may be the user's, or another `new` of the same folder wrote it
// a moment ago, whole: each is put in place complete). Else it is made new, never through a
// link; a link or anything else of its name is refused. Empty, or the message.
std::string PlaceSampleFile(const fs::path& file, const std::function<std::string()>& generate) {
  const auto ordinary_file_there = [&] {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  };
  if (ordinary_file_there()) return {};
  if (!NameIsTaken(file)) {
    const std::string failed = CreateFileNoFollow(file, generate());
    if (failed.empty() || ordinary_file_there()) return {};
    if (failed != AlreadyExistsMessage(file)) return failed;
  }
  return "The sample data file " + file.string() +
         " already exists, and not as an ordinary file (a link or a special file); it was left as it is.";
}

}  // namespace

bool CommandNew(Ui& ui, const NewWorkbookOptions& options) {
  auto fail = [&](const std::string& text) {
    ui.Message(text, "Velantis", MsgIcon::Critical);
    return false;
  };
  if (!EndsWithXlsx(options.path)) return fail("The new workbook needs a file name ending in .xlsx: " + options.path);
  std::error_code ec;
  const fs::path target = fs::absolute(options.path, ec);
  // A name taken by anything, also a link that leads nowhere, is left as it is.
  if (NameIsTaken(target)) return fail(AlreadyExistsMessage(target));
  if (!fs::is_directory(target.parent_path(), ec)) return fail("The folder " + target.parent_path().string() + " does not exist.");

  auto wb = NewProductWorkbook();
  if (options.sample) {
    ui.ShowStatus("Writing the sample data...");
    const SampleDataOptions data;
    const fs::path mast = target.parent_path() / kSampleMastFile;
    const fs::path site = target.parent_path() / kSampleSiteFile;
    const fs::path series = target.parent_path() / kSampleMastSeriesFile;
    for (const auto& [file, generate] : std::initializer_list<std::pair<fs::path, std::function<std::string()>>>{
             {mast, [&] { return GenerateMastYear(data); }},
             {site, [&] { return GenerateSecondSite(data); }},
             {series, [&] { return GenerateMastSeries(data); }}}) {
      if (std::string failed = PlaceSampleFile(file, generate); !failed.empty()) return fail(failed);
    }
    SetSampleMastInputs(*wb, SampleInputsFor(mast, data));
    Worksheet& belvanne = wb->GetWorksheet("Belvanne");
    belvanne.SetValue(2, 1, series.string());
    belvanne.SetValue(4, 1, site.string());
  }
  try {
    ui.ShowStatus("Writing " + target.string() + "...");
    // Made new: a file of that name that another program made meanwhile is left as it is.
    wb->SaveAsNewFile(target.string());
  } catch (const HostError& e) {
    return fail(e.what());
  }
  ui.ShowStatus("Ready !");
  return true;
}

}  // namespace velantis
