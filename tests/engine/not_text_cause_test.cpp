// Whether the first bytes of a data file are text: the files loggers and spreadsheet programs
// write are, in any single-byte code page; compressed, UTF-16 and binary files are not, and say
// so instead of failing on their "first line".
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "data_parser.h"

namespace velantis::engine::testing {
namespace {

std::string RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = char(random() & 0xFF);
  return bytes;
}

TEST(NotTextCause, TextOfAnyCodePageIsTextAndBytesAtRandomAreNot) {
  const std::string data_line = "01/01/2021 00:10\t7.3\t210\t12.5\r\n";
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += data_line;
  struct Case {
    const char* what;
    std::string head;
    const char* cause;  // the start of the cause; nullptr for text
  };
  const Case cases[] = {
      {"tab-separated lines with CR LF", "Date\tTime\tWS\r\n" + lines, nullptr},
      {"UTF-8 Greek and Latin-1 letters in the header", "Ημερομηνία Vitesse \xB0 m\xB2 \xE9\xE8\n" + lines, nullptr},
      {"a form feed and a DOS end-of-file mark", lines + "\f" + lines + "\x1A", nullptr},
      {"a handful of stray control characters", lines + "\x01\x02\x03" + lines, nullptr},
      {"bytes at random", RandomBytes(4096, 1), "The file is not a text file: its first bytes hold binary data"},
      {"bytes at random, another draw", RandomBytes(4096, 2), "The file is not a text file: its first bytes hold binary data"},
      {"a short head of bytes at random", RandomBytes(200, 3), "The file is not a text file: its first bytes hold binary data"},
      {"gzip", "\x1F\x8B\x08" + RandomBytes(100, 4), "The file is not a text file: it is compressed with gzip"},
  };
  for (const Case& c : cases) {
    const std::string cause = NotTextCause(c.head.substr(0, 4096));
    if (c.cause == nullptr) {
      EXPECT_EQ(cause, "") << c.what;
    } else {
      EXPECT_EQ(cause.rfind(c.cause, 0), 0u) << c.what << ": " << cause;
    }
  }
}

}  // namespace
}  // namespace velantis::engine::testing
