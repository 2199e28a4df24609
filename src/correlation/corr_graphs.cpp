// DrawCorrelationGraphs: the frame of the correlation pictures, its steps in order and the
// clean-up of the files that it reads last.

#include <filesystem>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>

#include "computation/engine_library.h"
#include "correlation/corr_graphs.h"
#include "host/files/folders.h"
#include "pictures/graph_export.h"
#include "velantis2_exchange_files.h"

namespace velantis {

void DrawCorrelationGraphs(Worksheet& belvanne, const CorrelationRun& run, const EngineFunctions& engine,
                           const CorrSectorNames& english_names, const CorrSectorNames& greek_names,
                           std::vector<std::string>* failures) {
  // One context serves all the steps, so what a step leaves in its controls and headers reaches
  // the next ones. DrawReferenceTargetTimeSeries fills c.headers and therefore has to stay ahead
  // of the steps that read sync.bin.
  CorrGraphContext c(run, belvanne, engine);
  // Without a failures list an exception leaves the function at once, skipping the later steps and
  // the deletion at the end. With a list, a std::exception becomes one "name: reason" entry and
  // the next step still runs.
  auto step = [&](const char* name, const std::function<void()>& draw) {
    if (failures == nullptr) return draw();
    try {
      draw();
    } catch (const std::exception& e) {
      failures->push_back(std::string(name) + ": " + e.what());
    }
  };
  c.form.CompassLabels = CompassLabelTexts(run.GreekResults);        // step 1
  step("DrawConcurrentScatterPictures", [&] { DrawConcurrentScatterPictures(c, english_names, greek_names); });  // 2-4
  step("DrawReferenceTargetTimeSeries", [&] { DrawReferenceTargetTimeSeries(c); });  // step 5
  step("DrawDirectionRatios", [&] { DrawDirectionRatios(c); });                      // steps 6 to 9
  step("DrawDailyCorrelation", [&] { DrawDailyCorrelation(c); });                    // step 10
  step("DrawDirectionDistributions", [&] { DrawDirectionDistributions(c); });        // step 11
  step("DrawSpeedDistributions", [&] { DrawSpeedDistributions(c); });                // step 12
  // Deleting comes last because the two distribution steps read these files. With a failures list
  // it happens even if those steps failed.
  if (run.EraseIntermediateFlag) {                                    // step 13
    DeleteSeriesFile(c.File(exchange_file::kDirectionDistribution));
    DeleteSeriesFile(c.File(exchange_file::kSpeedDistribution));
  }
}

void DrawCorrelationGraphsOfRun(Worksheet& belvanne, const CorrelationRun& run, std::vector<std::string>& failures) {
  try {
    const std::filesystem::path folder =
        run.LibraryFolder.empty() ? Folders::LibraryFolder() : std::filesystem::path(run.LibraryFolder);
    // The library object must live until drawing ends, since the context refers to its function
    // table.
    const std::unique_ptr<EngineLibrary> library = EngineLibrary::OpenInFolder(folder);
    for (const char* name : {"rtwo", "dir_binning", "timeunpack"}) library->Require(name);
    // This export is optional: a library without it is still used.
    if (library->functions().set_working_folder != nullptr) library->functions().set_working_folder(run.TempDir.c_str());
    DrawCorrelationGraphs(belvanne, run, library->functions(), run.Arrays.SectorNamesEn, run.Arrays.SectorNamesGr,
                          &failures);
  } catch (const std::exception& e) {
    // Reached by failures outside the single steps, such as opening the library; the steps record
    // their own std::exception failures.
    failures.push_back(std::string("Correlation graphs: ") + e.what());
  }
}

}  // namespace velantis
