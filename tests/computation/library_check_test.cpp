/*
 * Checks that CheckLibraryPresent stays silent when the engine file is in the given folder, and
 * otherwise shows one message and returns false.
 */
#include "test_paths.h"
#include "computation/library_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scripted_ui.h"

namespace velantis {
namespace {

TEST(CheckLibraryPresent, SilentWhenTheEngineIsInTheLibraryFolder) {
  testing::ScriptedUi ui;
  EXPECT_TRUE(CheckLibraryPresent(ui, std::filesystem::path(VELANTIS_FAKE_ENGINE_ROOT) / "fake-engine"));
  EXPECT_TRUE(ui.messages().empty());
}

TEST(CheckLibraryPresent, AMissingEngineGivesTheCriticalMessageAndTheCallerGoesOn) {
  testing::ScriptedUi ui;
  // The message names the engine's own file where it was looked for.
  ui.ExpectMessage("Velantis: Critical error", "A critical file is missing (" + std::string(VELANTIS_FAKE_ENGINE_ROOT) +
                                                   "/no-such-folder/libvelantis2.so). Re-install the program");
  // The result is false rather than an exception, which leaves the caller to decide whether to go
  // on.
  EXPECT_FALSE(CheckLibraryPresent(ui, std::filesystem::path(VELANTIS_FAKE_ENGINE_ROOT) / "no-such-folder"));
  ASSERT_EQ(ui.messages().size(), 1u);
  // The user can only acknowledge: the box has an OK button and no choice.
  EXPECT_EQ(ui.messages()[0].icon, MsgIcon::Critical);
  EXPECT_EQ(ui.messages()[0].buttons, MsgButtons::Ok);
}

}  // namespace
}  // namespace velantis
