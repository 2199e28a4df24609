/*
 * Pins the interface version number that the engine library reports.
 */
#include <gtest/gtest.h>

#include "velantis2.h"

TEST(EngineInterface, ReportsTheVersionTheAddinExpects) { EXPECT_EQ(velantis2_interface_version(), 1); }
