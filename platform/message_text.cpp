/*
 * Builds texts that carry both the finished English and what a translation needs to rebuild them:
 * the pattern, its parts and an optional count. Filled wraps its strings as data and hands them to
 * Composed, which, like Counted, gets the English from FillPattern. No state is kept between
 * calls.
 */
#include "platform/message_text.h"

#include <utility>

namespace hr::platform {

std::string FillPattern(const std::string& pattern, const std::vector<std::string>& args,
                        std::optional<std::int64_t> count) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    // A number beyond the arguments stays as typed: with two arguments, "%3" is copied through.
    // One digit is read, so "%10" gives the first argument and then a 0.
    if (pattern[i] == '%' && next >= '1' && next <= '9' &&
        static_cast<std::size_t>(next - '1') < args.size()) {
      text += args[static_cast<std::size_t>(next - '1')];
      ++i;
    } else if (pattern[i] == '%' && next == 'n' && count) {
      text += std::to_string(*count);
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

namespace {

std::vector<std::string> EnglishOf(const std::vector<MessageText>& parts) {
  std::vector<std::string> english;
  english.reserve(parts.size());
  for (const MessageText& part : parts) english.push_back(part.english);
  return english;
}

std::vector<MessageText> DataOf(const std::vector<std::string>& data) {
  std::vector<MessageText> parts;
  parts.reserve(data.size());
  for (const std::string& item : data) parts.push_back(Data(item));
  return parts;
}

}  // namespace

MessageText Data(std::string data) {
  MessageText message;
  message.english = std::move(data);
  return message;
}

MessageText Filled(std::string pattern, const std::vector<std::string>& data) {
  return Composed(std::move(pattern), DataOf(data));
}

MessageText Composed(std::string pattern, std::vector<MessageText> parts) {
  MessageText message;
  // Filled first, because the next two lines move the pattern and the parts away.
  message.english = FillPattern(pattern, EnglishOf(parts));
  message.pattern = std::move(pattern);
  message.args = std::move(parts);
  return message;
}

MessageText Counted(const std::string& one, std::string many, std::int64_t count,
                    const std::vector<std::string>& data) {
  MessageText message;
  // Zero and negative counts take `many`, which must be read before the move below.
  message.english = FillPattern(count == 1 ? one : many, data, count);
  message.pattern = std::move(many);
  message.args = DataOf(data);
  message.count = count;
  return message;
}

}  // namespace hr::platform
