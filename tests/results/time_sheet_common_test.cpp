#include <gtest/gtest.h>

#include "host/model/chart.h"
#include "results/time_sheet_common.h"

namespace velantis {
namespace {

// The light tail of a title starts at its keyword, counted in characters, in either language.
TEST(TitleWithLightTail, TailStartsAtTheKeywordInCharacters) {
  struct Case {
    std::string text, keyword;
    std::size_t start, length;
  } cases[] = {
      {"September 2013 Total: 15200kWh", "total", 15, 15},
      {"Σεπτέμβριος 2013 Σύνολο: 15200kWh", "Σύνολο", 17, 16},
  };
  for (const Case& c : cases) {
    ChartTitle title;
    SetTitleWithLightTail(title, c.text, c.keyword, true, 7);
    ASSERT_EQ(title.runs.size(), 1u) << c.text;
    EXPECT_EQ(title.runs[0].start, c.start) << c.text;
    EXPECT_EQ(title.runs[0].length, c.length) << c.text;
    EXPECT_FALSE(title.runs[0].font.bold);
    EXPECT_DOUBLE_EQ(title.runs[0].font.size, 7);
  }
}

}  // namespace
}  // namespace velantis
