/*
 * Checks the parameter table, the semicolon-separated string that carries a whole set, and the
 * loader that turns such a string into numbers in the settings vector. The string has one field
 * per table row, section and blank rows included, so a field's index is its row. Defaults are
 * written with the locale's decimal separator, but loading accepts a point or a comma under both
 * locales tested. A parameter that is not a number falls back to its default, and its row is
 * returned to the caller.
 */
#include "addin/control_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "host/files/settings_store.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// There are 65 fields with 64 semicolons between them; the leading one follows the empty field of
// section row 0. Field 19 is 0.1, field 50 is 0.95 and field 64 is 56. The second string differs
// in the decimal separator alone.
const char* kDefaultsDot =
    ";1;0;90;-360;720;1;0;90;1;0;100;1;1;8;3;9;-40;60;0.1;999;0;99;-0.4;0.4;;;10;13;45;;;1;1.2;1.5;"
    "1.8;2;2.5;2;1.5;1;25;45;60;-0.5;;;1;1;30;0.95;15;6;1;1;1;0;;;4;12;1;0;360;56";
const char* kDefaultsComma =
    ";1;0;90;-360;720;1;0;90;1;0;100;1;1;8;3;9;-40;60;0,1;999;0;99;-0,4;0,4;;;10;13;45;;;1;1,2;1,5;"
    "1,8;2;2,5;2;1,5;1;25;45;60;-0,5;;;1;1;30;0,95;15;6;1;1;1;0;;;4;12;1;0;360;56";

TEST(ControlParameterTable, RowsIdsAndSlots) {
  const auto& table = ControlParameterTable();
  std::set<int> ids;
  int parameters = 0;
  for (int r = 0; r < kControlParameterRows; ++r) {
    ids.insert(table[static_cast<size_t>(r)].id);
    parameters += IsParameterRow(r);
  }
  // An ID is not a row index: row 12 has ID 64. The 5 section rows and 4 blank rows below leave 65
  // - 9 = 56 parameters.
  EXPECT_EQ(ids.size(), 65u);
  EXPECT_EQ(*ids.rbegin(), 64);
  EXPECT_EQ(table[12].id, 64);
  EXPECT_EQ(parameters, 56);
  for (int r : {0, 26, 31, 46, 58}) EXPECT_EQ(RowKind(r), ControlRowKind::Section) << r;
  for (int r : {25, 30, 45, 57}) EXPECT_EQ(RowKind(r), ControlRowKind::Blank) << r;
  // Labels are compared byte by byte, spelling included. They also serve to recognise a block on a
  // sheet, so changing one affects workbooks already written.
  EXPECT_STREQ(table[43].label,
               "Reject wind dir. data above calms, if σDIR-σDIRref > αU^β (coef. α):");
  EXPECT_STREQ(table[12].label,
               "Detect icing conditions according Measnet: temp<2° while RelHum>80% (0=no, 1=yes):");
  EXPECT_STREQ(table[46].label, " MISCALLENEOUS");
}

TEST(ControlParameterString, DefaultsInBothLocales) {
  testing::TempFolder folder;
  SettingsStore settings(folder / "s.json");
  EXPECT_EQ(StoreDefaultControlParameters(settings, Locale::Default()), kDefaultsDot);
  EXPECT_EQ(settings.Read("DefControlParameters"), RegValue(std::string(kDefaultsDot)));
  EXPECT_EQ(StoreDefaultControlParameters(settings, Locale::Greek()), kDefaultsComma);
  const std::string s = kDefaultsDot;
  EXPECT_EQ(std::count(s.begin(), s.end(), ';'), 64);
}

TEST(ControlParameterString, SplitGivesExactly65Fields) {
  EXPECT_EQ(SplitControlParameters(kDefaultsDot)[64], "56");
  EXPECT_EQ(JoinControlParameters(SplitControlParameters(kDefaultsDot)), kDefaultsDot);
  // A short string is filled up with empty fields, so index 64 can be read whatever the stored
  // length.
  const ControlTexts short_one = SplitControlParameters(";1;2");
  EXPECT_EQ(short_one[2], "2");
  EXPECT_EQ(short_one[64], "");
}

