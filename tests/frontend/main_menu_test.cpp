// The main menu and the level select: open levels and stars, graphics quality, the rating prompt, the
// fades between the panels, starting a level, the video offer, the exit confirmation and the outside pages.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "platform/ui/rect_transform.h"

namespace hp::test {
namespace {

using nlohmann::json;

using MainMenu = MenuTest;

TEST_F(MainMenu, FirstLaunchOffersLevelOneOnlyWithNoStarsAndHighQuality) {
    loadMenu();
    fx.frames(1);
    EXPECT_EQ(menu().LevelsUnlocked, 1);
    EXPECT_EQ(menu().graphicsQuality, 1);
    EXPECT_EQ(menu().numberOfTimes, 0);
    // The fallback -1 comes back only when nothing is stored, which tells a missing NUMBER from a
    // stored 0.
    EXPECT_EQ(prefs().getInt("NUMBER", -1), -1);  // read as 0, never written
    for (int n = 1; n <= 10; ++n) {
        const std::string level = "LSPanel/Level" + std::to_string(n);
        EXPECT_EQ(button(level).interactable, n == 1) << level;
        for (int s = 1; s <= 3; ++s)
            EXPECT_FALSE(at(level + "/FilledStars/Star" + std::to_string(s)).activeSelf());
    }
    // The button of the quality in use is the one that cannot be pressed, and 1 stands for high.
    EXPECT_FALSE(button("HighQ").interactable);
    EXPECT_TRUE(button("LowQ").interactable);
    // Unlike NUMBER, the default quality is written to the store when the menu starts.
    EXPECT_EQ(prefs().getInt("Graphics", -1), 1);
    EXPECT_EQ(fx.engine().time().timeScale, 1.0f);
    EXPECT_EQ(adCalls().front(), "SHOW_BANNER MainMenu");
}

TEST_F(MainMenu, EachOpenLevelShowsItsBestStars) {
    // Four levels are open but only three of them have stars stored, so level 4 must be open with
    // none filled.
    prefs().setInt("LevelsUnlocked", 4);
    prefs().setInt("Level1Stars", 3);
    prefs().setInt("Level2Stars", 2);
    prefs().setInt("Level3Stars", 1);
    prefs().setInt("Level5Stars", 3);  // past the unlocked count: left as the scene has it
    loadMenu();
    fx.frames(1);
    struct Case {
        int level;
        bool interactable;
        std::array<bool, 3> stars;
    };
    for (const Case& c : {Case{1, true, {true, true, true}}, Case{2, true, {true, true, false}},
                          Case{3, true, {true, false, false}}, Case{4, true, {false, false, false}},
                          Case{5, false, {false, false, false}}, Case{10, false, {false, false, false}}}) {
        const std::string level = "LSPanel/Level" + std::to_string(c.level);
        EXPECT_EQ(button(level).interactable, c.interactable) << level;
        // The scene numbers stars from 1 and the case from 0: stored stars of 2 fill Star1 and
        // Star2, which are c.stars[0] and c.stars[1].
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(at(level + "/FilledStars/Star" + std::to_string(s + 1)).activeSelf(), c.stars[s])
                << level << " star " << s;
    }
}

TEST_F(MainMenu, GraphicsQualityFromTheStoreSelectsItsButton) {
    struct Case {
        int stored;
        bool lowInteractable;
        bool highInteractable;
    };
    // The scene has both buttons interactable; 2 leaves them so.
    for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, true}}) {
        // The menu is loaded several times in one test, so the launch flags are put back first to
        // keep one case from affecting the next.
        resetLaunchFlags();
        prefs().setInt("Graphics", c.stored);
        loadMenu();
        fx.frames(1);
        EXPECT_EQ(menu().graphicsQuality, c.stored);
        EXPECT_EQ(button("LowQ").interactable, c.lowInteractable) << "Graphics " << c.stored;
        EXPECT_EQ(button("HighQ").interactable, c.highInteractable) << "Graphics " << c.stored;
        // Loading neither clamps nor replaces the value: even 2, which disables neither button,
        // stays as stored.
        EXPECT_EQ(prefs().getInt("Graphics", -1), c.stored);
    }
}

