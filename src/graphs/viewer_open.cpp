#include "graphs/viewer_open.h"

#include <memory>

#include "computation/engine_library.h"
#include "graphs/graph_jobs.h"
#include "graphs/viewer_form.h"
#include "host/folders.h"
#include "host/model/application.h"
#include "host/settings_store.h"
#include "run/run_state.h"

namespace velantis {

void OpenTimeSeriesViewerForm(Application& app, RunState& run) {
  GraphForm graphs(app, run);
  TimeSeriesViewerForm form;
  PrepareTimeSeriesViewerForm(form, graphs.Folder());
  std::unique_ptr<EngineLibrary> library = EngineLibrary::OpenInFolder(Folders::LibraryFolder());
  library->Require("timeunpack");
  graphs.engine = &library->functions();
  // The graph methods that call the engine find its files in the working folder.
  if (library->functions().set_working_folder != nullptr) library->functions().set_working_folder(run.TempDir.c_str());
  SettingsStore settings(SettingsStore::DefaultFile());
  graphs.settings = &settings;
  graphs.drawing_threads = DefaultDrawingThreads();
  const bool loaded = LoadTimeSeriesViewer(form.viewer, graphs, library->functions());
  // No window to keep open: the view as loaded is written when asked for, then the viewer ends
  // as its Close button ends it.
  if (loaded && !app.viewer_picture.empty()) WriteTimeSeriesViewerPicture(form, app.viewer_picture);
  TimeSeriesViewerCloseClick(form);
}

}  // namespace velantis
