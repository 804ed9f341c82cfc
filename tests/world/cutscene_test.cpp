// The opening cutscenes: the HUD's title card hands over to the series, each cutscene lasts 9 s with its
// caption, fades and black-screen text, and after the last one the intro panel opens, the minimap overlay
// comes on, the cutscene props go and the fog is switched off.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/render/render_system.h"
#include "platform/ui/ui_tweens.h"
#include "world/cutscene_manager.h"
#include "world/gui_manager.h"
#include "world_fixture.h"

namespace hp::test {
namespace {

// Starts inactive, so that switching it on is a change watch() can record. The sound has
// playOnAwake false, so activation alone makes no noise and a counted "Audio/Reveal" must have
// been started on purpose.
json cutsceneObject(const std::string& name, bool withSound = false) {
    json o = {{"name", name}, {"active", false}};
    if (withSound)
        o["components"] = {{{"type", "AudioSource"}, {"clip", "Audio/Reveal"}, {"playOnAwake", false}}};
    return o;
}

// An inactive tween panel: it switches off when its closing tween ends, later than the moment it
// is told to close.
json captionObject(const std::string& name) {
    return tweenPanel(name, false);
}

// A plain text without a tween, so it vanishes the moment it is switched off.
json blackText(const std::string& name) {
    return {{"name", name},
            {"active", false},
            {"components", {{{"type", "RectTransform"}}, {{"type", "UiText"}, {"text", name}}}}};
}

// A level with `cutscenes` cutscene objects, `captions` captions and `texts` black-screen texts.
json cutsceneLevel(int cutscenes, int captions, int texts, bool withProps = true) {
    // These three lists hold the paths the cutscene manager plays from, in order. They may differ
    // in length, which is how a test leaves a cutscene without a caption or a text.
    json scenes = json::array(), caps = json::array(), blacks = json::array();
    json extra = json::array();
    for (int i = 0; i < cutscenes; ++i) {
        // Only Cut0 gets a sound, so "Audio/Reveal" is expected once however many cutscenes play.
        extra.push_back(cutsceneObject("Cut" + std::to_string(i), i == 0));
        scenes.push_back("Cut" + std::to_string(i));
    }
    json uiChildren = json::array();
    for (int i = 0; i < captions; ++i) {
        uiChildren.push_back(captionObject("Caption" + std::to_string(i)));
        // Captions and black-screen texts are children of the "Captions" canvas, so their paths
        // need its name in front; the cutscenes are root objects and do not.
        caps.push_back("Captions/Caption" + std::to_string(i));
    }
    for (int i = 0; i < texts; ++i) {
        uiChildren.push_back(blackText("Black" + std::to_string(i)));
        blacks.push_back("Captions/Black" + std::to_string(i));
    }
    extra.push_back({{"name", "Captions"}, {"components", {{{"type", "Canvas"}}}}, {"children", uiChildren}});
    if (withProps) extra.push_back({{"name", "CutScenes_Samaan"}});
    return levelScene({{"hasCutscene", true},
                       {"Intro_CutScenes", scenes},
                       {"cutscenes_Texts_Cam", caps},
                       {"cutscenes_Texts_Black", blacks}},
                      extra);
}

// Runs the level frame by frame and notes when objects switch on and off.
struct Timeline {
    // Times per path, in rising order. Indexing with a path that did not switch gives an empty
    // list, while a further .at(0) on that list throws and fails the test.
    std::map<std::string, std::vector<double>> on, off;
};

// Compares each path's state after a frame with its state after the frame before, so an object
// switched on and off again within one frame leaves no entry. With activeCutscenes given, it also
// stores for each frame how many of Cut0 up to cutsceneCount are active.
Timeline watch(WorldFixture& f, const std::vector<std::string>& paths, float seconds,
               std::vector<int>* activeCutscenes = nullptr, int cutsceneCount = 0) {
    Timeline t;
    std::map<std::string, bool> was;
    // Taken before the first frame, so an object that is already on does not count as switched on;
    // its first entry will be an "off".
    for (auto& p : paths) was[p] = f.active(p);
    // Adding 0.5 rounds to the nearest whole frame; a quotient such as 2399.9998 would otherwise
    // lose a frame in the cast.
    const int n = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < n; ++i) {
        f.run(1);
        for (auto& p : paths) {
            bool now = f.active(p);
            // The new state picks the list, and the time is the one after the frame in which the
            // change was seen.
            if (now != was[p]) (now ? t.on : t.off)[p].push_back(f.now());
            was[p] = now;
        }
        if (activeCutscenes) {
            int count = 0;
            for (int k = 0; k < cutsceneCount; ++k) count += f.active("Cut" + std::to_string(k)) ? 1 : 0;
            activeCutscenes->push_back(count);
        }
    }
    return t;
}

// The tolerance for event times: one frame for when a change is noticed, and half a frame more for
// rounding in the summed time.
constexpr double kFrame = 1.5 * kDt;

TEST(Cutscenes, ThreeCutscenesPlayNineSecondsApartAndTheIntroPanelOpensAfterTheLast) {
    WorldFixture f;
    f.load(cutsceneLevel(3, 3, 3));
    std::vector<int> activeCount;
    // The series starts at 5 s and takes 27 s, so it ends at 32 s. The other 8 s would reveal a
    // cutscene or panel that opens a second time.
    Timeline t = watch(f, {"Cut0", "Cut1", "Cut2", "MyUI/IntroPanel"}, 40, &activeCount, 3);
    ASSERT_EQ(t.on["Cut0"].size(), 1u);
    const double start = t.on["Cut0"][0];
    // The title card holds 2.5 s, closes for 2.5 s, then the series begins.
    EXPECT_NEAR(start, 5.0, kFrame);
    ASSERT_EQ(t.on["Cut1"].size(), 1u);
    ASSERT_EQ(t.on["Cut2"].size(), 1u);
    // Both gaps are measured from the first cutscene, so a small delay in each handover would add
    // up and show in the second one.
    EXPECT_NEAR(t.on["Cut1"][0] - start, 9, kFrame);
    EXPECT_NEAR(t.on["Cut2"][0] - start, 18, kFrame);
    for (int k = 0; k < 3; ++k) {
        const std::string name = "Cut" + std::to_string(k);
        ASSERT_EQ(t.off[name].size(), 1u) << name;
        // Lasting 9 s while the next one starts 9 s later means that one goes off as the next
        // comes on.
        EXPECT_NEAR(t.off[name][0] - t.on[name][0], 9, kFrame) << name;
    }
    ASSERT_EQ(t.on["MyUI/IntroPanel"].size(), 1u);
    // Three cutscenes of 9 s each.
    EXPECT_NEAR(t.on["MyUI/IntroPanel"][0] - start, 27, kFrame);
    // Never two cutscenes at once; none after the series.
    for (int c : activeCount) EXPECT_LE(c, 1);
    // The last frame lies well after the series, so the last cutscene must have been switched off
    // as well.
    EXPECT_EQ(activeCount.back(), 0);
    auto& manager = f.component<CutSceneManager_New>("GameManager");
    // The counters point to the next entry to play, so after three entries they stand at 3, one
    // past the last index.
    EXPECT_EQ(manager.currentCutScene, 3);
    EXPECT_EQ(manager.currentText, 3);
    EXPECT_EQ(manager.currentTextCam, 3);
}

TEST(Cutscenes, OneCutsceneOpensTheIntroPanelAfterNineSeconds) {
    WorldFixture f;
    f.load(cutsceneLevel(1, 1, 1));
    // 20 s covers the 5 s before the series and the 9 s of the single cutscene.
    Timeline t = watch(f, {"Cut0", "MyUI/IntroPanel"}, 20);
    ASSERT_EQ(t.on["Cut0"].size(), 1u);
    ASSERT_EQ(t.on["MyUI/IntroPanel"].size(), 1u);
    EXPECT_NEAR(t.on["MyUI/IntroPanel"][0] - t.on["Cut0"][0], 9, kFrame);
}

TEST(Cutscenes, EachCutsceneShowsItsCaptionThenItsBlackScreenTextBetweenFades) {
    WorldFixture f;
    f.load(cutsceneLevel(1, 1, 1));
    Timeline t = watch(f, {"Cut0", "Captions/Caption0", "Captions/Black0", "MyUI/FadePanel"}, 20);
    const double start = t.on["Cut0"].at(0);
    ASSERT_EQ(t.on["Captions/Caption0"].size(), 1u);
    // Measured from the start of the cutscene: the caption opens at 1 s and starts to close at 5
    // s, when the fade panel opens; the black-screen text shows from 7 s to 9 s, and the fade
    // panel is gone at 9.2 s.
    EXPECT_NEAR(t.on["Captions/Caption0"][0] - start, 1, kFrame);
    ASSERT_EQ(t.off["Captions/Caption0"].size(), 1u);  // the close tween takes 0.2 s
    EXPECT_NEAR(t.off["Captions/Caption0"][0] - start, 5.2, kFrame);
    ASSERT_EQ(t.on["Captions/Black0"].size(), 1u);
    EXPECT_NEAR(t.on["Captions/Black0"][0] - start, 7, kFrame);
    ASSERT_EQ(t.off["Captions/Black0"].size(), 1u);
    // No closing tween here, so the text ends at 9 s sharp, while the caption and the fade panel
    // end 0.2 s after they are told to close.
    EXPECT_NEAR(t.off["Captions/Black0"][0] - start, 9, kFrame);
    // The fade panel: closed by the HUD as the series starts, open over the black text, closed after.
    ASSERT_EQ(t.on["MyUI/FadePanel"].size(), 1u);
    EXPECT_NEAR(t.on["MyUI/FadePanel"][0] - start, 5, kFrame);
    // Two closings but one opening: the panel was already open when watch() began, so its first
    // entry is an "off", 0.2 s into the series.
    ASSERT_EQ(t.off["MyUI/FadePanel"].size(), 2u);
    EXPECT_NEAR(t.off["MyUI/FadePanel"][0] - start, 0.2, kFrame);
    EXPECT_NEAR(t.off["MyUI/FadePanel"][1] - start, 9.2, kFrame);
    // The first cutscene's sound played with its caption.
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 1);
}