TEST_F(MainMenu, QualityButtonsStoreTheChoiceAndDisableThemselves) {
    loadMenu();
    fx.frames(1);
    // High quality is the starting state, so both this call and the one to HighQ() make a real
    // change.
    menu().LowQ();
    EXPECT_EQ(prefs().getInt("Graphics", -1), 0);
    EXPECT_FALSE(button("LowQ").interactable);
    EXPECT_TRUE(button("HighQ").interactable);
    menu().HighQ();
    EXPECT_EQ(prefs().getInt("Graphics", -1), 1);
    EXPECT_TRUE(button("LowQ").interactable);
    EXPECT_FALSE(button("HighQ").interactable);
}

TEST_F(MainMenu, MainMenuToLevelSelectFadesThroughTheLoadingPanel) {
    loadMenu();
    fx.seconds(0.5f);
    ASSERT_TRUE(at("MMPanel/Item1").activeSelf());  // the items came in after their delays
    ASSERT_TRUE(at("MMPanel/Item2").activeSelf());
    menu().PlayButton();
    EXPECT_EQ(soundsOf("Audio/ButtonClick"), 1);
    EXPECT_TRUE(shown("Fade"));
    // The fade takes about 1 s and the loading panel about 4 s more. Checking shortly before and
    // after each change, at 0.9 and 1.1 s and at 4.9 and 5.1 s, holds the timing without depending
    // on an exact frame.
    fx.seconds(0.9f);
    EXPECT_TRUE(shown("MMPanel"));
    // The ad belongs to the change of panels and not to the button press.
    EXPECT_FALSE(adCalled("SHOW_INTERTITIAL SelectionScene"));
    fx.seconds(0.2f);  // 1.1 s: the main menu gives way to the loading panel
    EXPECT_FALSE(shown("MMPanel"));
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FALSE(shown("LSPanel"));
    EXPECT_TRUE(adCalled("SHOW_INTERTITIAL SelectionScene"));
    EXPECT_FALSE(at("MMPanel/Item1").activeSelf());  // the items went out
    fx.seconds(3.8f);                                // 4.9 s
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FALSE(shown("LSPanel"));
    fx.seconds(0.2f);  // 5.1 s
    EXPECT_TRUE(shown("LSPanel"));
    EXPECT_FALSE(shown("Loading"));
    EXPECT_FALSE(shown("MMPanel"));
    fx.seconds(0.7f);
    EXPECT_TRUE(at("LSPanel/Back").activeSelf());  // the level-select item came in
    EXPECT_FALSE(shown("Fade"));                   // toggled an even number of times: clear again
    auto* promo = at("Promo").getComponent<RectTransform>();
    EXPECT_FLOAT_EQ(promo->anchoredPosition.y, 0.0f);  // slid in
    EXPECT_FALSE(shown("RateUs"));
}

TEST_F(MainMenu, LevelSelectBackToMainMenu) {
    loadMenu();
    fx.seconds(0.5f);
    menu().PlayButton();
    // Long enough for the level select, shown by 5.1 s, to have its item in and its fade cleared
    // before the way back starts.
    fx.seconds(6.0f);
    menu().BackToMM();
    // One click from PlayButton() and one from BackToMM().
    EXPECT_EQ(soundsOf("Audio/ButtonClick"), 2);
    fx.seconds(0.9f);
    EXPECT_TRUE(shown("LSPanel"));
    // The way back has a single change at about 1 s: the main menu is up by 1.1 s, where going
    // forward took 5 s.
    fx.seconds(0.2f);
    EXPECT_FALSE(shown("LSPanel"));
    EXPECT_TRUE(shown("MMPanel"));
    fx.seconds(0.7f);
    EXPECT_TRUE(at("MMPanel/Item1").activeSelf());
    EXPECT_TRUE(at("MMPanel/Item2").activeSelf());
    EXPECT_FALSE(at("LSPanel/Back").activeSelf());
    EXPECT_FALSE(shown("Fade"));
    EXPECT_FLOAT_EQ(at("Promo").getComponent<RectTransform>()->anchoredPosition.y, -100.0f);  // slid back
}

