// One JSON reader for every file the game reads: each fault is "file: /pointer: message", nothing throws,
// and nesting is bounded.
#include "platform/core/json_document.h"

#include <gtest/gtest.h>

#include "platform/core/asset_path.h"

namespace hp {
namespace {

TEST(JsonDocument, FaultsNameTheFileAndThePlace) {
    struct Case {
        std::string text;
        std::string fault;  // the start of the fault line
    };
    // The place is a JSON pointer, in which a slash inside a key is written ~1 and a tilde ~0. An
    // unfinished text is reported one column past its end. 1e400 is valid JSON but too large for a
    // double. The 257 brackets go one level too deep, whereas the run of braces fails at its
    // second character, where a key is due, so its fault is at the root.
    const Case cases[] = {
        {"{", "f.json: /: invalid JSON at line 1, column 2: syntax error"},
        {"{\"a\": [1, 2,\n  x]}", "f.json: /a/2: invalid JSON at line 2, column 3: syntax error"},
        {R"({"objects": [{"position": [0, 1e400, 0]}]})",
         "f.json: /objects/0/position/1: number overflow parsing '1e400'"},
        {R"({"a": -1e400})", "f.json: /a: number overflow parsing '-1e400'"},
        {R"({"a/b": {"c~d": 1e999}})", "f.json: /a~1b/c~0d: number overflow"},
        {"[1] 2", "f.json: /: invalid JSON at line 1, column 5: syntax error"},
        {std::string(257, '['), "f.json: /0/0/0/"},
        {std::string(200000, '{'), "f.json: /: invalid JSON"},
    };
    for (const Case& c : cases) {
        std::string fault;
        auto j = parseJsonDocument(c.text, "f.json", fault);
        EXPECT_FALSE(j.has_value()) << c.text.substr(0, 40);
        // A search that may only match at position 0 is a prefix test, so rows can leave out the
        // rest of a long message.
        EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << fault.substr(0, 200);
    }
}

TEST(JsonDocument, NestingStopsAtTheLimit) {
    std::string fault;
    const int limit = kMaxJsonDepth;
    // Exactly the limit is accepted and one level more is refused, which pins the boundary from
    // both sides.
    auto ok = parseJsonDocument(std::string(limit, '[') + std::string(limit, ']'), "f.json", fault);
    EXPECT_TRUE(ok.has_value()) << fault;
    auto deep = parseJsonDocument(std::string(limit + 1, '[') + std::string(limit + 1, ']'), "f.json", fault);
    EXPECT_FALSE(deep.has_value());
    EXPECT_NE(fault.find("nested deeper than 256 levels"), std::string::npos) << fault.substr(0, 120);
    // Objects count as well, and a refused document is refused before anything walks it.
    std::string objects;
    // Each round opens an object and an array, two levels, so the limit of 256 is passed after 128
    // rounds. The text is never closed either, but the depth fault comes first.
    for (int i = 0; i < 100000; ++i) objects += "{\"children\": [";
    EXPECT_FALSE(parseJsonDocument(objects, "deep.json", fault).has_value());
    EXPECT_EQ(fault.rfind("deep.json: /children/0/children/0/", 0), 0u) << fault.substr(0, 120);
}

TEST(JsonDocument, GoodDocumentsReadAsTheLibraryReadsThem) {
    // The big number is the largest unsigned 64-bit value; reading it as a double would round it.
    const std::string text = R"({"a": [1, 2.5, "x", null, true, {"b": -3}], "big": 18446744073709551615})";
    std::string fault;
    auto j = parseJsonDocument(text, "f.json", fault);
    ASSERT_TRUE(j.has_value()) << fault;
    EXPECT_EQ(*j, nlohmann::json::parse(text));
}

TEST(JsonDocument, ReadingAMissingFileIsAFault) {
    std::string fault;
    // The first argument is the path to open, the second the name that the fault shows.
    EXPECT_FALSE(readJsonDocument("/nonexistent/x.json", "x.json", fault).has_value());
    EXPECT_EQ(fault, "x.json: /: cannot be read");
}

TEST(AssetPath, OnlyPathsInsideTheAssetsFolderAreTaken) {
    struct Case {
        const char* path;
        bool taken;
    };
    // Two dots are refused only as a whole path segment, so names that merely contain them pass.
    // Textures/.. is refused although it would not climb above the assets folder. Backslashes,
    // line breaks, absolute paths and the empty path are refused too.
    const Case cases[] = {
        {"Textures/star.png", true}, {"Audio/Gong", true}, {"a/./b.png", true},
        {"..hidden/x.png", true},    {"x..png", true},     {"", false},
        {"/etc/passwd", false},      {"../x.png", false},  {"Textures/../../x.png", false},
        {"Textures/..", false},      {"..", false},        {"Textures\\..\\x.png", false},
        {"Tex\ntures/x.png", false},
    };
    for (const Case& c : cases) {
        // The check and the resolver must agree on every row, since callers may use either.
        EXPECT_EQ(!assetPathProblem(c.path).has_value(), c.taken) << c.path;
        std::string problem;
        auto file = resolveAssetPath("/game/assets", c.path, &problem);
        EXPECT_EQ(file.has_value(), c.taken) << c.path;
        if (file) {
            // The accepted path is joined as written, so a/./b.png keeps its dot segment.
            EXPECT_EQ(file->string(), std::string("/game/assets/") + c.path);
        } else {
            EXPECT_EQ(problem.rfind(std::string("path \"") + c.path + "\" ", 0), 0u) << problem;
        }
    }
}

}  // namespace
}  // namespace hp
