// Our own chart part for the charts libxlsxwriter cannot express (not yet: every chart keeps the
// library's part).

#include "host/model/chart.h"
#include "host/xlsx/xlsx_post_pass.h"

namespace velantis {

bool NeedsOwnChartPart(const Chart&) { return false; }

std::string ChartPartXml(const Chart&) { return {}; }

}  // namespace velantis
