/*
 * Runs small pieces of work through RunIsolated and checks that the caller gets either the exact
 * bytes the work returned or an IsolatedFailure with the cause, even for ends such as SIGKILL that
 * would take the test program down if they happened in its own process.
 */
#include "host/process/isolated_call.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace velantis {
namespace {

TEST(IsolatedCall, ReturnsTheBytesOfTheWorkIncludingLargeAndBinaryResults) {
  std::string big(3 * 1024 * 1024, 'x');
  // A result handled as a C string would end here, after 17 bytes.
  big[17] = '\0';
  EXPECT_EQ(RunIsolated([&] { return big; }), big);
  EXPECT_EQ(RunIsolated([] { return std::string(); }), "");
}

TEST(IsolatedCall, EveryWayTheChildEndsBadlyIsAFailureWithItsCause) {
  struct Case {
    const char* name;
    std::function<std::string()> work;
    IsolatedCallLimits limits;
    const char* cause;
    // True just for the exception case: it separates an error reported by the work from a child
    // that died or ran too long.
    bool thrown_by_work;
    bool timed_out = false;
  };
  const Case cases[] = {
      {"killed", [] { std::raise(SIGKILL); return std::string("never"); }, {}, "signal 9", false},
      {"abort", []() -> std::string { std::abort(); }, {}, "signal 6", false},
      {"exit", []() -> std::string { std::_Exit(7); }, {}, "exit status 7", false},
      {"hang", [] { std::this_thread::sleep_for(std::chrono::seconds(30)); return std::string(); }, {1, 0},
       "longer than 1 s", false, true},
      {"throw", []() -> std::string { throw std::runtime_error("the file 'x.xls' is damaged"); }, {},
       "the file 'x.xls' is damaged", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      RunIsolated(c.work, c.limits);
      ADD_FAILURE() << "no failure";
    } catch (const IsolatedFailure& e) {
      EXPECT_NE(std::string(e.what()).find(c.cause), std::string::npos) << e.what();
      EXPECT_EQ(e.thrown_by_work(), c.thrown_by_work);
      EXPECT_EQ(e.timed_out(), c.timed_out);
    }
  }
}

}  // namespace
}  // namespace velantis
