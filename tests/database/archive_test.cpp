/*
 * Checks the archive byte format from both sides: what the writer produces is compared with exact
 * bytes, and a reader then has to recover the values or refuse the input. Text and integers carry
 * no type marker, so reads must follow the order of the writes. Object tags depend on what came
 * before them: classes and objects draw numbers from one running table, which writer and reader
 * must build alike for a later class reference to resolve.
 */
#include "database/archive.h"

#include <gtest/gtest.h>

#include <array>

#include "support/test_support.h"

namespace hr::archive {
namespace {

using test::Hex;
using test::ToHex;

// Length 255 already needs the long form, because a single FF is the marker for a two-byte length:
// it becomes FF FF 00.
TEST(ArchiveTest, TextLengthForms) {
  struct Case {
    std::size_t length;
    std::string prefix;
  } cases[] = {
      {0, "00"}, {1, "01"}, {254, "FE"}, {255, "FF FF 00"}, {256, "FF 00 01"}, {65535, "FF FF FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ArchiveWriter out;
    out.Text(std::string(c.length, 'x'));
    std::string prefix = Hex(c.prefix);
    ASSERT_EQ(out.Bytes().size(), prefix.size() + c.length);
    EXPECT_EQ(ToHex(out.Bytes().substr(0, prefix.size())), ToHex(prefix));

    ArchiveReader in(out.Bytes());
    std::string back;
    ASSERT_TRUE(in.Text(back));
    EXPECT_EQ(back.size(), c.length);
  }
}

TEST(ArchiveTest, TextTooLongIsCut) {
  ArchiveWriter out;
  out.Text(std::string(70000, 'y'));
  // Three prefix bytes, then the most a two-byte length can express; the last 4465 characters are
  // dropped.
  EXPECT_EQ(out.Bytes().size(), 3u + 65535u);
}

TEST(ArchiveTest, IntegersAreLittleEndian) {
  ArchiveWriter out;
  out.Word(0x1234);
  out.Dword(0xA1B2C3D4);
  out.Int32(-2);
  EXPECT_EQ(ToHex(out.Bytes()), "34 12 D4 C3 B2 A1 FE FF FF FF");
  ArchiveReader in(out.Bytes());
  std::uint16_t w;
  std::uint32_t d;
  std::int32_t i;
  ASSERT_TRUE(in.Word(w) && in.Dword(d) && in.Int32(i));
  EXPECT_EQ(w, 0x1234);
  EXPECT_EQ(d, 0xA1B2C3D4u);
  EXPECT_EQ(i, -2);
  std::uint8_t b;
  EXPECT_FALSE(in.Byte(b));
}

constexpr ClassInfo kA{"Alpha", 0};
constexpr ClassInfo kB{"Beta", 3};
constexpr std::array<ClassInfo, 2> kKnown{kA, kB};

// A class's first use writes FF FF, schema, name length and name, and takes two numbers. Later
// uses write only 8000 hex plus the class number, low byte first: Beta is 4, hence 04 80.
TEST(ArchiveTest, TagsShareOneTable) {
  ArchiveWriter out;
  out.ObjectTag(kA);  // class 1, object 2
  out.ObjectTag(kA);  // object 3
  out.ObjectTag(kB);  // class 4, object 5
  out.ObjectTag(kB);  // object 6
  out.ObjectTag(kA);  // object 7
  EXPECT_EQ(ToHex(out.Bytes()),
            "FF FF 00 00 05 00 41 6C 70 68 61 01 80 FF FF 03 00 04 00 42 65 74 61 04 80 01 80");
  EXPECT_EQ(out.NextIndex(), 8u);

  ArchiveReader in(out.Bytes());
  const char* expected[] = {"Alpha", "Alpha", "Beta", "Beta", "Alpha"};
  for (const char* name : expected) {
    const ClassInfo* cls = in.ObjectTag(kKnown);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->name, name);
  }
  EXPECT_EQ(in.NextIndex(), 8u);
  EXPECT_EQ(in.ObjectTag(kKnown), nullptr);
}

TEST(ArchiveTest, ReaderStopsAtWhatItCannotTrust) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"unknown class", Hex("FF FF 00 00 05 00") + "Gamma"},
      {"name differs in case", Hex("FF FF 00 00 05 00") + "alpha"},
      {"wrong schema", Hex("FF FF 01 00 05 00") + "Alpha"},
      {"reference before any class", Hex("01 80")},
      {"reference to no entry", Hex("09 80")},
      {"back-reference", Hex("02 00")},
      {"no object", Hex("00 00")},
      {"cut tag", Hex("FF")},
      {"cut name", Hex("FF FF 00 00 05 00") + "Alp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveReader in(c.bytes);
    EXPECT_EQ(in.ObjectTag(kKnown), nullptr);
  }
  // A reference to an object entry (index 2) rather than a class.
  std::string bytes = Hex("FF FF 00 00 05 00") + "Alpha" + Hex("02 80");
  // The first tag fills entries 1 (Alpha) and 2 (its object). It has to succeed, or the second
  // null would not show that entry 2 is refused for being an object.
  ArchiveReader in(bytes);
  EXPECT_NE(in.ObjectTag(kKnown), nullptr);
  EXPECT_EQ(in.ObjectTag(kKnown), nullptr);
}

}  // namespace
}  // namespace hr::archive