TEST_F(MainMenu, RatingPromptWhenGoingToTheLevelSelect) {
    struct Case {
        int number;
        int rated;
        bool prompt;
        int numberAfter;
    };
    // The cases set the rule: a count of 2 or more goes back to 0, with a prompt only if the
    // player has not rated yet; a count of 1 stays and opens nothing. So {2, 1} resets the count
    // silently.
    for (const Case& c : {Case{2, 0, true, 0}, Case{5, 0, true, 0}, Case{2, 1, false, 0},
                          Case{1, 0, false, 1}, Case{0, 0, false, 0}}) {
        resetLaunchFlags();
        prefs().setInt("NUMBER", c.number);
        prefs().setInt("RATED", c.rated);
        loadMenu();
        fx.frames(1);
        menu().PlayButton();
        // Both the prompt and the stored count are settled by the time the main menu gives way, so
        // there is no need to wait for the level select.
        fx.seconds(1.1f);
        EXPECT_EQ(shown("RateUs"), c.prompt) << "NUMBER " << c.number << " RATED " << c.rated;
        EXPECT_EQ(prefs().getInt("NUMBER", -1), c.numberAfter)
            << "NUMBER " << c.number << " RATED " << c.rated;
        EXPECT_EQ(menu().numberOfTimes, c.numberAfter);
    }
}

TEST_F(MainMenu, TwoLevelStartsThenPlayOpensTheRatingPrompt) {
    for (int start = 1; start <= 2; ++start) {
        loadMenu();
        fx.frames(1);
        menu().LoadLevel(1);
        // Also well short of the 11 s after which the level would load, so the next loadMenu()
        // comes while the menu scene is still active.
        fx.seconds(1.1f);  // the count goes up in the loading step
        EXPECT_EQ(prefs().getInt("NUMBER", -1), start);
        // (back in the menu before the level loads)
    }
    loadMenu();
    fx.frames(1);
    // Read back from the store by the newly loaded menu, which is how the count lasts from one
    // menu to the next.
    EXPECT_EQ(menu().numberOfTimes, 2);
    menu().PlayButton();
    fx.seconds(1.1f);
    EXPECT_TRUE(shown("RateUs"));
    EXPECT_EQ(prefs().getInt("NUMBER", -1), 0);

    menu().Rate();
    // With RATED stored, a later count of 2 opens no prompt, as the case {2, 1} above shows.
    EXPECT_EQ(prefs().getInt("RATED", -1), 1);
}

TEST_F(MainMenu, LoadLevelFourStoresLogsAndLoadsElevenSecondsLater) {
    loadMenu();
    fx.seconds(0.5f);  // the facade's analytics check has brought the service up
    // Taken just before the press, so that the last check can measure the whole wait from it.
    const double pressedAt = fx.engine().time().time;
    menu().LoadLevel(4);
    EXPECT_EQ(prefs().getInt("currentLvl", -1), 4);
    // The level number, the ad and the analytics event come with the press itself; hiding the
    // banner and raising NUMBER wait for the loading step about 1 s later.
    EXPECT_EQ(adCalls().back(), "SHOW_INTERTITIAL Gameplay");
    const auto& events = services().local().analytics().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "LevelProgression");
    EXPECT_EQ(events[0].parameter, "Started");
    EXPECT_EQ(events[0].textValue, "Level4");

    fx.seconds(1.1f);
    EXPECT_TRUE(shown("Loading"));
    EXPECT_FALSE(shown("LSPanel"));
    EXPECT_FALSE(shown("MMPanel"));
    EXPECT_EQ(adCalls().back(), "HIDE_BANNER");
    EXPECT_EQ(prefs().getInt("NUMBER", -1), 1);
    // Brings the time since the press to 10.95 s, with the menu still active; the 0.1 s after it
    // passes the 11 s mark.
    fx.seconds(10.95f - 1.1f);
    EXPECT_EQ(fx.engine().activeSceneName(), "Menu");
    fx.seconds(0.1f);
    EXPECT_EQ(fx.engine().activeSceneName(), "Level4");
    EXPECT_EQ(fx.engine().activeSceneIndex(), 4);
    EXPECT_NEAR(fx.engine().time().time - pressedAt, 11.0, 0.1);
}

