/*
 * Builds a private assets folder with tuned ad and analytics settings, starts the game on it, and
 * turns the logs of the facade and the ad service into plain strings that tests can compare. The
 * folder must be complete before the game starts, which the member order of the game wrapper
 * ensures. Log readers return fresh copies, so a test can keep one while the game adds more calls.
 * The JSON helpers at the end supply the root objects for the fixture scenes.
 */
#include "services_fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace hp::test {

using nlohmann::json;

ServiceAssets::ServiceAssets(const AdTuning& t) {
    std::filesystem::create_directories(path() / "scenes");
    std::filesystem::copy_file(shippedAssets() / "scenes" / "build.json", path() / "scenes" / "build.json");
    // Starts from the shipped settings and overrides only the tuned keys, so everything else keeps
    // the game's values.
    json settings = json::parse(std::ifstream(shippedAssets() / "settings.json"));
    settings["ads"]["loadDelaySeconds"] = t.loadDelaySeconds;
    settings["ads"]["fillRate"] = t.fillRate;
    settings["ads"]["rewardedVideoSeconds"] = t.rewardedVideoSeconds;
    settings["ads"]["displaySeconds"] = t.displaySeconds;
    settings["analytics"]["dependencyCheckSeconds"] = t.dependencyCheckSeconds;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the game opens it.
    std::ofstream(path() / "settings.json") << settings.dump(2);
}

// Members are built in declaration order: `assets_` stands before `fx_` in the class, so the
// folder is written before the game gets its path. Swapping them would pass a path from an unbuilt
// object.
ServicesGame::ServicesGame(const AdTuning& tuning, std::uint64_t seed)
    : assets_(tuning), fx_(seed, assets_.path()) {}

AdsManager& ServicesGame::facade() {
    AdsManager* live = AdsManager::Instance(engine());
    // Throws instead of returning null, so the running test fails here and callers can use the
    // reference without a check.
    if (!live) throw std::runtime_error("no live ads facade");
    return *live;
}

void ServicesGame::load(const json& objects, const std::string& asScene) {
    fx_.loadSceneText(json{{"objects", objects}}.dump(), asScene);
}

std::vector<std::string> ServicesGame::adCalls() {
    std::vector<std::string> out;
    for (const AdCall& c : services().adCalls())
        out.push_back(c.placement.empty() ? c.call : c.call + " " + c.placement);
    return out;
}

std::vector<std::string> ServicesGame::serviceCalls(const std::string& name) {
    std::vector<std::string> out;
    for (const AdServiceCall& c : ads().calls())
        if (c.name == name) out.push_back(c.placement + " " + c.outcome);
    return out;
}

std::vector<std::string> ServicesGame::serviceCallsFrom(size_t from) {
    std::vector<std::string> out;
    const auto& all = ads().calls();
    // An index at or past the end gives an empty list. The space is added even for an empty
    // placement, so such an entry reads "name " with a trailing blank.
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].name + " " + all[i].placement);
    return out;
}

json facadeObject(const std::string& name) {
    // The brace depth matters: the inner pair makes an object and the extra braces around it make
    // a one-element array, which is the form a component list has.
    return {{"name", name}, {"components", {{{"type", "AdsManager"}}}}};
}

json consentObject(bool dialogActive) {
    return {{"name", "Consent"},
            {"components", {{{"type", "ConsentScript"}, {"dialog", "Consent/Dialog"}}}},
            {"children", {{{"name", "Dialog"}, {"active", dialogActive}}}}};
}

}  // namespace hp::test
