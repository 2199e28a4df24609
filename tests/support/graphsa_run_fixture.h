#pragma once

// A run state for the tests of the turbulence, shear and comparison graph methods: a fresh
// working folder, a scripted Ui, a host application and the graph form drawing into the folder.

#include <memory>
#include <string>

#include "graphs/graph_methods.h"
#include "host/model/application.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::testing {

struct GraphsaRun {
  GraphsaRun();

  TempFolder dir;
  ScriptedUi ui;
  Application app{ui};
  RunState run;

  // The graph form of the run (made on first use, after the run state is set up).
  GraphForm& form();
  bool Exists(const std::string& name) const;
  // Allocates the shear statistics arrays for `sectors` direction sectors (zero-filled).
  void AllocateShearArrays(int sectors);

 private:
  std::unique_ptr<GraphForm> form_;
};

}  // namespace velantis::testing
