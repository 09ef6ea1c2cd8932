#include "base/text.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(UpperChar(u'ß'), u'ß');
}

TEST(Windows1252, EachByteIsOneCharacter) {
  EXPECT_EQ(Cp1252ToChar(0x80), u'€');
  EXPECT_EQ(Cp1252ToChar(0xE4), u'ä');
  EXPECT_EQ(Cp1252ToChar(0x81), 0x81);  // undefined: the control character of that code
  EXPECT_EQ(CharToCp1252(u'€'), 0x80);
  EXPECT_EQ(CharToCp1252(u'Ω'), -1);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(CharToCp1252(Cp1252ToChar(static_cast<uint8_t>(b))), b);
  bool lossless = true;
  EXPECT_EQ(Cp1252Encode(u"aΩ", &lossless), "a?");
  EXPECT_FALSE(lossless);
}

TEST(Utf8, InvalidBytesSurviveTheRoundTrip) {
  const std::string bytes =
      "gr\xC3\xB6\xC3\x9F"
      "e \xFF\xC3 \xED\xA0\x80 \xF0\x9F\x98\x80";
  Text text = Utf8Decode(bytes);
  EXPECT_EQ(text.substr(0, 5), u"größe");
  EXPECT_EQ(text[6], 0xDCFF);
  EXPECT_EQ(text[7], 0xDCC3);
  EXPECT_EQ(Utf8Encode(text), bytes);
  EXPECT_TRUE(IsValidUtf8("größe"));
  EXPECT_FALSE(IsValidUtf8("\xFF"));
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong
}

TEST(SortedQueueOrder, IgnoresCaseThenBreaksTiesExactly) {
  SortedQueue q;
  for (const char16_t* s :
       {u"c:\\b\\", u"c:\\A\\", u"c:\\a\\", u"c:\\a\\x\\", u"c:\\a\\", u"c:\\"}) {
    q.Insert(s);
  }
  std::vector<Text> order;
  while (!q.Empty()) order.push_back(q.TakeFirst());
  EXPECT_EQ(order, (std::vector<Text>{u"c:\\", u"c:\\A\\", u"c:\\a\\", u"c:\\a\\", u"c:\\a\\x\\",
                                      u"c:\\b\\"}));
}

}  // namespace
}  // namespace quorvex
