/*
 * Checks that stored text ends at the first NUL and that other control bytes, DEL included, turn
 * into one blank each.
 */
#include "database/stored_text.h"

#include <gtest/gtest.h>

namespace hr {
namespace {

using namespace std::string_view_literals;

TEST(StoredTextTest, EndsAtNulWithControlBytesAsBlanks) {
  // Texts holding a NUL need the sv suffix; without it the view would already end there.
  const struct {
    std::string_view text;
    std::string stored;
  } cases[] = {
      {"Alpha", "Alpha"},
      {"", ""},
      {"Al\0pha"sv, "Al"},
      {"\0Alpha"sv, ""},
      {"line\r\nbreak\ttab", "line  break tab"},
      {"\x1b]0;title\x07\x1b[2J", " ]0;title  [2J"},
      {"del\x7F\x01\x1F", "del   "},
      {" \x20~\x80\xFF Ärger", " \x20~\x80\xFF Ärger"},  // bytes from the blank on stay
  };
  for (const auto& c : cases) EXPECT_EQ(StoredText(c.text), c.stored) << c.stored;
}

}  // namespace
}  // namespace hr
