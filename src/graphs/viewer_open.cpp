#include "graphs/viewer_open.h"

#include <memory>

#include "computation/engine_library.h"
#include "graphs/graph_jobs.h"
#include "graphs/viewer_form.h"
#include "host/files/folders.h"
#include "host/model/application.h"
#include "host/files/settings_store.h"
#include "host/ui/viewer_presenter.h"
#include "results/run_state.h"

namespace velantis {

void OpenTimeSeriesViewerForm(Application& app, RunState& run, const BestSectors& best) {
  GraphForm graphs(app, run);
  graphs.best_sectors = best;
  auto owned_form = std::make_unique<TimeSeriesViewerForm>();
  TimeSeriesViewerForm& form = *owned_form;
  PrepareTimeSeriesViewerForm(form, graphs.Folder());
  // However the viewer ends here, it is closed and its series file goes with it; a viewer handed
  // to a window is closed by that window instead.
  struct CloseAtEnd {
    TimeSeriesViewerForm* form;
    ~CloseAtEnd() {
      if (form != nullptr) TimeSeriesViewerCloseClick(*form);
    }
  } close_at_end{&form};
  std::unique_ptr<EngineLibrary> library = EngineLibrary::OpenInFolder(Folders::LibraryFolder());
  library->Require("timeunpack");
  graphs.engine = &library->functions();
  // The graph methods that call the engine find its files in the working folder.
  if (library->functions().set_working_folder != nullptr) library->functions().set_working_folder(run.TempDir.c_str());
  SettingsStore settings(SettingsStore::DefaultFile());
  graphs.settings = &settings;
  graphs.drawing_threads = DefaultDrawingThreads();
  const bool loaded = LoadTimeSeriesViewer(form.viewer, graphs, library->functions());
  // A front end with windows keeps the viewer open until the user closes it.
  if (loaded && app.viewer_presenter != nullptr && app.viewer_picture.empty()) {
    close_at_end.form = nullptr;
    app.viewer_presenter->ShowTimeSeriesViewer(std::move(owned_form));
    return;
  }
  // No window to keep open: the view as loaded is written when asked for, then the viewer ends
  // as its Close button ends it.
  if (loaded && !app.viewer_picture.empty()) WriteTimeSeriesViewerPicture(form, app.viewer_picture);
}

}  // namespace velantis
