#pragma once

// A run after its input steps, for the tests of the engine call and the output steps: a
// scripted Ui, a host application, a run state with a fresh working folder, and the fake engine.

#include <filesystem>
#include <string>

#include "host/model/application.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"

namespace velantis::testing {

class RunOutputFixture {
 public:
  RunOutputFixture();
  ~RunOutputFixture();

  // Folder of one of the fake engines built for the tests ("fake-engine", ...).
  static std::filesystem::path FakeEngineFolder(const std::string& variant = "fake-engine");

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;

  // A run of one anemometer with direction over 2012 with 8 sectors, as the input steps leave
  // it: slots of speed 1 and direction 2, three quantities, one level.
  void SetUpSmallRun();

  ScriptedUi ui;
  Application app{ui};
  RunState state;

 private:
  std::filesystem::path folder_;
};

}  // namespace velantis::testing