TEST(Cutscenes, ACutsceneWithoutACaptionOrTextIsSkippedOverAndStillLastsNineSeconds) {
    WorldFixture f;
    // Two cutscenes but one caption and no black-screen text, so one list runs out before the
    // second cutscene and the other is empty from the start.
    f.load(cutsceneLevel(2, 1, 0));
    Timeline t = watch(f, {"Cut0", "Cut1", "Captions/Caption0", "MyUI/IntroPanel"}, 30);
    const double start = t.on["Cut0"].at(0);
    EXPECT_NEAR(t.on["Cut1"].at(0) - start, 9, kFrame);
    // The only caption shows once, over the first cutscene.
    EXPECT_EQ(t.on["Captions/Caption0"].size(), 1u);
    EXPECT_LT(t.on["Captions/Caption0"][0], t.on["Cut1"][0]);
    // Two cutscenes of 9 s: the missing captions and texts must not shorten the wait.
    EXPECT_NEAR(t.on["MyUI/IntroPanel"].at(0) - start, 18, kFrame);
    // A cutscene without a sound plays silently.
    EXPECT_EQ(f.soundCount("Audio/Reveal"), 1);
}

TEST(Cutscenes, TheEndOfTheSeriesTurnsOnTheMinimapOverlayDropsThePropsAndTheFog) {
    WorldFixture f;
    f.load(cutsceneLevel(1, 0, 0));
    auto& overlay = f.component<GUIManager>("MinimapCam");
    auto& render = f.game().render();
    // The single cutscene runs from 5 s to 14 s. 13 s is just before its end and the 2 s added
    // below reach 15 s, so the switch must happen between the two sets of checks.
    f.runSeconds(13);
    EXPECT_FALSE(overlay.enabled());
    EXPECT_TRUE(f.active("CutScenes_Samaan"));
    EXPECT_TRUE(render.sceneSettings().fog.enabled);
    f.runSeconds(2);
    EXPECT_TRUE(overlay.enabled());
    EXPECT_FALSE(f.active("CutScenes_Samaan"));
    EXPECT_FALSE(render.sceneSettings().fog.enabled);
    EXPECT_TRUE(f.active("MyUI/IntroPanel"));
}

