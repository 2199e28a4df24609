// Writing a package: parts deflated in pieces side by side read back whole; pieces made at
// writing land in their places; a failing piece stops the writing with its own error.

#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/model/host_error.h"
#include "host/process/parallel_tasks.h"
#include "host/xlsx/xlsx_post_pass.h"
#include "host/xlsx/xlsx_zip_package.h"
#include "support/temp_folder.h"

namespace velantis {
namespace {

// Text that compresses, but not to nothing: a few megabytes with varying numbers.
std::string LongText(std::size_t bytes) {
  // The seed is fixed, so the same size gives the same text on each call. The result may run past
  // the requested size by part of a cell.
  std::string s;
  unsigned x = 12345;
  while (s.size() < bytes) {
    // Unsigned arithmetic wraps around by definition, so the overflow here is well defined.
    x = x * 1103515245u + 12345u;
    s += "<c r=\"A" + std::to_string(s.size()) + "\"><v>" + std::to_string(x % 100000) + "</v></c>";
  }
  return s;
}

// What is compared for one archive entry: its unpacked bytes and the compression method recorded
// for it.
struct Entry {
  std::string data;
  zip_uint16_t method = 0;
};

// Lists the entries in archive order, so that the tests can check positions too. An archive that
// cannot be opened gives an empty list, which the caller's size check then reports.
std::vector<std::pair<std::string, Entry>> ReadAll(const std::string& file) {
  std::vector<std::pair<std::string, Entry>> out;
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    // ReadZipEntry reads the whole entry, so the archive checks its CRC.
    out.push_back({st.name, Entry{ReadZipEntry(z, st.name), st.comp_method}});
  }
  // Closes the archive without writing anything to it.
  zip_discard(z);
  return out;
}

TEST(ZipPackage, PartsOfManyPiecesReadBackWhole) {
  // The same package is written with one thread and with four; the outcome must not depend on the
  // number.
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    testing::TempFolder dir;
    const std::string big = LongText(3'500'000), made_a = LongText(700'000), made_b = "<b>end</b>";
    const std::string stored(100'000, 'p');
    ZipPackage package;
    package.Put("big.xml", big);
    package.Put("empty.xml", "");
    package.Put("picture.png", stored);
    package.SetStored("picture.png");
    package.PutPieces("made.xml", {[&] { return made_a; }, [&] { return made_b; }}, [] { return std::string("<a>"); },
                      0);
    package.Put("big.xml", big + "!");  // replaced where it stands
    package.Write((dir / "p.zip").string(), threads);

    // Five parts were put but four entries are expected: the second Put of big.xml replaces the
    // first and keeps its position at the front.
    const auto entries = ReadAll((dir / "p.zip").string());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].first, "big.xml");
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(entries[0].second.data == big + "!");
    EXPECT_EQ(entries[0].second.method, ZIP_CM_DEFLATE);
    EXPECT_EQ(entries[1].first, "empty.xml");
    EXPECT_EQ(entries[1].second.data, "");
    EXPECT_EQ(entries[2].first, "picture.png");
    EXPECT_EQ(entries[2].second.method, ZIP_CM_STORE);
    EXPECT_TRUE(entries[2].second.data == stored);
    EXPECT_EQ(entries[3].first, "made.xml");
    // The "<a>" comes from the function passed after the list of pieces, yet it stands in front of
    // them in the part.
    EXPECT_TRUE(entries[3].second.data == "<a>" + made_a + made_b);

    ZipPackage again = ZipPackage::Read((dir / "p.zip").string());
    ASSERT_NE(again.Find("big.xml"), nullptr);
    EXPECT_TRUE(*again.Find("big.xml") == big + "!");
  }
}

// Two pieces fail, in different parts, and with four threads either may fail first in time. The
// error reported must still be that of the earlier piece in package order, "piece two".
TEST(ZipPackage, AFailingPieceStopsTheWriting) {
  testing::TempFolder dir;
  ZipPackage package;
  package.PutPieces("a.xml", {[] { return std::string("x"); }, []() -> std::string { throw HostError("piece two"); }});
  package.PutPieces("b.xml", {[]() -> std::string { throw HostError("piece three"); }});
  try {
    package.Write((dir / "f.zip").string(), 4);
    FAIL() << "written";
  } catch (const HostError& e) {
    EXPECT_STREQ(e.what(), "piece two");
  }
}

TEST(ParallelTasks, EveryTaskRunsAndTheFirstFailureIsRethrown) {
  for (unsigned threads : {1u, 3u, 8u}) {
    // Atomics because several threads count here; the vector gets its full size at once since
    // atomics can be neither copied nor moved.
    std::vector<std::atomic<int>> runs(50);
    try {
      RunParallelTasks(
          runs.size(),
          [&](std::size_t i) {
            ++runs[i];
            // Two tasks fail, and the rethrown one must be 17, the lower index, whichever finishes
            // first.
            if (i == 17 || i == 40) throw std::runtime_error("task " + std::to_string(i));
          },
          threads);
      FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "task 17");
    }
    // A failure does not cut the run short: tasks after 17, and after 40, have also run exactly
    // once.
    for (std::size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].load(), 1) << i;
  }
}

}  // namespace
}  // namespace velantis
