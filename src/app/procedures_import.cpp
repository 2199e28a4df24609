// The settings import and the logger-workbook converter as procedures of the add-in: the menu
// items "Import..." and "Convert D.V. data files..." and the `velantis import` / `velantis
// convert` subcommands reach them by name. The command line fills the forms' fields from its
// arguments ("from:PATH", "input:0|1", "belvanne:0|1", "powercurve:0|1"; "excel:PATH",
// "ascii:PATH", "american") and presses OK / Convert; a missing path is asked for with the
// form's Browse dialog.

#include <filesystem>
#include <string>

#include "addin/addin_procedures.h"
#include "host/model/application.h"
#include "host/ui/ui.h"
#include "import/logger_converter.h"
#include "import/settings_import.h"

namespace velantis {
namespace {

// The value of "name:value" among the arguments, or nothing.
std::optional<std::string> Argument(const AddinContext& ctx, const std::string& name) {
  const std::string prefix = name + ":";
  for (const std::string& a : ctx.arguments) {
    if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
  }
  return std::nullopt;
}

bool HasArgument(const AddinContext& ctx, const std::string& word) {
  for (const std::string& a : ctx.arguments) {
    if (a == word) return true;
  }
  return false;
}

CommandOutcome ShowImportForm(AddinContext& ctx) {
  ImportForm form(ctx.app);
  form.Load();
  if (const auto v = Argument(ctx, "input")) form.checks.input = *v == "1";
  if (const auto v = Argument(ctx, "belvanne")) form.checks.belvanne = *v == "1";
  if (const auto v = Argument(ctx, "powercurve")) form.checks.powerCurve = *v == "1";
  if (const auto from = Argument(ctx, "from")) {
    form.Text1 = *from;
  } else {
    form.Browse_Click();
  }
  return form.OKButton_Click() ? CommandOutcome::Done : CommandOutcome::Stopped;
}

CommandOutcome ShowKorvane(AddinContext& ctx) {
  KorvaneForm form(ctx.app);
  form.Load();
  if (const auto excel = Argument(ctx, "excel")) {
    form.Text1 = *excel;
    form.Text2 = Argument(ctx, "ascii").value_or("");
    if (form.Text2.empty()) {
      // The workbook's name with the extension .txt.
      form.Text2 = std::filesystem::path(form.Text1).replace_extension(".txt").string();
    }
  } else {
    form.Browse_Click();
    if (const auto ascii = Argument(ctx, "ascii")) form.Text2 = *ascii;
  }
  form.Option1 = !HasArgument(ctx, "american");
  long shown = 0;
  form.progress = [&](const std::string& text) {
    // The console shows every thousandth record; the text names the sheet and the row.
    if (shown++ % 1000 == 0) ctx.app.SetStatusBar(text);
  };
  const bool converted = form.OKButton_Click();
  ctx.app.ResetStatusBar();
  if (converted) {
    ctx.ui().ShowStatus(std::to_string(form.records_written()) + " records written to " + form.Text2);
  }
  return converted ? CommandOutcome::Done : CommandOutcome::Stopped;
}

const ProcedureRegistration kShowImportForm("ShowImportForm", &ShowImportForm);
const ProcedureRegistration kShowKorvane("ShowKorvane", &ShowKorvane);

}  // namespace
}  // namespace velantis
