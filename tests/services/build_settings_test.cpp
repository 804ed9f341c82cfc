/*
 * Checks that the settings are read strictly: values come out as written, or a SettingsError names
 * the file and the key. Most tests take the shipped file as a JSON tree, change it in memory and
 * pass the dumped text to BuildSettings::parse. A bad case therefore differs from a valid file
 * only in what it spoils. parse gets a label to use in its messages, while load reads a file and
 * uses the path instead.
 */
#include "platform/services/build_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/web_address.h"
#include "support/temp_folder.h"

namespace hp {
namespace {

// Points into the source tree, so the tests read the real settings file and a bad edit to it fails
// here.
const std::filesystem::path kShippedSettings = std::filesystem::path(HP_SOURCE_ROOT) / "assets/settings.json";

// Reads the file again on each call, so a test may spoil its tree without touching another's. If
// the file cannot be opened, the empty stream makes parse throw and the test fails.
nlohmann::json shippedJson() {
    std::ifstream in(kShippedSettings);
    return nlohmann::json::parse(in);
}

TEST(BuildSettings, ShippedFileLoadsWithTestValues) {
    const BuildSettings settings = BuildSettings::load(kShippedSettings);
    // Pointers avoid copying the strings; settings outlives the loop, so they stay valid.
    for (const std::string* page : {&settings.pages.gameStorePage, &settings.pages.makerStoreListing,
                                    &settings.pages.privacyPolicy, &settings.pages.sceneLink}) {
        EXPECT_TRUE(isWebAddress(*page)) << *page;
    }
    EXPECT_TRUE(settings.ads.testMode);
    EXPECT_NE(settings.ads.appId.find("TEST"), std::string::npos)
        << "placeholder ids must say they are test values";
    EXPECT_NE(settings.ads.appKey.find("TEST"), std::string::npos);
    EXPECT_GT(settings.ads.loadDelaySeconds, 0.0);
    // Stricter than the reader: the shipped file must have a rate above 0, because with 0 no
    // simulated ad would be on offer to try out.
    EXPECT_GT(settings.ads.fillRate, 0.0);
    EXPECT_LE(settings.ads.fillRate, 1.0);
    EXPECT_GT(settings.ads.rewardedVideoSeconds, 0.0);
    EXPECT_GT(settings.ads.displaySeconds, 0.0);
    EXPECT_EQ(settings.analytics.logFile, "analytics.jsonl");
    // An optional value that the shipped file must leave unset.
    EXPECT_FALSE(settings.analytics.simulatedStatus.has_value());
}

TEST(BuildSettings, ReadsEveryValueAsWritten) {
    nlohmann::json json = shippedJson();
    json["pages"]["sceneLink"] = "https://example.org/scene";
    json["ads"]["fillRate"] = 0.25;
    // A whole number in JSON is accepted where a double is stored, as 0 is here and 2 below. Zero
    // is also the lowest delay allowed.
    json["ads"]["loadDelaySeconds"] = 0;
    json["ads"]["rewardedVideoSeconds"] = 3.5;
    json["ads"]["displaySeconds"] = 2;
    json["ads"]["testMode"] = false;
    json["analytics"]["dependencyCheckSeconds"] = 0.5;
    json["analytics"]["logFile"] = "events.log";
    const BuildSettings settings = BuildSettings::parse(json.dump(), "test");
    EXPECT_EQ(settings.pages.sceneLink, "https://example.org/scene");
    EXPECT_DOUBLE_EQ(settings.ads.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(settings.ads.loadDelaySeconds, 0.0);
    EXPECT_DOUBLE_EQ(settings.ads.rewardedVideoSeconds, 3.5);
    EXPECT_DOUBLE_EQ(settings.ads.displaySeconds, 2.0);
    EXPECT_FALSE(settings.ads.testMode);
    EXPECT_DOUBLE_EQ(settings.analytics.dependencyCheckSeconds, 0.5);
    EXPECT_EQ(settings.analytics.logFile, "events.log");
}

// Other modules keep their own sections in the same file.
TEST(BuildSettings, LeavesOtherSectionsAlone) {
    // Unknown sections at the top level are let through, but an unknown key inside a section this
    // reader owns is refused, as the UnknownKey case shows.
    nlohmann::json json = shippedJson();
    json["layers"] = {{"Radar", 8}};
    json["input"] = nlohmann::json::array();
    EXPECT_NO_THROW(BuildSettings::parse(json.dump(), "test"));
}

// One way to damage a valid file: spoil edits the tree in place, and expectedMessage may be just a
// part of the resulting error.
struct BadSettings {
    std::string name;
    std::function<void(nlohmann::json&)> spoil;
    std::string expectedMessage;  // must appear in the error
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadSettings. Without it, failures would print the parameter as raw bytes.
void PrintTo(const BadSettings& c, std::ostream* out) {
    *out << c.name;
}

class BadSettingsFile : public testing::TestWithParam<BadSettings> {};

TEST_P(BadSettingsFile, IsRefusedNamingTheFileAndTheKey) {
    nlohmann::json json = shippedJson();
    GetParam().spoil(json);
    try {
        BuildSettings::parse(json.dump(), "assets/settings.json");
        // Reached only when parse did not throw. FAIL returns from the test and is not caught
        // below, and an exception of another type would also escape the handler and fail the test.
        FAIL() << "accepted";
    } catch (const SettingsError& error) {
        const std::string message = error.what();
        // The label passed to parse has to open the message, so the position must be exactly 0.
        EXPECT_EQ(message.rfind("assets/settings.json: ", 0), 0u) << message;
        EXPECT_NE(message.find(GetParam().expectedMessage), std::string::npos) << message;
    }
}

// Each case expects the key by its full dotted name, section first. The range cases cover both
// ends, with -1 below zero for a delay and 1.5 above one for the fill rate.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettingsFile,
    testing::Values(
        BadSettings{"MissingSection", [](auto& j) { j.erase("ads"); }, "\"ads\" is missing"},
        BadSettings{"SectionNotObject", [](auto& j) { j["pages"] = "https://x"; },
                    "\"pages\" must be an object"},
        BadSettings{"MissingKey", [](auto& j) { j["ads"].erase("fillRate"); }, "\"ads.fillRate\" is missing"},
        BadSettings{"MisspelledKey",
                    [](auto& j) {
                        // The value is copied before the right key is erased, because reading the
                        // erased key through operator[] would insert a null under it. The file
                        // then holds an unknown key and lacks a required one, and the missing one
                        // has to be reported.
                        j["ads"]["fillrate"] = j["ads"]["fillRate"];
                        j["ads"].erase("fillRate");
                    },
                    "\"ads.fillRate\" is missing"},
        BadSettings{"UnknownKey", [](auto& j) { j["analytics"]["flushSeconds"] = 1; },
                    "\"analytics.flushSeconds\" is not a known setting"},
        BadSettings{"NumberAsText", [](auto& j) { j["ads"]["fillRate"] = "high"; },
                    "\"ads.fillRate\" must be a number (found \"high\")"},
        BadSettings{"FillRateAboveOne", [](auto& j) { j["ads"]["fillRate"] = 1.5; },
                    "\"ads.fillRate\" must be from 0"},
        BadSettings{"NegativeDelay", [](auto& j) { j["ads"]["loadDelaySeconds"] = -1; },
                    "\"ads.loadDelaySeconds\" must be from 0"},
        BadSettings{"FlagAsNumber", [](auto& j) { j["ads"]["testMode"] = 1; },
                    "\"ads.testMode\" must be true or false"},
        BadSettings{"IdNotText", [](auto& j) { j["ads"]["appKey"] = 42; }, "\"ads.appKey\" must be a string"},
        BadSettings{"PageNotWeb", [](auto& j) { j["pages"]["privacyPolicy"] = "javascript:alert(1)"; },
                    "\"pages.privacyPolicy\" is not a web address"},
        BadSettings{"PageWithoutHost", [](auto& j) { j["pages"]["gameStorePage"] = "https://"; },
                    "\"pages.gameStorePage\" is not a web address"},
        BadSettings{"LogFileWithFolder", [](auto& j) { j["analytics"]["logFile"] = "../analytics.jsonl"; },
                    "\"analytics.logFile\" must be a plain file name"},
        BadSettings{"TopLevelArray",
                    [](auto& j) {
                        // Replaces the whole document, since j refers to the test's own tree.
                        j = nlohmann::json::array({1, 2});
                    },
                    "the top level must be an object"}),
    [](const auto& info) { return info.param.name; });

TEST(BuildSettings, NotJsonIsRefusedNamingTheFile) {
    try {
        // The text stops where the value of "pages" should begin, so the pointer names that key
        // although no value was read.
        BuildSettings::parse("{ \"pages\": ", "assets/settings.json");
        FAIL() << "accepted";
    } catch (const SettingsError& error) {
        EXPECT_NE(std::string(error.what()).find("assets/settings.json: /pages: invalid JSON at line 1"),
                  std::string::npos)
            << error.what();
    }
}

// Faults the JSON reader finds itself name the file and the place, like every other fault.
TEST(BuildSettings, NumbersOutOfRangeAndDeepNestingAreRefusedNamingTheFile) {
    // expected holds only the start of the message, because the rest carries positions and a long
    // pointer.
    struct Case {
        std::string text;
        std::string expected;
    };
    // Both texts also lack sections that a settings file must have. The reader's own faults must
    // come first, or the message would be about a missing section instead.
    const Case cases[] = {
        {R"({"ads": {"fillRate": 1e400}})",
         "assets/settings.json: /ads/fillRate: number overflow parsing '1e400'"},
        {R"({"pages": )" + std::string(300, '[') + std::string(300, ']') + "}",
         "assets/settings.json: /pages/0/0/"},
    };
    for (const Case& c : cases) {
        try {
            BuildSettings::parse(c.text, "assets/settings.json");
            // ADD_FAILURE records the problem and goes on, so the remaining case still runs.
            ADD_FAILURE() << "accepted " << c.text.substr(0, 60);
        } catch (const SettingsError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.expected, 0), 0u) << error.what();
        }
    }
}

// Covers the two ways load can fail: a file that cannot be read, where the pointer is a bare
// slash, and a file that is read but holds a bad value, where it leads to the key. Both messages
// must carry the real path.
TEST(BuildSettings, LoadNamesTheFileItCouldNotUse) {
    test::TempFolder folder;
    const auto missing = folder / "missing.json";
    try {
        BuildSettings::load(missing);
        FAIL() << "accepted";
    } catch (const SettingsError& error) {
        EXPECT_NE(std::string(error.what()).find(missing.string() + ": /: cannot be read"), std::string::npos)
            << error.what();
    }

    const auto bad = folder / "settings.json";
    nlohmann::json json = shippedJson();
    // A null counts as present but of the wrong type, so the message asks for a number and does
    // not call the key missing.
    json["ads"]["displaySeconds"] = nullptr;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load opens it.
    std::ofstream(bad) << json.dump();
    try {
        BuildSettings::load(bad);
        FAIL() << "accepted";
    } catch (const SettingsError& error) {
        EXPECT_NE(std::string(error.what())
                      .find(bad.string() + ": /ads/displaySeconds: \"ads.displaySeconds\" must be a number"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace hp
