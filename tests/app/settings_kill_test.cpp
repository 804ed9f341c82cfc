// Every setting survives the process being killed: the real game changes each one on the settings
// screen (clicks, and key presses for the rebinding), is killed with SIGKILL while it runs on, and a new
// run reads every setting as it was set.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/player_settings.h"
#include "platform/store/prefs_store.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

json settingsScript() {
    const std::string screen = "MenuUI/Mainmenu/SettingsScreen/Card/";
    const std::string general = screen + "General/";
    json script = json::array({
        {{"at", 0.5}, {"click", "MenuUI/ConsentLayer/ConsentDialog/Card/Yes"}},
        {{"at", 10.0}, {"click", "MenuUI/Mainmenu/MMPanel/SettingsButton"}},
        {{"at", 10.6}, {"click", "MenuUI/Mainmenu/SettingsPanel/Card/AllSettings"}},
    });
    double at = 11.0;
    auto click = [&](const std::string& path) { script.push_back({{"at", at += 0.1}, {"click", path}}); };
    auto press = [&](const std::string& key) { script.push_back({{"at", at += 0.1}, {"press", key}}); };
    for (const char* step :
         {"MasterVolume/Less", "MasterVolume/Less", "MusicVolume/Less", "EffectsVolume/Less", "Graphics/More",
          "FullScreen/More", "Captions/More", "SightPattern/More", "MouseSensitivity/More",
          "MouseSensitivity/More", "MouseInvertY/More", "PadSensitivity/Less", "PadInvertY/More",
          "PadDeadZone/More", "FrameStats/More"})
        click(general + step);
    click(screen + "ControlsTab");
    click(screen + "Controls/Fire1/Key");
    press("G");
    click(screen + "Controls/Jump/Pad");
    press("Pad Y");
    return script;
}

TEST(SettingsAfterAKill, EverySettingIsAsSet) {
    TempDir dir;
    const auto data = dir.path() / "data";
    const auto script = writeFile(dir.path(), "settings.json", settingsScript().dump());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string s = script.string(), d = data.string();
        ::execl(HP_HALLPASS_BINARY, HP_HALLPASS_BINARY, "--headless", "--scene", "Menu", "--seconds",
                "100000", "--script", s.c_str(), "--data-dir", d.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Wait until the last change is on disk, then kill the game as it runs on.
    bool done = false;
    for (int i = 0; i < 600 && !done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (!std::filesystem::exists(data / PrefsStore::kFileName)) continue;
        auto peek = PrefsStore::open(data);
        done = peek->getInt("Bind.Jump.Pad", 0) == *bindableKeyCode("Pad Y");
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(done) << "the settings were never changed";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // A new run from the same data folder.
    int code = -1;
    json report =
        runHallpass({"--headless", "--scene", "Menu", "--frames", "5", "--data-dir", data.string()}, &code);
    ASSERT_EQ(code, 0);
    const json& prefs = report["prefs"];
    const std::pair<const char*, int> expected[] = {
        {settings_keys::kMasterVolume, 80},
        {settings_keys::kMusicVolume, 70},
        {settings_keys::kEffectsVolume, 90},
        {settings_keys::kGraphics, 0},
        {settings_keys::kFullScreen, 1},
        {settings_keys::kCaptions, 1},
        {settings_keys::kSightPattern, 1},
        {settings_keys::kMouseSensitivity, 7},
        {settings_keys::kMouseInvertY, 1},
        {settings_keys::kPadSensitivity, 4},
        {settings_keys::kPadInvertY, 1},
        {settings_keys::kPadDeadZone, 20},
        {settings_keys::kFrameStats, 1},
        {"Bind.Fire1.Key", *bindableKeyCode("G")},
        {"Bind.Jump.Pad", *bindableKeyCode("Pad Y")},
    };
    for (auto& [key, value] : expected) EXPECT_EQ(prefs.value(key, -1), value) << key;
    auto store = PrefsStore::open(data);
    const PlayerSettings s = PlayerSettings::read(*store);
    EXPECT_EQ(s.binding("Fire1")->key, "G");
    EXPECT_EQ(s.binding("Jump")->pad, "Pad Y");
    EXPECT_EQ(s.binding("Jump")->key, "Space");  // the other half of the binding as it was
}

}  // namespace
}  // namespace hp::test
