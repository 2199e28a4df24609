#pragma once

// The last-but-one step of Calculate Correlations: the correlation time-series viewer. Without a
// window the viewer form is prepared, loaded from the correlation series files (which it deletes
// when erasing) and closed again.

#include <filesystem>

namespace velantis {

class Application;
struct CorrelationRun;

void OpenCorrelationViewer(Application& app, CorrelationRun& run);
// The same with the engine library of `library_folder`.
void OpenCorrelationViewer(Application& app, CorrelationRun& run, const std::filesystem::path& library_folder);

}  // namespace velantis
