/*
 * Gives each test its own temporary working folder and a run state pointing to it. The constructor
 * creates the folder, the file methods work inside it, and the destructor removes it.
 * SetUpSmallRun is a separate step that fills the state.
 */
#include "test_paths.h"
#include "support/run_output_fixture.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "host/text/vb_date.h"

namespace velantis::testing {

namespace fs = std::filesystem;

RunOutputFixture::RunOutputFixture() {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once, and the counter separates fixtures
  // within one.
  folder_ = fs::temp_directory_path() /
            ("velantis-run-output-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // A folder left by an earlier process with the same id is cleared first.
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  state.TempDir = folder_.string() + "/";
}

RunOutputFixture::~RunOutputFixture() {
  std::error_code ec;
  // The error code form keeps a failed removal from throwing out of the destructor.
  fs::remove_all(folder_, ec);
}

fs::path RunOutputFixture::FakeEngineFolder(const std::string& variant) {
#ifdef VELANTIS_FAKE_ENGINE_ROOT
  return fs::path(VELANTIS_FAKE_ENGINE_ROOT) / variant;
#else
  return fs::path(VELANTIS_BINARY_DIR) / variant;
#endif
}

void RunOutputFixture::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string RunOutputFixture::ReadFile(const std::string& name) const {
  // A missing file also reads as an empty string; Exists tells the two apart.
  std::ifstream in(folder_ / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool RunOutputFixture::Exists(const std::string& name) const { return fs::exists(folder_ / name); }

void RunOutputFixture::SetUpSmallRun() {
  state.AnalysisStart = DateSerial(2012, 1, 1);
  state.AnalysisEnd = DateSerial(2012, 12, 31);
  state.QuantityCount = 3;
  state.MaxLevels = 1;
  state.SectorCount = 8;
  state.FileCount = 1;
  state.DataFileNames = {"/data/mast.txt"};
  state.SpeedPosition = 1;
  state.DirectionPosition = 2;
  // Index 1 is the speed slot and index 2 the direction slot, matching the positions set above.
  state.ReferenceInstrument[1] = 1;
  state.ReferenceInstrument[2] = 1;
  state.QuantityPresent[1] = true;
  state.QuantityPresent[2] = true;
  state.InstrumentCount[1] = 1;
  state.InstrumentCount[2] = 1;
  state.TimeStepSeconds = 600;
  state.PowerCurvePoints = 2;
  state.PowerCurveSpeed[1] = 4;
  state.PowerCurvePower[1] = 10;
  state.PowerCurveSpeed[2] = 25;
  state.PowerCurvePower[2] = 2000;
}

}  // namespace velantis::testing
