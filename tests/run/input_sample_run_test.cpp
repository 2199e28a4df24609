// The product workbook with the sample met-mast inputs, run with the real engine: the Run reads
// the template's Input and PowerCurve cells and reaches the engine with a correct vesk.ini.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "host/model/application.h"
#include "host/files/settings_store.h"
#include "run/run_analysis.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "workbook/new_workbook.h"

namespace velantis::testing {
namespace {

TEST(RunInputSampleWorkbook, SampleWorkbookReachesTheEngineWithItsSettingsFile) {
  // The run changes the current folder of the process, so it is saved here and restored before the
  // results are checked and the temporary folder is removed.
  const std::filesystem::path saved_folder = std::filesystem::current_path();
  TempFolder folder;
  ScriptedUi ui;
  ASSERT_TRUE(CommandNew(ui, NewWorkbookOptions{(folder / "x.xlsx").string(), true}));
  Application app(ui);
  app.OpenWorkbook((folder / "x.xlsx").string());
  SettingsStore settings(folder / "settings.json");
  settings.Write("BatchMode", int32_t{1});
  // Keeps the intermediate files, so vesk.ini can still be read after a run that completes.
  settings.Write("EraseIntermediateFiles", int32_t{0});

  ui.ExpectInput("Define Reference Instrument for Wind Speed", "Which is the Reference Anemometer\r\n\r\n"
                 "1:  40m\r\n2:  60m\r\n3:  80m", "3");
  ui.ExpectInput("Define Reference Instrument for Wind Direction",
                 "Which is the Reference Wind Vane\r\n\r\n(2 available instruments )", "1");
  RunState state;
  // Here the folder holds the real engine library, so LibraryResult below is the outcome of an
  // actual call.
  const RunFolders folders{folder / "work", std::filesystem::path(VELANTIS_ENGINE_LIBRARY).parent_path()};
  RunWithEnglishResults(app, settings, state, folders);
  std::filesystem::current_path(saved_folder);

  EXPECT_EQ(state.LibraryResult, 0);
  const std::string ini = TempFolder::ReadFile(folder / "work" / "vesk.ini");
  const std::string mast = (folder / kSampleMastFile).string();
  // Seven quantities plus extra and production give the count 9. The speed line reads three
  // instruments from columns 3, 4 and 5 and ends with 3, the answer to the first prompt; the
  // direction line ends with 1, the answer to the second.
  const std::string expected_start =
      "4.37,\"16.0\",0,0\r\n"
      "9,1,2,3,4,0,5,6,7,0,0,0,0,0,0,8,9\r\n"
      "\"20210101000000\",\"20211231235000\"\r\n"
      "1,3,1000\r\n" +
      std::to_string(mast.size()) + ",\"" + mast + "\"\r\n" +
      "3,3,1,0,0,4,1,0,0,5,1,0,0,3\r\n"
      "2,13,1,0,0,12,1,0,0,1\r\n"
      "3,6,1,0,0,7,1,0,0,8,1,0,0,3\r\n"
      "1,14,1,0,0,1\r\n"
      "3,9,1,0,0,10,1,0,0,11,1,0,0,3\r\n"
      "1,15,1,0,0,1\r\n"
      "1,16,1,0,0,1\r\n"
      "2,1,1,0\r\n"
      "1,0,0\r\n"
      "3,40,60,80,\r\n";
  // Only the text up to the heights is pinned; what follows may change without failing this test.
  EXPECT_EQ(ini.substr(0, expected_start.size()), expected_start);
}

}  // namespace
}  // namespace velantis::testing
