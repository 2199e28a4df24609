/*
 * Rounds a value up to a given number of decimals.
 */
#include "pictures/graphsa_support.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "pictures/graph_form.h"
#include "pictures/graph_model.h"
#include "host/files/file_bytes.h"
#include "host/text/vb_number.h"
#include "host/text/vb_text.h"
#include "results/run_state.h"
#include "velantis2_number_parse.h"

namespace velantis {

double RoundUpTo(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  // Clears float noise before the ceiling: 1.2 held as a single is 1.20000005, which would
  // otherwise give 1.3 at one decimal.
  const double scaled = std::round(value * scale * 1e6) / 1e6;
  return std::ceil(scaled) / scale;
}

}  // namespace velantis