TEST(ControlParameterLoad, DefaultsIntoTheParameterVector) {
  testing::TempFolder folder;
  SettingsStore settings(folder / "s.json");
  settings.Write("ControlParameters", std::string(kDefaultsDot));
  std::array<float, kSettingsSize> v;
  // None of the defaults is -7, so the value marks slots that the load did not write.
  v.fill(-7.0f);
  EXPECT_TRUE(LoadControlParametersIntoSettings(settings, Locale::Default(), v).empty());
  // The default set holds 2.5 once, in field 37, yet slots 239 and 243 both carry it.
  EXPECT_FLOAT_EQ(v[239], 2.5f);
  EXPECT_FLOAT_EQ(v[243], 2.5f);
  EXPECT_FLOAT_EQ(v[242], 1.0f);
  EXPECT_FLOAT_EQ(v[246], 1.0f);
  EXPECT_FLOAT_EQ(v[305], 56.0f);
  EXPECT_FLOAT_EQ(v[218], 0.95f);
  EXPECT_FLOAT_EQ(v[0], -7.0f);    // not a control-parameter slot: untouched
  EXPECT_FLOAT_EQ(v[1000], -7.0f);
}

TEST(ControlParameterLoad, BadFieldsTakeTheirDefaultAndAreReported) {
  testing::TempFolder folder;
  SettingsStore settings(folder / "s.json");
  ControlTexts fields = SplitControlParameters(kDefaultsComma);
  fields[3] = "abc";
  fields[50] = "";
  fields[33] = "1,3";
  settings.Write("ControlParameters", JoinControlParameters(fields));
  std::array<float, kSettingsSize> v{};
  // The bad rows come back in ascending order, and the valid 1,3 in field 33 is kept. Section and
  // blank rows are empty as well but are not reported.
  EXPECT_EQ(LoadControlParametersIntoSettings(settings, Locale::Greek(), v), (std::vector<int>{3, 50}));
  EXPECT_FLOAT_EQ(v[221], 90.0f);
  EXPECT_FLOAT_EQ(v[218], 0.95f);
  EXPECT_FLOAT_EQ(v[235], 1.3f);
}

// A string stored under regional settings with the other decimal separator (the user changed
// them, or the settings file came from another machine) loads the same numbers: "0.95" is not
// 95 under a decimal comma, nor is "0,95" 95 under a decimal point.
TEST(ControlParameterLoad, AStringStoredUnderTheOtherDecimalSeparatorReadsTheSame) {
  const std::pair<const char*, Locale> cases[] = {
      {kDefaultsDot, Locale::Greek()}, {kDefaultsComma, Locale::Default()},
      {kDefaultsDot, Locale::Default()}, {kDefaultsComma, Locale::Greek()}};
  for (const auto& [stored, locale] : cases) {
    // Names the failing pair, since four cases share the checks below. The first 60 characters
    // reach past field 19, where 0.1 or 0,1 tells the two strings apart.
    SCOPED_TRACE(std::string(stored).substr(0, 60) + " under decimal " + locale.decimal_separator);
    testing::TempFolder folder;
    SettingsStore settings(folder / "s.json");
    settings.Write("ControlParameters", std::string(stored));
    std::array<float, kSettingsSize> v{};
    EXPECT_TRUE(LoadControlParametersIntoSettings(settings, locale, v).empty());
    EXPECT_FLOAT_EQ(v[218], 0.95f);
    EXPECT_FLOAT_EQ(v[239], 2.5f);
    EXPECT_FLOAT_EQ(v[298], -0.4f);
    EXPECT_FLOAT_EQ(v[293], 0.1f);
    EXPECT_FLOAT_EQ(v[305], 56.0f);
  }
  // Thousands separators are never part of a stored value.
  EXPECT_EQ(StoredControlNumber("1.000,5", Locale::Greek()), std::nullopt);
  // A grouped number gives no value, even when the grouping fits the locale.
  EXPECT_EQ(StoredControlNumber("1,000.5", Locale::Default()), std::nullopt);
}

}  // namespace
}  // namespace velantis
