#include "correlation/corr_wasp_tab.h"

#include <filesystem>

#include "correlation/corr_run_state.h"
#include "host/files/settings_store.h"
#include "host/ui/ui.h"
#include "results/input/input_vesk_ini.h"
#include "results/input/input_write_record.h"
#include "velantis2_files.h"
#include "velantis2_slots.h"
#include "velantis2_exchange_files.h"

namespace velantis {

void AskWaspTabAdjustment(Ui& ui, SettingsStore& settings, CorrelationRun& run) {
  if (!run.DeveloperMode || !IsSwitchOn(settings.Read("WaspTabAdjustment"))) return;
  const std::optional<std::string> answer = ui.AskInput(
      InputBox{"Target's site WaSP TAB file to adjust, according to Ref.time-series long-term variation:",
               "Velantis", exchange_file::kWaspTab});
  const char* const kWithout = "Continuing WITHOUT any WaSP.tab adjustment...";
  if (!answer || answer->empty()) {
    ui.Message(kWithout, "Velantis", MsgIcon::None, MsgButtons::Ok);
    return;
  }
  // The engine receives the name as typed; a relative name is looked up in the working folder,
  // the folder that is current for the engine's files. A quote or line break could not stand
  // in the file's quoted item.
  std::error_code ec;
  const std::filesystem::path typed(*answer);
  const std::filesystem::path where = typed.is_absolute() ? typed : std::filesystem::path(run.TempDir) / typed;
  if (!HasQuoteOrLineBreak(*answer) && std::filesystem::exists(where, ec)) {
    if (velantis::files::WriteFileNoFollow(std::filesystem::path(run.TempDir) / exchange_file::kWaspTabAdjustment, FileNameLine(*answer))) {
      run.Settings[belvanne_slot::kWaspTabAdjustment] = 1;
      return;
    }
  }
  ui.Message("File: " + *answer + " does NOT exist !\r\n\r\n" + kWithout, "Velantis", MsgIcon::Critical);
}

}  // namespace velantis
