// The iCalendar reader's own unfolding beside libical's, which it stands
// in for: the same lines from the same bytes, whatever pieces they come in.
#include <libical/ical.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbtool/ical_lines.h"

namespace hr::dbtool {
namespace {

// The input and how far it has been read. libical hands its reading function a bare pointer, so
// the position has to live here between calls.
struct Bytes {
  std::string text;
  std::size_t at = 0;
};

// Works like fgets: hands out bytes up to and including the next line feed, at most size - 1 of
// them, then a NUL; nullptr means the end. A buffer below two bytes has no room for a byte and its
// NUL, and reading could not move on.
char* LibicalChunk(char* buffer, std::size_t size, void* data) {
  auto* bytes = static_cast<Bytes*>(data);
  if (bytes->at >= bytes->text.size() || size < 2) return nullptr;
  const std::string rest = bytes->text.substr(bytes->at, size - 1);
  const std::size_t end = rest.find('\n');
  const std::size_t n = end == std::string::npos ? rest.size() : end + 1;
  // Copied by length, so that zero bytes within the test texts reach libical too.
  std::memcpy(buffer, rest.data(), n);
  buffer[n] = '\0';
  bytes->at += n;
  return buffer;
}

// The parser keeps the address of bytes, which must outlive it. The returned lines belong to the
// caller and are freed once copied.
std::vector<std::string> LibicalLines(const std::string& text) {
  Bytes bytes{text};
  icalparser* parser = icalparser_new();
  icalparser_set_gen_data(parser, &bytes);
  std::vector<std::string> lines;
  while (char* line = icalparser_get_line(parser, LibicalChunk)) {
    lines.push_back(line);
    icalmemory_free_buffer(line);
  }
  icalparser_free(parser);
  // Its first line is an empty one, before it has read anything.
  if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
  return lines;
}

// Reads give at most piece bytes, and 0 once the text is used up, which ends the input.
std::vector<std::string> OurLines(const std::string& text, std::size_t piece) {
  std::size_t at = 0;
  IcalLines reader([&](char* buffer, std::size_t size) {
    const std::size_t n = std::min({size, piece, text.size() - at});
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return static_cast<long>(n);
  });
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  return lines;
}

TEST(IcalLinesTest, UnfoldAsLibicalDoes) {
  // Longer than the largest piece, 65536 bytes, so even the biggest reads split this line.
  const std::string longLine = "DESCRIPTION:" + std::string(100000, 'x');
  const std::string cases[] = {
      "A:1\r\nB:2\r\n",
      "A:1\nB:2",
      "A:1\r\n x\r\n\ty\r\nB:2\r\n",
      "A:1\r\n\r\nB:2\r\n\r\n\r\n",
      "A:x \r\n y \r\n",
      "A:x  \t \v\f\r\nB\r\n",
      "A\r\n  \r\n\r\n \r\n\r\n  \r\nB\r\n",
      " lead\r\nA\r\n",
      "  \r\nA",
      "\t\r\nA",
      "\r\nA\r\n",
      "A:1\rB:2\r\n",
      "A:1\r\r\nB\r\n",
      "A:caf\xC3\xA9 \xA0\r\n",
      "A:a\\\r\n b\r\n",
      longLine + "\r\n " + longLine + "\r\nB\r\n",
      "",
      "\r\n",
      std::string("A:x\0y\r\nB\r\n", 10),
      std::string("A:x\r\n \0y\r\nB\0\r\n", 14),
      std::string("A\r\n\0B\r\nC\r\n", 10),
      std::string("A\r\nB\0", 5),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    const std::vector<std::string> expected = LibicalLines(text);
    // Single bytes separate each CR from its LF and each line break from the blank that folds it;
    // 7 shifts the cuts, and 65536 takes the short texts in one read.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
      SCOPED_TRACE(piece);
      EXPECT_EQ(OurLines(text, piece), expected);
    }
  }
}

}  // namespace
}  // namespace hr::dbtool
