#pragma once

// A run for the tests of the inclination, direction-SDV, shear-polar, profile, speed-SDV,
// speed-direction and min/max graph methods: a fresh working folder, a scripted Ui, the host
// application, a settings store in the folder and the graph form drawing into the folder.

#include <memory>
#include <string>
#include <vector>

#include "graphs/graph_methods.h"
#include "host/model/application.h"
#include "host/files/settings_store.h"
#include "results/run_state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace velantis::testing {

struct GraphsbForm {
  GraphsbForm();

  TempFolder dir;
  ScriptedUi ui;
  Application app{ui};
  RunState run;
  SettingsStore settings{dir / "settings.json"};

  // The graph form (made on first use, after the run state is set up).
  GraphForm& form();
  bool Exists(const std::string& name) const;
  // Width and height of a written picture; {0, 0} when it is missing.
  std::pair<int, int> PictureSize(const std::string& name) const;
  // The PNG files of the working folder, sorted by name.
  std::vector<std::string> Pictures() const;

 private:
  std::unique_ptr<GraphForm> form_;
};

}  // namespace velantis::testing