TEST(Cutscenes, WithoutThePropsObjectTheSeriesStillEnds) {
    WorldFixture f;
    // The last argument leaves out the props object, so the end of the series finds nothing to
    // switch off and must still do the rest.
    f.load(cutsceneLevel(1, 0, 0, false));
    f.runSeconds(15);
    EXPECT_TRUE(f.active("MyUI/IntroPanel"));
    EXPECT_TRUE(f.component<GUIManager>("MinimapCam").enabled());
}

TEST(Cutscenes, TheTitleSoundStartsAsTheCardClosesAndTheHudLeavesTheIntroPanelToTheSeries) {
    WorldFixture f;
    f.load(cutsceneLevel(1, 0, 0));
    // 6 s goes past the start of the series at 5 s but stays far short of its end at 14 s, so an
    // intro panel opening in this time could not come from the series ending.
    Timeline t = watch(f, {"MyUI/LevelTitle", "MyUI/IntroPanel"}, 6);
    EXPECT_NEAR(t.on["MyUI/LevelTitle"].at(0), 0, kFrame);
    EXPECT_NEAR(t.off["MyUI/LevelTitle"].at(0), 2.7, kFrame);  // closed with its 0.2 s tween
    EXPECT_EQ(f.soundCount("Audio/LevelTitle"), 1);
    EXPECT_TRUE(t.on["MyUI/IntroPanel"].empty());
}

