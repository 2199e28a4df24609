#include "correlation/corr_viewer_open.h"

#include <memory>
#include <system_error>

#include "computation/engine_library.h"
#include "correlation/corr_run_state.h"
#include "correlation/corr_viewer_form.h"
#include "host/files/folders.h"
#include "host/model/application.h"
#include "host/ui/viewer_presenter.h"

namespace velantis {

void OpenCorrelationViewer(Application& app, CorrelationRun& run) {
  OpenCorrelationViewer(app, run, Folders::LibraryFolder());
}

void OpenCorrelationViewer(Application& app, CorrelationRun& run, const std::filesystem::path& library_folder) {
  const std::filesystem::path folder(run.TempDir);
  // The engine converts the series' times and searches the maxima; it is needed only when the
  // series files are there (without them the loader only warns).
  std::shared_ptr<EngineLibrary> library;
  std::error_code ec;
  if (std::filesystem::is_regular_file(folder / kRefIncFile, ec)) {
    library = EngineLibrary::OpenInFolder(library_folder);
    library->Require("timeunpack");
    library->Require("loc_minmax");
  }
  auto owned_form = std::make_unique<CorrViewerForm>();
  CorrViewerForm& form = *owned_form;
  PrepareCorrViewerForm(form, folder, library ? &library->functions() : nullptr);
  const bool loaded = LoadCorrViewer(form, CorrViewerInputsOf(run), app.ui());
  // A front end with windows keeps the viewer open until the user closes it.
  if (loaded && app.viewer_presenter != nullptr && app.viewer_picture.empty()) {
    app.viewer_presenter->ShowCorrViewer(std::move(owned_form), std::move(library));
    return;
  }
  // No window to keep open: the view as loaded is written when asked for, then the viewer ends
  // as its Close button ends it.
  if (loaded && !app.viewer_picture.empty()) WriteCorrViewerPicture(form, app.viewer_picture);
  CorrViewerCloseClick(form);
}

}  // namespace velantis
