/*
 * Carries out the last preparations on RunState before the engine runs, mostly by filling its
 * Settings vector. The steps pass values to each other through that shared state, so their order
 * matters: later ones read slots that earlier ones wrote. Polar bin counts come from the stored
 * settings values and the wind-shear choice from the user's answers. The parameter dump closes the
 * sequence and so records what the other steps left behind.
 */
#include "results/input/input_engine_preparation.h"

#include <filesystem>
#include <system_error>

#include "results/input/input_parameter_vector.h"
#include "results/input/input_write_record.h"
#include "velantis2_slots.h"

namespace velantis {

namespace {

void ReadPolarBins(const RunContext& ctx) {
  RunState& s = ctx.state;
  const std::pair<const char*, int> values[] = {{"PolarUbins", vesk_slot::kPolarSpeedBins},
                                                {"PolarTIbins", vesk_slot::kPolarTiBins},
                                                {"PolarInclbins", vesk_slot::kPolarInclinationBins}};
  for (const auto& [name, slot] : values) {
    const RegValue value = ctx.store().Read(name);
    // A value that is not a number counts as missing.
    const std::optional<double> number = NumericValue(value);
    s.Settings[std::size_t(slot)] = number ? float(*number) : float(s.PolarBinsDefault);
  }
}

}  // namespace

// The file mode slot becomes 1 or 2 only when a file is named in ModifyShear.txt; with each other
// answer the slot keeps its earlier value. A cancelled first prompt has no value and ends in the
// "Wrong answer" branch.
void OfferWindShearExchange(const RunContext& ctx) {
  RunState& s = ctx.state;
  const bool asked = IsSwitchOn(ctx.store().Read("ImportExportShear"));
  if (!s.DeveloperMode || !asked) return;
  const std::string prompt = std::string("Enter the requested action:") + kCrLf + kCrLf +
                             "1:  Create a file with the Wind Shear results" + kCrLf +
                             "2:  Read a file with existing Wind Shear results" + kCrLf + kCrLf +
                             "0:  Continue without any modifications";
  const std::optional<std::string> action = ctx.ui().AskInput(InputBox{prompt, "Velantis", "0"});
  const std::filesystem::path folder(s.TempDir);
  if (action && *action == "1") {
    const std::string file = ctx.ui().AskInput(InputBox{"File to create:", "Velantis", "WindShear.txt"}).value_or("");
    WriteModifyShear(file, folder);
    s.Settings[vesk_slot::kWindShearFileMode] = 1;
  } else if (action && *action == "2") {
    // Cancelling gives an empty name, which the test below turns away like a file that does not
    // exist.
    const std::string file = ctx.ui().AskInput(InputBox{"File to read:", "Velantis", "WindShear.txt"}).value_or("");
    std::error_code ec;
    std::filesystem::path path(file);
    // A bare name is looked up in TempDir, but the record receives the name as it was typed.
    if (path.is_relative()) path = folder / path;
    if (!file.empty() && std::filesystem::is_regular_file(path, ec)) {
      WriteModifyShear(file, folder);
      s.Settings[vesk_slot::kWindShearFileMode] = 2;
    } else {
      ctx.ui().Message("File: " + file + " does NOT exist !" + kCrLf + kCrLf + "Continuing with the wind shear data...",
                       "Velantis", MsgIcon::Critical);
    }
  } else if (action && *action == "0") {
    ctx.ui().Message("Continuing without any wind shear modifications...", "Velantis", MsgIcon::None);
  } else {
    ctx.ui().Message(std::string("Wrong answer !") + kCrLf + kCrLf + "Continuing without any wind shear modifications...",
                     "Velantis", MsgIcon::Information);
  }
}

// FillSettingsGroup1 must precede BuildSpeedBinEdges, which reads the bin width slot it sets.
void PrepareEngineInputs(const RunContext& ctx) {
  RunState& s = ctx.state;
  FillSettingsGroup1(s);
  DeriveMinBinHours(s);
  BuildSpeedBinEdges(s);
  ReadPolarBins(ctx);
  RenameSpecialControlSignals(s);
  OfferWindShearExchange(ctx);
  FillSettingsGroup2(s);
  WriteDebugDump(s, std::filesystem::path(s.TempDir));
}

}  // namespace velantis
