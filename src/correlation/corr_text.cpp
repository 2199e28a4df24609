/*
 * Chooses caption wordings by language and cup/LIDAR mode and builds the count caption.
 */
#include "correlation/corr_text.h"

#include "host/text/vb_text.h"
#include "velantis2_slots.h"

namespace velantis {

const char* PickCupLidar(const CorrelationRun& run, const char* english, const char* cup_lidar,
                         const char* greek) {
  // Greek results win over the cup/LIDAR mode.
  if (run.GreekResults) return greek;
  return run.CupLidarMode ? cup_lidar : english;
}

std::string CorrNumberText(float value) { return StrSingle(value); }

std::string CountCaption(const CorrelationRun& run) {
  // The number text brings its own leading blank, " 24", so no blank follows "Number of"; without
  // averaging, a blank is added instead.
  const std::string hours = CorrNumberText(run.Settings[belvanne_slot::kAveragingHours]);
  if (run.GreekResults) {
    return std::string("Αριθμός") + (run.CorrAveraged ? hours + "-ωρων " : std::string(" ")) + "μετρήσεων";
  }
  return std::string("Number of") + (run.CorrAveraged ? hours + "-hour averaged " : std::string(" ")) + "data";
}

}  // namespace velantis
