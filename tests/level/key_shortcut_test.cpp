// Escape pauses the level through the pause button and resumes it through the pause panel's button.
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "support/game_fixture.h"

namespace {
using namespace hp;

TEST(KeyShortcut, EscapeClicksTheFirstButtonThatCanBeClickedNow) {
    test::GameFixture f;
    f.loadSceneText(R"({"objects": [
      {"name": "Clicks", "components": [{"type": "AudioSource"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"},
        {"type": "KeyShortcut", "key": "Escape", "buttons": ["Canvas/Resume", "Canvas/Pause"]}],
       "children": [
        {"name": "Pause", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]}, {"type": "UiImage"},
          {"type": "UiButton", "onClick": [{"target": "Canvas/Resume", "op": "SetActive", "arg": true},
                                           {"target": "Clicks", "op": "PlayOneShot", "arg": "Audio/Tap"}]}]},
        {"name": "Resume", "active": false, "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
          {"type": "UiImage"},
          {"type": "UiButton", "onClick": [{"target": "Canvas/Resume", "op": "SetActive", "arg": false},
                                           {"target": "Clicks", "op": "PlayOneShot", "arg": "Audio/Hide"}]}]}]}]})");
    f.frames(2);
    auto& input = f.engine().input();
    GameObject& resume = f.object("Canvas/Resume");
    input.tapButton("Escape");
    f.frames(1);
    EXPECT_TRUE(resume.activeSelf());  // the pause button took it; the hidden resume button could not
    input.tapButton("Escape");
    f.frames(3);
    EXPECT_FALSE(resume.activeSelf());  // now the resume button takes it, and only it
    int taps = 0, hides = 0;
    for (auto& s : f.game().audio().startedSounds()) {
        taps += s.clip == "Audio/Tap";
        hides += s.clip == "Audio/Hide";
    }
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(hides, 1);
}

}  // namespace
