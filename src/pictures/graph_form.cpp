/*
 * Holds the drawing state of one run and calls graph methods by name, so that one failing method
 * does not stop the next. CallGraphMethod looks the name up and runs the method through
 * RunGraphStep, which turns a std::exception into an entry in the run's failed steps.
 */
#include "pictures/graph_form.h"

#include <exception>
#include <mutex>

#include "host/model/application.h"
#include "results/run_state.h"

namespace velantis {

GraphForm::GraphForm(Application& application, RunState& run_state)
    : app(application), run(run_state), failed_steps(run_state.FailedSteps) {
  // The controls take the folder once, here; a later change of TempDir moves File() but does not
  // by itself reach them.
  Pesgo1.picture_folder = Folder();
  Pepso1.picture_folder = Folder();
}

std::filesystem::path GraphForm::Folder() const {
  return run.TempDir.empty() ? std::filesystem::path(".") : std::filesystem::path(run.TempDir);
}

std::filesystem::path GraphForm::File(const std::string& name) const { return Folder() / name; }

GraphMethod FindGraphMethod(const GraphMethodTable& table, const std::string& name) {
  for (const GraphMethodEntry& e : table) {
    if (e.name == name) return e.call;
  }
  return nullptr;
}

bool RunGraphStep(GraphForm& form, const std::string& name, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    // Methods may be drawn side by side; the run's list of failed steps takes one at a time.
    static std::mutex failures;
    const std::lock_guard lock(failures);
    form.failed_steps.push_back(name + ": " + e.what());
    form.app.SetStatusBar(name + " could not be completed: " + e.what());
    return false;
  }
}

bool CallGraphMethod(const GraphMethodTable& table, const std::string& name, GraphForm& form) {
  const GraphMethod m = FindGraphMethod(table, name);
  if (!m) return false;
  // The step's result is dropped: true means found and called, even when the method failed.
  RunGraphStep(form, name, [&] { m(form); });
  return true;
}

}  // namespace velantis