TEST_F(MainMenu, ASecondTapWhileALevelLoadsIsIgnored) {
    loadMenu();
    fx.seconds(0.5f);
    // The menu makes ad calls of its own as it starts, so only those after this point are counted.
    const size_t adsBefore = services().adCalls().size();
    menu().LoadLevel(4);
    fx.seconds(0.5f);
    menu().LoadLevel(4);  // the same button again, mid-fade
    fx.seconds(2.0f);
    menu().LoadLevel(6);  // another one, under the loading panel
    EXPECT_EQ(prefs().getInt("currentLvl", -1), 4);
    EXPECT_EQ(services().local().analytics().events().size(), 1u);
    size_t interstitials = 0;
    for (size_t i = adsBefore; i < services().adCalls().size(); ++i)
        interstitials += services().adCalls()[i].call == "SHOW_INTERTITIAL";
    EXPECT_EQ(interstitials, 1u);
    // The loading step ran once: a second accepted tap would have raised the count to 2.
    EXPECT_EQ(prefs().getInt("NUMBER", -1), 1);
    // 11.5 s after the first tap, past its 11 s. Had the third tap, at 2.5 s, started the wait
    // again, the level would load only at 13.5 s.
    fx.seconds(9.0f);
    EXPECT_EQ(fx.engine().activeSceneName(), "Level4");
    int ignored = 0;
    for (const std::string& line : fx.engine().log().lines())
        ignored += line.find("while a level loads; ignored") != std::string::npos;
    // One line for each of the two later taps, whether it names the same level or another.
    EXPECT_EQ(ignored, 2);
}

TEST_F(MainMenu, ALevelNumberOutsideOneToTenIsRefusedAndTheMenuStays) {
    // The nearest numbers on either side of the valid range, and a negative one.
    for (int level : {0, 11, -3}) {
        loadMenu();
        fx.seconds(0.5f);
        const size_t adsBefore = services().adCalls().size();
        menu().LoadLevel(level);
        // Outlasts the 11 s a valid level takes to load, so a load that was merely late would show
        // up too.
        fx.seconds(12.0f);
        EXPECT_EQ(fx.engine().activeSceneName(), "Menu") << level;
        // The fallback shows that nothing was stored: the refusal comes before the store, the
        // analytics event and the ad.
        EXPECT_EQ(prefs().getInt("currentLvl", -1), -1) << level;
        EXPECT_TRUE(services().local().analytics().events().empty()) << level;
        EXPECT_EQ(services().adCalls().size(), adsBefore) << level;
        EXPECT_FALSE(shown("Loading")) << level;
        bool logged = false;
        for (const std::string& line : fx.engine().log().lines())
            logged = logged || line.find("there is no level " + std::to_string(level)) != std::string::npos;
        EXPECT_TRUE(logged) << level;
    }
}

TEST_F(MainMenu, OfferTextNamesTheBonusOfTheOfferedLevel) {
    const std::string coffee = "Watch video to get coffee! (Walk speed increase)";
    const std::string both = "Watch video to get a coffee and an energy drink! (Walk and run speed increase)";
    struct Case {
        int level;
        std::string text;
    };
    // Levels 3 and 9 share a text, as do 7 and 10; levels 1 and 2 have no bonus of their own and
    // show the default, and so does 11, which is no level at all.
    for (const Case& c :
         {Case{3, coffee}, Case{9, coffee},
          Case{4, "Watch video to unlock a larger minimap! (Helps keep you away from enemies)"},
          Case{5, "Watch video to get an energy drink! (Run speed increase)"},
          Case{6, "Watch video to unlock throwing ability!"}, Case{7, both}, Case{10, both},
          Case{8, "Watch video to unlock eggs!"}, Case{2, "Default offer"}, Case{1, "Default offer"},
          Case{11, "Default offer"}}) {
        resetLaunchFlags();
        // The level is set through the menu's field and not by LoadLevel(), which would start
        // loading and refuses 11.
        loadMenu(MenuOptions{.menuFields = {{"levelSelected", c.level}}});
        fx.frames(1);
        menu().ShowRewardedPopup();
        EXPECT_TRUE(at("Reward").activeSelf()) << c.level;
        EXPECT_EQ(at("Reward/Box/Text").getComponent<UiText>()->text, c.text) << "levelSelected " << c.level;
    }
}

