// The one JSON reader of files: what it reads, and the one-line reason (position and pointer) for
// every text it refuses, including those that would crash a reader without limits.
#include "platform/JsonText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace sr {
namespace {

std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

TEST(JsonTextTest, ReadsValuesAndKeepsKeyOrderWhenAsked) {
  nlohmann::json j = ReadJson(R"({"b": [1, -2, 3.5, "x", null, true], "a": {"c": 18446744073709551615}})");
  EXPECT_EQ(j["b"][1], -2);
  EXPECT_EQ(j["b"][2], 3.5);
  EXPECT_EQ(j["a"]["c"].get<uint64_t>(), 18446744073709551615ull);
  nlohmann::ordered_json o = ReadOrderedJson(R"({"z": 1, "a": 2})");
  EXPECT_EQ(o.begin().key(), "z");
  EXPECT_EQ(ReadJson(Nested(kMaxJsonDepth)).size(), 1u) << "the limit itself is allowed";
  EXPECT_EQ(ReadJson("// note\n{\"a\": /* one */ 1}", {.comments = true})["a"], 1);
}

struct Refused {
  const char* name;
  std::string text;
  const char* pointer;
  const char* reason;  // fragment of what()
  JsonReadOptions options = {};
};

class JsonTextRefusalTest : public ::testing::TestWithParam<Refused> {};

TEST_P(JsonTextRefusalTest, NamesWhereAndWhy) {
  const Refused& c = GetParam();
  try {
    ReadJson(c.text, c.options);
    FAIL() << "accepted";
  } catch (const JsonTextError& e) {
    EXPECT_EQ(e.pointer(), c.pointer) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JsonTextRefusalTest,
    ::testing::Values(
        Refused{"NumberBeyondDouble", "{\n  \"speed\": 1e999\n}", "/speed", "line 2, column 17: number overflow parsing '1e999'"},
        Refused{"HugeIntegerLiteral", "[0, " + std::string(400, '9') + "]", "/1", "number overflow"},
        Refused{"InsideAListOfObjects", R"({"items": [{"a": 1}, {"b": -1e400}]})", "/items/1/b", "number overflow"},
        Refused{"NestedTooDeep", Nested(100000), "/0/0/0/0/0/0/0/0/...", "nested deeper than 256 levels"},
        Refused{"LimitIsAnOption", Nested(5), "/0/0/0/0", "nested deeper than 4 levels", {.maxDepth = 4}},
        Refused{"ObjectsNestedTooDeep", [] {
                  std::string s;
                  for (int i = 0; i < 300; ++i) s += "{\"k~/\":";
                  return s + "1" + std::string(300, '}');
                }(), "/k~0~1/k~0~1/k~0~1/k~0~1/k~0~1/k~0~1/k~0~1/k~0~1/...", "nested deeper"},
        Refused{"UnfinishedObject", R"({"name": "X", )", "", "line 1, column 15: syntax error"},  // between members: the object
        Refused{"TrailingText", R"({"a": 1} x)", "", "expected end of input"},
        Refused{"CommentsOnlyWhenAllowed", "{\"a\": 1 // no\n}", "", "syntax error"},
        Refused{"Empty", "", "", "line 1, column 1"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(JsonTextTest, ErrorLineNamesTheFileAndPointer) {
  try {
    ReadJson(R"({"a": [1, 1e999]})");
    FAIL();
  } catch (const JsonTextError& e) {
    EXPECT_EQ(JsonErrorLine("Levels/L1.json", e), "Levels/L1.json: /a/1: not valid JSON (" + std::string(e.what()) + ")");
  }
}

}  // namespace
}  // namespace sr
