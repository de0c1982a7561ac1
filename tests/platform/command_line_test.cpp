/*
 * Pins how arguments are joined: one blank between neighbours, where an empty argument still
 * counts, so two empty ones give a single blank and none give nothing.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace hr::platform {
namespace {

TEST(CommandLineTest, ArgumentsJoinedWithSingleBlanks) {
  EXPECT_EQ(JoinCommandLine({}), "");
  EXPECT_EQ(JoinCommandLine({"+wv"}), "+wv");
  EXPECT_EQ(JoinCommandLine({"+wv", "Project", "X"}), "+wv Project X");
  EXPECT_EQ(JoinCommandLine({"+wv", "", "a"}), "+wv  a");
  EXPECT_EQ(JoinCommandLine({"Project", "X"}), "Project X");
  EXPECT_EQ(JoinCommandLine({"", ""}), " ");
}

}  // namespace
}  // namespace hr::platform