TEST(Cutscenes, ALevelWithoutCutscenesNeverStartsThem) {
    WorldFixture f;
    json scene = cutsceneLevel(1, 0, 0);
    // Depends on levelScene() putting these fields on the second component of the first object. If
    // that order changes, the indexes must follow, or the flag stays true and the series plays.
    scene["objects"][0]["components"][1]["hasCutscene"] = false;
    f.load(scene);
    // Long enough for a series to have started at 5 s and ended at 14 s, had the flag been
    // ignored.
    Timeline t = watch(f, {"Cut0", "MyUI/IntroPanel"}, 15);
    EXPECT_TRUE(t.on["Cut0"].empty());
    EXPECT_NEAR(t.on["MyUI/IntroPanel"].at(0), 5, kFrame);  // the HUD's own branch opens it
    EXPECT_FALSE(f.component<GUIManager>("MinimapCam").enabled());
}

TEST(Cutscenes, StartingAgainContinuesFromTheCounters) {
    WorldFixture f;
    f.load(cutsceneLevel(2, 2, 0));
    // Two cutscenes end at 5 + 18 = 23 s, so the series is over and the counter stands at 2.
    f.runSeconds(25);
    auto& manager = f.component<CutSceneManager_New>("GameManager");
    ASSERT_EQ(manager.currentCutScene, 2);
    // The argument selects the cutscene by index, and the call switches it on itself: Cut1 is
    // checked before another frame runs.
    manager.StartCutScenes(1);
    EXPECT_TRUE(f.active("Cut1"));
    Timeline t = watch(f, {"Captions/Caption0", "Captions/Caption1", "MyUI/IntroPanel"}, 10);
    // The captions' counter is past both captions: none shows; the series ends again after one cutscene.
    EXPECT_TRUE(t.on["Captions/Caption0"].empty());
    EXPECT_TRUE(t.on["Captions/Caption1"].empty());
    // Goes on from 2 to 3; the counter is not set back to match the argument.
    EXPECT_EQ(manager.currentCutScene, 3);
    EXPECT_FALSE(f.active("Cut1"));
}

TEST(MinimapOverlay, DrawsThePictureIntoTheTopRightCornerWhileEnabled) {
    // On a 1000 by 500 screen the picture spans x 800 to 980, leaving 20 free at the right edge,
    // and y 25 to 165.
    const UiRect r = GUIManager::overlayRect(1000, 500);
    EXPECT_FLOAT_EQ(r.x, 800);
    EXPECT_FLOAT_EQ(r.y, 25);
    EXPECT_FLOAT_EQ(r.width, 180);
    EXPECT_FLOAT_EQ(r.height, 140);

    WorldFixture f;
    f.load(levelScene({{"hasCutscene", false}}));
    auto& render = f.game().render();
    // Counts image commands whose rectangle equals the overlay's exactly. The rectangle is worked
    // out from the renderer's own screen size, so the test holds at other sizes.
    auto countOverlayDraws = [&] {
        int n = 0;
        const UiRect want = GUIManager::overlayRect(render.screenWidth(), render.screenHeight());
        for (auto& cmd : render.immediate().commands())
            n += cmd.kind == UiCommand::Kind::Image && cmd.rect == want ? 1 : 0;
        return n;
    };
    f.run(2);
    EXPECT_EQ(countOverlayDraws(), 0);
    f.component<GUIManager>("MinimapCam").setEnabled(true);
    // Two frames run with the overlay on but one draw is expected, so draws of earlier frames must
    // not pile up in the command list.
    f.run(2);
    EXPECT_EQ(countOverlayDraws(), 1);
}

}  // namespace
}  // namespace hp::test
