// DrawCorrelationGraphs: the frame of the correlation pictures, its steps in order and the
// clean-up of the files that it reads last.

#include <filesystem>
#include <memory>
#include <system_error>

#include "computation/engine_library.h"
#include "correlation/corr_graphs.h"
#include "host/folders.h"
#include "graphs/graph_export.h"

namespace velantis {

void DrawCorrelationGraphs(Worksheet& belvanne, const CorrelationRun& run, const EngineFunctions& engine,
                           const CorrSectorNames& english_names, const CorrSectorNames& greek_names) {
  CorrGraphContext c(run, belvanne, engine);
  c.form.CompassLabels = CompassLabelTexts(run.GreekResults);        // step 1
  DrawConcurrentScatterPictures(c, english_names, greek_names);       // steps 2 to 4
  DrawReferenceTargetTimeSeries(c);                                   // step 5
  DrawDirectionRatios(c);                                             // steps 6 to 9
  DrawDailyCorrelation(c);                                            // step 10
  DrawDirectionDistributions(c);                                      // step 11
  DrawSpeedDistributions(c);                                          // step 12
  if (run.EraseIntermediateFlag) {                                    // step 13
    DeleteSeriesFile(c.File("pdir.bin"));
    DeleteSeriesFile(c.File("pu.bin"));
  }
}

void DrawCorrelationGraphsOfRun(Worksheet& belvanne, const CorrelationRun& run) {
  const std::filesystem::path folder =
      run.LibraryFolder.empty() ? Folders::LibraryFolder() : std::filesystem::path(run.LibraryFolder);
  const std::unique_ptr<EngineLibrary> library = EngineLibrary::OpenInFolder(folder);
  for (const char* name : {"rtwo", "dir_binning", "timeunpack"}) library->Require(name);
  if (library->functions().set_working_folder != nullptr) library->functions().set_working_folder(run.TempDir.c_str());
  DrawCorrelationGraphs(belvanne, run, library->functions(), run.Arrays.SectorNamesEn, run.Arrays.SectorNamesGr);
}

}  // namespace velantis
