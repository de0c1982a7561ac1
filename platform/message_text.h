// Texts put together as the program runs. The core has no Qt and so no
// translations; it hands the windows the English text together with the
// pattern it was filled from, which is what a translation is looked up by,
// and the parts filled in (names, times, counts), which are data and stay
// as they are in every language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hr::platform {

struct MessageText {
  // The translation's key: "%1 active", "Punched in to %1 for more than %n
  // hours."; "%1".."%9" take `args`, "%n" the count. Empty for data,
  // which no language changes.
  std::string pattern;
  // Data (a name, a time) or texts of their own ("none (switched off)").
  std::vector<MessageText> args;
  // Fills "%n" and picks the language's plural form; English's own two
  // forms are already in `english`.
  std::optional<std::int64_t> count;
  // The text exactly as the English program shows it.
  std::string english;

  MessageText() = default;
  // A fixed text: its own pattern, nothing to fill in.
  MessageText(const char* text) : pattern(text ? text : ""), english(pattern) {}
  MessageText(std::string text) : pattern(std::move(text)), english(pattern) {}

  bool operator==(const MessageText&) const = default;
};

// `pattern` with each "%1".."%9" replaced by that argument, in one pass
// (an argument that itself holds "%2" stays as it is); "%n" by `count`
// where there is one. A "%" before anything else stays.
std::string FillPattern(const std::string& pattern, const std::vector<std::string>& args,
                        std::optional<std::int64_t> count = std::nullopt);

// Data shown as it is in every language.
MessageText Data(std::string data);

// A text with data filled in.
MessageText Filled(std::string pattern, const std::vector<std::string>& data);

// A text with parts filled in that are texts themselves.
MessageText Composed(std::string pattern, std::vector<MessageText> parts);

// A text that shows a count: English says `one` for 1 and `many` for any
// other count, each with "%n" where the number goes; `many` is the key.
MessageText Counted(const std::string& one, std::string many, std::int64_t count,
                    const std::vector<std::string>& data = {});

}  // namespace hr::platform
