/*
 * Loads a JSON level into the engine and reads back what a test can observe: label texts, started
 * sounds, active stars and logged analytics events. load() builds the first scene directly, then
 * installs a scene source that builds later scenes by name from its own copy of the same text. The
 * text and star readers look objects up by fixed paths, so they depend on the layout made by
 * levelSceneJson().
 */
#include "level_fixture.h"

#include "platform/ui/ui_text.h"

namespace hp::test {

namespace {
const char* const kMenuStandIn = R"({"objects": [{"name": "MenuStandIn"}]})";
}  // namespace

void LevelFixture::load(const nlohmann::json& scene, const std::string& sceneName) {
    services().analytics().startDefaultInstance();
    const std::string text = scene.dump();
    loadSceneText(text, sceneName);
    // Levels load the fixture again; the menu is a bare stand-in, so these tests only see where the level
    // leads, not what the menu does when it opens.
    engine().setSceneSource(
        [this, text](Engine& e, const std::string& name, std::vector<std::string>& faults) {
            const bool level = name.rfind("Level", 0) == 0;
            auto built = game().loader().loadFromText(e, name + ".json", level ? text : kMenuStandIn, faults);
            if (built) built->name = name;
            return built;
        });
}

std::string LevelFixture::timerText() {
    return object("MyUI/Timer/Text").getComponent<UiText>()->text;
}

std::string LevelFixture::failedMessage() {
    return object("MyUI/LevelFailedPanel/Message").getComponent<UiText>()->text;
}

int LevelFixture::soundCount(const std::string& clip) {
    int n = 0;
    for (auto& s : game().audio().startedSounds()) n += s.clip == clip ? 1 : 0;
    return n;
}

int LevelFixture::shownStars() {
    int n = 0;
    GameObject& stars = object("MyUI/LevelCompletePanel/FilledStars");
    for (int i = 0; i < stars.childCount(); ++i) n += stars.child(i)->activeSelf() ? 1 : 0;
    return n;
}

int LevelFixture::analyticsCount(const std::string& action) {
    int n = 0;
    for (auto& e : services().local().analytics().events())
        n += e.name == "LevelProgression" && e.parameter == action ? 1 : 0;
    return n;
}

}  // namespace hp::test
