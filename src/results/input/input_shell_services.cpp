/*
 * Thin wrappers that pass the run's user interface and separators to the general folder and number
 * checks.
 */
#include "results/input/input_shell_services.h"

#include "addin/control_parameter_check.h"
#include "host/files/folders.h"

namespace velantis {

std::optional<std::string> SelectDataFolder(const RunContext& ctx) {
  std::string folder = Folders::SelectDataFolder(ctx.ui(), "");
  // An empty path stands for no choice, so callers test the optional instead of the text.
  if (folder.empty()) return std::nullopt;
  return folder;
}

bool Is64BitWindows() { return Folders::Is64BitWindows(); }

bool HasWrongDecimalSeparator(const RunContext& ctx, const std::string& text) {
  return velantis::HasWrongDecimalSeparator(text, ctx.app.international.decimal_separator,
                                            ctx.app.international.thousands_separator);
}

}  // namespace velantis
