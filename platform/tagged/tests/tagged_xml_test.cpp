// The small tagged-file reader on texts a definition file should not be:
// an entity naming a local file (its text never enters the tree), an
// entity never declared, malformed references, an attribute given twice,
// and what it takes (a byte-order mark, a document type with its subset).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tagged_xml.h"

namespace tabulo::tagged {
namespace {

TEST(TaggedXml, EntitiesOtherThanThePredefinedAreLeftOut) {
  const std::string secret = ::testing::TempDir() + "tagged_secret.txt";
  std::ofstream(secret) << "SECRET";
  const struct {
    std::string text, expected;
  } cases[] = {
      {"<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secret + "\">]><a>x&e;y</a>", "xy"},
      {"<!DOCTYPE a [<!ENTITY e \"inner\">]><a>x&e;y</a>", "xy"},
      {"<a>x&undeclared;y</a>", "xy"},
      {"\xEF\xBB\xBF<a>&lt;&#65;&#x42;&gt;</a>", "<AB>"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto root = ParseTaggedText(c.text, &error);
    ASSERT_TRUE(root) << c.text << ": " << error;
    EXPECT_EQ(root->text, c.expected) << c.text;
  }
  std::remove(secret.c_str());
}

TEST(TaggedXml, MalformedTextsAreRefused) {
  const char* cases[] = {"<a>&#0;</a>",          "<a>& b</a>",         "<a>&#xZZ;</a>",   "<a b='1' b='2'/>",
                         "<a b=1/>",             "<a><b></a>",         "<a>",             "",
                         "<a/><b/>",             "text<a/>",           "<a b='<'/>",      "<a>&#1114112;</a>",
                         "<!DOCTYPE a [<!ENTITY", "<a><![CDATA[x</a>", "<1a/>"};
  for (const char* text : cases) {
    std::string error;
    EXPECT_FALSE(ParseTaggedText(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(TaggedXml, NestingStopsAtItsLimit) {
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  std::string error;
  EXPECT_TRUE(ParseTaggedText(nested(kTaggedMaxDepth), &error)) << error;
  EXPECT_FALSE(ParseTaggedText(nested(kTaggedMaxDepth + 1), &error));
  EXPECT_FALSE(ParseTaggedText(nested(100000), &error));
}

}  // namespace
}  // namespace tabulo::tagged
