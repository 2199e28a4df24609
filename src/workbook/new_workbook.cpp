#include "workbook/new_workbook.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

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

// Creates a new file with the text; false when it cannot be written or is there already (an
// existing file is never written over).
bool WriteTextFile(const fs::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  const bool ok = ::close(fd) == 0 && done == text.size();
  if (!ok) ::unlink(path.c_str());
  return ok;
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
  if (fs::exists(target, ec)) return fail("The file " + target.string() + " already exists; it was left as it is.");
  if (!fs::is_directory(target.parent_path(), ec)) return fail("The folder " + target.parent_path().string() + " does not exist.");

  auto wb = NewProductWorkbook();
  if (options.sample) {
    ui.ShowStatus("Writing the sample data...");
    const SampleDataOptions data;
    const fs::path mast = target.parent_path() / kSampleMastFile;
    const fs::path site = target.parent_path() / kSampleSiteFile;
    // A sample file already there is used as it is, never written over (it may be the user's).
    if (!fs::exists(mast, ec) && !WriteTextFile(mast, GenerateMastYear(data)))
      return fail("The sample data file " + mast.string() + " cannot be written.");
    if (!fs::exists(site, ec) && !WriteTextFile(site, GenerateSecondSite(data)))
      return fail("The sample data file " + site.string() + " cannot be written.");
    SetSampleMastInputs(*wb, SampleInputsFor(mast, data));
    const fs::path series = target.parent_path() / kSampleMastSeriesFile;
    if (!fs::exists(series, ec) && !WriteTextFile(series, GenerateMastSeries(data)))
      return fail("The sample data file " + series.string() + " cannot be written.");
    Worksheet& belvanne = wb->GetWorksheet("Belvanne");
    belvanne.SetValue(2, 1, series.string());
    belvanne.SetValue(4, 1, site.string());
  }
  try {
    ui.ShowStatus("Writing " + target.string() + "...");
    wb->SaveAs(target.string());
  } catch (const HostError& e) {
    return fail(e.what());
  }
  ui.ShowStatus("Ready !");
  return true;
}

}  // namespace velantis
