#include "gui/desktop_procedures.h"

#include <QPointer>
#include <QWidget>

#include "addin/addin_procedures.h"
#include "addin/adv_options_form.h"
#include "addin/connect.h"
#include "gui/adv_options_view.h"
#include "gui/converter_view.h"
#include "gui/desktop_session.h"
#include "gui/import_view.h"
#include "host/locale/host_locale.h"
#include "host/model/application.h"
#include "import/logger_converter.h"
#include "import/settings_import.h"

namespace velantis::gui {

void RegisterDesktopProcedures(QWidget* parent) {
  QPointer<QWidget> owner(parent);
  RegisterProcedure("ShowAdvOptions", [owner](AddinContext& ctx) {
    AdvOptionsForm form(ControlParameterContext{ctx.app, ctx.settings, LocaleOf(ctx.app),
                                                ctx.connect.GreekResults, 0.0f});
    if (!form.Load(ctx.app.ActiveWorkbook() != nullptr)) return CommandOutcome::Stopped;
    AdvOptionsView view(form, owner);
    // A workbook that cannot be saved: its options are shown, never stored.
    if (ctx.arguments.size() == 2 && ctx.arguments[0] == DesktopSession::kLookOnly) {
      view.LookOnly(ctx.arguments[1]);
      view.exec();
      return CommandOutcome::Stopped;
    }
    // Only a set stored with OK changed the workbook; Cancel, Escape and the close box leave it.
    return view.exec() == QDialog::Accepted ? CommandOutcome::Done : CommandOutcome::Stopped;
  });
  RegisterProcedure("ShowImportForm", [owner](AddinContext& ctx) {
    ImportForm form(ctx.app);
    form.Load();
    ImportView view(form, owner);
    // Only an import that ran to its end changed the workbook.
    return view.exec() == QDialog::Accepted ? CommandOutcome::Done : CommandOutcome::Stopped;
  });
  RegisterProcedure("ShowKorvane", [owner](AddinContext& ctx) {
    KorvaneForm form(ctx.app);
    form.Load();
    ConverterView view(form, owner);
    view.exec();
    // Done without a conversion did nothing.
    return view.converted() ? CommandOutcome::Done : CommandOutcome::Stopped;
  });
}

}  // namespace velantis::gui
