#pragma once

// Texts shared by the correlation writers: the choice between the English, Greek and
// cup/LIDAR wordings, the number text spliced into captions, and the count caption.

#include <string>

#include "correlation/corr_run_state.h"

namespace velantis {

// English or Greek by the results language.
inline const char* Pick(bool greek, const char* english, const char* greek_text) {
  return greek ? greek_text : english;
}
// English, cup/LIDAR (English results with the cup/LIDAR option) or Greek.
const char* PickCupLidar(const CorrelationRun& run, const char* english, const char* cup_lidar,
                         const char* greek);

// A caption of a table header in its three wordings, placed in column `col`.
struct CupLidarText {
  int col;
  const char* english;
  const char* cup_lidar;
  const char* greek;
};
inline const char* PickCupLidar(const CorrelationRun& run, const CupLidarText& text) {
  return PickCupLidar(run, text.english, text.cup_lidar, text.greek);
}

// The plain number text of a Single: " 1", " .5", "-2.5".
std::string CorrNumberText(float value);

// "Number of data" / "Number of 24-hour averaged data" (Greek "Αριθμός μετρήσεων" /
// "Αριθμός 24-ωρων μετρήσεων") after the averaging period of the run.
std::string CountCaption(const CorrelationRun& run);

}  // namespace velantis
