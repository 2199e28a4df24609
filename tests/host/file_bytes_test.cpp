// Whole files read in one go: every byte back (zero bytes and line ends included), an empty file
// as no bytes, and nothing for a file that is missing or a folder.

#include <gtest/gtest.h>

#include <string>

#include "host/files/file_bytes.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

TEST(FileBytes, ReadsEveryByteOrNothing) {
  testing::TempFolder dir;
  std::string big;
  for (unsigned i = 0; i < 300000; ++i) big.push_back(char(i * 7919u % 256u));
  const std::string cases[] = {"", std::string("a\0b\r\n\x1a", 6), big};
  int k = 0;
  for (const std::string& bytes : cases) {
    const auto file = dir.WriteFile("f" + std::to_string(k++) + ".bin", bytes);
    const std::optional<std::string> read = ReadFileBytes(file);
    ASSERT_TRUE(read.has_value()) << file;
    EXPECT_EQ(*read, bytes) << file;
  }
  EXPECT_FALSE(ReadFileBytes(dir / "missing.png").has_value());
  EXPECT_FALSE(ReadFileBytes(dir.path()).has_value());
}

}  // namespace
}  // namespace velantis