TEST_F(MainMenu, AcceptingTheOfferLoadsTheOfferedLevelAndRecordsNothing) {
    // Differs from the offered level 5, so a write by the offer could not go unnoticed.
    prefs().setInt("currentLvl", 2);
    loadMenu(MenuOptions{.menuFields = {{"levelSelected", 5}}});
    fx.seconds(0.5f);
    const size_t adsBefore = services().adCalls().size();
    menu().WatchVideoPressed();
    fx.seconds(0.9f);
    EXPECT_FALSE(shown("RewardFail"));
    fx.seconds(0.2f);
    EXPECT_TRUE(shown("RewardFail"));  // toggled as the loading begins
    // 12.1 s after the press, past the 11 s a level takes to load.
    fx.seconds(11.0f);
    EXPECT_EQ(fx.engine().activeSceneName(), "Level5");
    // Unlike LoadLevel(), the offer leaves the stored level alone, logs no event and shows no
    // interstitial.
    EXPECT_EQ(prefs().getInt("currentLvl", -1), 2);
    EXPECT_TRUE(services().local().analytics().events().empty());
    for (size_t i = adsBefore; i < services().adCalls().size(); ++i)
        EXPECT_NE(services().adCalls()[i].call, "SHOW_INTERTITIAL");
}

TEST_F(MainMenu, ExitConfirmation) {
    loadMenu();
    fx.frames(1);
    // Calls the operation by name with the sender as its argument, which also allows a call with
    // no argument at all.
    const Registry& reg = fx.engine().registry();
    auto& quit = services().app().control();
    struct Case {
        Arg sender;
        bool popupBefore;
        bool popupAfter;
        bool quits;
    };
    // The words are matched with their case: "Yes" quits but "yes" does nothing. Quitting comes
    // last because the cases share one app control, where an earlier request could still be seen
    // by those after it.
    for (const Case& c :
         {Case{std::string("popup"), false, true, false}, Case{std::string("No"), true, false, false},
          Case{std::string("other"), true, true, false}, Case{std::string(""), false, false, false},
          Case{std::string("yes"), true, true, false}, Case{Arg{}, true, true, false},
          Case{std::string("Yes"), true, true, true}}) {
        // Set by hand for each case, so that none depends on how the one before left the popup.
        at("ExitPopup").setActive(c.popupBefore);
        reg.call(menu(), "AppExitClicked", c.sender);
        EXPECT_EQ(at("ExitPopup").activeSelf(), c.popupAfter);
        EXPECT_EQ(quit.quitRequested(), c.quits);
    }
}

TEST_F(MainMenu, OutsidePagesComeFromTheBuildSettings) {
    loadMenu();
    fx.frames(1);
    const PageSettings& pages = services().settings().pages;
    menu().Rate();
    menu().More();
    menu().PrivacyPolicy();
    const auto& requests = services().app().webPages().requests();
    ASSERT_EQ(requests.size(), 3u);
    // Compared with the settings and not with addresses written out here, so the test holds for
    // whatever pages a build is given.
    EXPECT_EQ(requests[0].url, pages.gameStorePage);
    EXPECT_EQ(requests[1].url, pages.makerStoreListing);
    EXPECT_EQ(requests[2].url, pages.privacyPolicy);
    // Opening the rating page already counts as having rated.
    EXPECT_EQ(prefs().getInt("RATED", -1), 1);
    fx.frames(1);
    EXPECT_EQ(soundsOf("Audio/ButtonClick"), 3);
}

TEST_F(MainMenu, SettingsPanelToggles) {
    loadMenu();
    fx.frames(1);
    menu().Settings();
    EXPECT_TRUE(at("Settings").activeSelf());
    menu().Settings();
    // Opening shows at once, while closing is given 0.3 s before it is checked.
    fx.seconds(0.3f);
    EXPECT_FALSE(at("Settings").activeSelf());
}

}  // namespace
}  // namespace hp::test
