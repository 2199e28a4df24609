// Numbers in graph texts and the binary input of the graph methods.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "graphs/graph_methods.h"
#include "pictures/graphsa_support.h"
#include "support/binary_fields.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// Pins down how binary input is read for the graph methods and how those methods are found by
// name. A reader must hand out fields in file order and name the file in its error, whether the
// file ends too soon or does not exist.
TEST(GraphsaSupport, BinaryInputReadsFieldsAndNamesAFileThatIsMissingOrShort) {
  testing::TempFolder dir;
  const auto file = dir.WriteFile("x.bin", testing::BinaryFieldWriter().Int32(-7).Single(2.5f).bytes() + "ab");
  exchange::BinaryReader in = ReadBinaryInput(file);
  // 4 + 4 + 2 bytes make two whole fields; the trailing "ab" is too short for a third, so the
  // later read throws.
  EXPECT_EQ(in.FieldsLeft(), 2u);
  EXPECT_EQ(in.Int32(), -7);
  EXPECT_FLOAT_EQ(in.Single(), 2.5f);
  EXPECT_EQ(in.FieldsLeft(), 0u);
  try {
    in.Int32();
    FAIL() << "read beyond the end";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("x.bin"), std::string::npos);
  }
  try {
    ReadBinaryInput(dir / "ws1.bin");
    FAIL() << "opened a missing file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("ws1.bin"), std::string::npos);
  }
}

TEST(GraphsaSupport, TheMethodsAreInTheTableOfPolarGraphs) {
  for (const char* name : {"PE_TI_Polar_Graphs", "PE_ShearVsDir", "PE_Anem_Calibr_Graphs", "PE_All_Shear_Exp",
                           "PE_Temperature_and_Shear_Exp", "PE_Diurnal_Shear_Exp", "PE_Vane_Calibr_Graphs",
                           "PE_TIvsShear"}) {
    // EXPECT rather than ASSERT lets one run report every name the table lacks.
    EXPECT_TRUE(FindGraphMethod(DefaultGraphMethods(), name)) << name;
  }
}

}  // namespace
}  // namespace velantis
