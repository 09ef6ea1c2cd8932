/*
 * Checks the conversions between text units and bytes, then the order of the queue that sorts
 * texts. Fixed cases pin case mapping, Windows-1252 and UTF-8 one by one, and a random test sets
 * the UTF-8 encoder against a slow encoder written out in the test. The round trips rest on one
 * rule: a byte that is not valid UTF-8 is decoded to 0xDC00 plus its value, so encoding can give
 * the same byte back.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <random>

#include "base/sorted_queue.h"

namespace quorvex {
namespace {

TEST(LowerCase, MapsLettersUmlautsAndLeavesTheRest) {
  EXPECT_EQ(LowerText(u"BRIEF.TXT"), u"brief.txt");
  EXPECT_EQ(LowerText(u"ÄÖÜ ÀÉ ŠŒŽŸ ΑΩ ДЖ"), u"äöü àé šœžÿ αω дж");
  EXPECT_EQ(LowerText(u"ß 1-_"), u"ß 1-_");
  EXPECT_EQ(LowerChar(0x0130), u'i');    // capital I with dot: simple mapping
  EXPECT_EQ(LowerChar(0xDCFF), 0xDCFF);  // an escaped byte has no case
  EXPECT_EQ(UpperChar(u'ö'), u'Ö');
  // The full upper case of ß is the two letters SS, which a single returned unit cannot hold.
  EXPECT_EQ(UpperChar(u'ß'), u'ß');
}

TEST(Windows1252, EachByteIsOneCharacter) {
  EXPECT_EQ(Cp1252ToChar(0x80), u'€');
  EXPECT_EQ(Cp1252ToChar(0xE4), u'ä');
  EXPECT_EQ(Cp1252ToChar(0x81), 0x81);  // undefined: the control character of that code
  EXPECT_EQ(CharToCp1252(u'€'), 0x80);
  EXPECT_EQ(CharToCp1252(u'Ω'), -1);
  // The bytes without a character of their own, such as 0x81, must come back too.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(CharToCp1252(Cp1252ToChar(static_cast<uint8_t>(b))), b);
  // Starts as true, so the false below can only come from the call.
  bool lossless = true;
  EXPECT_EQ(Cp1252Encode(u"aΩ", &lossless), "a?");
  EXPECT_FALSE(lossless);
}

TEST(Utf8, InvalidBytesSurviveTheRoundTrip) {
  // The literal is split before the e, which would otherwise be read as another hex digit of \x9F.
  const std::string bytes =
      "gr\xC3\xB6\xC3\x9F"
      "e \xFF\xC3 \xED\xA0\x80 \xF0\x9F\x98\x80";
  Text text = Utf8Decode(bytes);
  EXPECT_EQ(text.substr(0, 5), u"größe");
  // größe takes units 0 to 4 and the blank unit 5, so the stray FF and C3 stand at 6 and 7.
  EXPECT_EQ(text[6], 0xDCFF);
  EXPECT_EQ(text[7], 0xDCC3);
  EXPECT_EQ(Utf8Encode(text), bytes);
  EXPECT_TRUE(IsValidUtf8("größe"));
  EXPECT_FALSE(IsValidUtf8("\xFF"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong
}

// Random units (pairs, lone surrogates, escaped bytes, every plane of the
// BMP) against the rules one by one, and random bytes through the round trip.
TEST(Utf8, EncodesAndDecodesEveryUnitAsItsRuleSays) {
  const auto encode_plainly = [](const Text& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      // Must come before the surrogate tests: these units lie in the low surrogate range and would
      // end as U+FFFD.
      if (c >= 0xDC80 && c < 0xDD00) {
        out += static_cast<char>(c - 0xDC00);
        continue;
      }
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] < 0xE000) {
        // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else if (c >= 0xD800 && c < 0xE000) {
        c = 0xFFFD;
      }
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
      } else if (c < 0x10000) {
        out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
      } else {
        out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
      }
    }
    return out;
  };
  // The upper bounds are exclusive.
  const char16_t kinds[][2] = {{0x20, 0x7F},     {0x80, 0x800},    {0x800, 0xD800},
                               {0xD800, 0xDC00}, {0xDC00, 0xDC80}, {0xDC80, 0xDD00},
                               {0xDD00, 0xE000}, {0xE000, 0xFFFF}};
  std::mt19937 random(20261222);
  for (int round = 0; round < 20000; ++round) {
    Text text;
    // Runs of ASCII long and short, broken by every other kind of unit.
    for (size_t n = random() % 40; n > 0; --n) {
      const auto& kind = kinds[random() % 2 == 0 ? 0 : random() % std::size(kinds)];
      text += static_cast<char16_t>(kind[0] + random() % (kind[1] - kind[0]));
    }
    const std::string bytes = Utf8Encode(text);
    ASSERT_EQ(bytes, encode_plainly(text)) << ::testing::PrintToString(text);
    // A text of the decoder's making comes back unchanged.
    const Text decoded = Utf8Decode(bytes);
    // The random text itself may differ from decoded: lone surrogates became U+FFFD, and
    // neighbouring escapes such as DCC3 DCB6 join into ö.
    ASSERT_EQ(Utf8Encode(decoded), bytes);
    ASSERT_EQ(Utf8Decode(Utf8Encode(decoded)), decoded);
    std::string raw;
    for (size_t n = random() % 16; n > 0; --n) {
      raw += static_cast<char>(random() % 3 == 0 ? 0x80 + random() % 0x80 : random() % 0x100);
    }
    // At most 15 bytes are decoded over these 33 units, so any left behind would show.
    Text into = u"alt und länger als jedes Ergebnis";
    Utf8DecodeInto(raw, into);
    ASSERT_EQ(into, Utf8Decode(raw));
    ASSERT_EQ(Utf8Encode(into), raw) << ::testing::PrintToString(raw);
  }
}

TEST(SortedQueueOrder, IgnoresCaseThenBreaksTiesExactly) {
  SortedQueue q;
  for (const char16_t* s :
       {u"c:\\b\\", u"c:\\A\\", u"c:\\a\\", u"c:\\a\\x\\", u"c:\\a\\", u"c:\\"}) {
    q.Insert(s);
  }
  std::vector<Text> order;
  while (!q.Empty()) order.push_back(q.TakeFirst());
  // The repeated entry is kept, and A precedes a only as the tie-break.
  EXPECT_EQ(order, (std::vector<Text>{u"c:\\", u"c:\\A\\", u"c:\\a\\", u"c:\\a\\", u"c:\\a\\x\\",
                                      u"c:\\b\\"}));
}

}  // namespace
}  // namespace quorvex
