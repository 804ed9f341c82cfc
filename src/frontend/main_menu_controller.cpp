/*
 * Runs the menu scene as timed coroutines: a button operation starts a named sequence, which
 * fades, swaps panels and schedules the item animations. The fade and the items are toggled rather
 * than set, so each sequence has to leave them in the state the next one starts from. LoadLevel
 * and the video offer end in the same LoadingLevel sequence, behind one shared check. Open levels,
 * stars, the quality choice and the rating counter live in the prefs store, which onStart reads
 * before anything is shown.
 */
#include "frontend/main_menu_controller.h"

#include "frontend/play_ui_anim.h"
#include "level/graphics_quality.h"
#include "level/level_progress.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_tweens.h"
#include "services/ads_manager.h"

namespace hp {

namespace {
// Raised by LoadingLevel and cleared by MMToLS, so the count carries over from one visit to the
// menu to the next.
constexpr std::string_view kLoadsSinceRatePrompt = "NUMBER";
constexpr std::string_view kRated = "RATED";
// After two level loads, the next move to the level select considers the rating prompt.
constexpr int kLoadsBeforeRatePrompt = 2;
constexpr float kFadeSeconds = 1.0f;
constexpr float kLevelSelectPrepareSeconds = 3.0f;
// How long the loading panel stays up before the scene change is requested.
constexpr float kLevelLoadSeconds = 10.0f;
constexpr float kVideoOfferSeconds = 1.0f;

// These helpers skip a reference that resolves to nothing, so a sequence runs on when the scene
// leaves a panel or button unset.
void setActive(const Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->setActive(on);
}
// Flips the panel's state, so a second call undoes the first.
void toggle(const Ref<GameObject>& panel) {
    if (GameObject* p = panel.get()) ui::toggle(*p);
}
void setInteractable(const Ref<UiButton>& button, bool on) {
    if (UiButton* b = button.get()) b->interactable = on;
}
UiText* firstTextIn(GameObject& obj) {
    return obj.getComponentInChildren<UiText>(true);
}
}  // namespace

// May give null, so callers test the result before using it.
AdsManager* MainMenuController::ads() const {
    return AdsManager::Instance(engine());
}

// Silent unless the object has an audio source and a clip is named.
void MainMenuController::playButtonSound() {
    if (auto* source = gameObject().getComponent<AudioSource>(); source && !Button_Sound.empty())
        source->playOneShot(Button_Sound);
}

// Nothing here records whether the fade is in or out. A sequence that adds or drops one call
// leaves the state reversed for whatever runs next.
void MainMenuController::toggleFade() {
    toggle(FadePanel);
}

// The same call brings items in and sends them out, because PlayAnim toggles. Each item waits its
// own delay, so different delays give a staggered entrance; entries without a PlayUIAnim are
// passed over.
void MainMenuController::scheduleItems(const std::vector<Ref<GameObject>>& items) {
    for (const auto& item : items)
        if (GameObject* o = item.get())
            if (auto* anim = o->getComponent<PlayUIAnim>()) anim->schedulePlayAnim();
}

// ---- start ---------------------------------------------------------------------------------------------

void MainMenuController::onStart() {
    // Item delays count scaled time, so a scale of 0 carried into this scene would keep the items
    // from coming in.
    engine().time().timeScale = 1;
    PrefsStore& prefs = services(*this).prefs();
    // An empty store gives level 1 open, high quality and no loads counted.
    LevelsUnlocked = prefs.getInt(progress::kLevelsUnlocked, 1);
    graphicsQuality = prefs.getInt(progress::kGraphics, 1);
    numberOfTimes = prefs.getInt(kLoadsSinceRatePrompt, 0);
    // The two operations apply the quality and set the buttons as well as storing the value, so
    // the stored choice is put through them instead of being applied separately.
    if (graphicsQuality == 0) LowQ();
    if (graphicsQuality == 1) HighQ();
    // A single toggle, unlike the pairs in the sequences: it sets the state from which those pairs
    // start.
    toggleFade();
    scheduleItems(MMItems);
    // Opened straight on the level select (the level's next button): its own items come in too, or its
    // back button would stay hidden and the player could not return to the main menu.
    if (selectionshow) scheduleItems(LSItems);
    // Relies on LevelsUnlocked, so it has to come after the reads above.
    showStars();
    if (AdsManager* facade = ads()) facade->SHOW_BANNER("MainMenu");
}

// Opens the first LevelsUnlocked buttons, stopping at the end of allLevels. With 3 unlocked,
// entries 0 to 2 become usable. It only switches things on; locked buttons and unearned stars stay
// as the scene has them.
void MainMenuController::showStars() {
    PrefsStore& prefs = services(*this).prefs();
    for (int i = 0; i < LevelsUnlocked && i < static_cast<int>(allLevels.size()); ++i) {
        UiButton* button = allLevels[static_cast<size_t>(i)].get();
        if (!button) continue;
        button->interactable = true;
        if (GameObject* lock = button->gameObject().findChild("Lock")) lock->setActive(false);
        // Store keys count levels from 1, so entry 0 reads the stars of level 1.
        const int stars = prefs.getInt(progress::starsKey(i + 1), 0);
        GameObject* filled = button->gameObject().findChild("FilledStars");
        if (!filled) continue;
        // With 2 stars, children 0 and 1 are switched on. The child count also bounds the loop, so
        // a larger stored number cannot index past the last star.
        for (int s = 0; s < stars && s < filled->childCount(); ++s) filled->child(s)->setActive(true);
    }
}

// ---- main menu and level select ---------------------------------------------------------------------------

void MainMenuController::PlayButton() {
    playButtonSound();
    startSequence("MMToLS", MMToLS());
}

void MainMenuController::BackToMM() {
    playButtonSound();
    startSequence("LSToMM", LSToMM());
}

// Takes 1 + 3 + 1 = 5 seconds and toggles the fade four times: one pair around the change to the
// loading panel, one around the change to the level select.
Sequence MainMenuController::MMToLS() {
    scheduleItems(MMItems);
    toggleFade();
    co_await waitSeconds(kFadeSeconds);

    toggleFade();
    // The counter goes back to 0 even when the player has already rated, so the question next
    // comes up after two more loads.
    if (numberOfTimes >= kLoadsBeforeRatePrompt) {
        PrefsStore& prefs = services(*this).prefs();
        if (prefs.getInt(kRated, 0) == 0) toggle(rateUsPanel);
        numberOfTimes = 0;
        prefs.setInt(kLoadsSinceRatePrompt, 0);
    }
    setActive(loading, true);
    // Requested while the loading panel is up, ahead of the three-second wait.
    if (AdsManager* facade = ads()) facade->SHOW_INTERTITIAL("SelectionScene");
    setActive(MMPanel, false);
    co_await waitSeconds(kLevelSelectPrepareSeconds);

    toggleFade();
    co_await waitSeconds(kFadeSeconds);

    // The panel goes on before its items are scheduled, so they animate inside an active panel.
    setActive(LSPanel, true);
    setActive(loading, false);
    scheduleItems(LSItems);
    toggleFade();
    // LSToMM plays the same tween in reverse, which takes the image away again.
    if (GameObject* promo = crossPromoImage.get())
        if (auto* slide = promo->getComponent<UiPositionTween>()) slide->playForward();
}

// The way back needs no loading panel, so one second and one pair of toggles are enough.
Sequence MainMenuController::LSToMM() {
    scheduleItems(LSItems);
    toggleFade();
    co_await waitSeconds(kFadeSeconds);

    setActive(LSPanel, false);
    setActive(MMPanel, true);
    scheduleItems(MMItems);
    toggleFade();
    if (GameObject* promo = crossPromoImage.get())
        if (auto* slide = promo->getComponent<UiPositionTween>()) slide->playReverse();
}

// ---- starting a level -----------------------------------------------------------------------------------

bool MainMenuController::mayStartLoading(int levelno) {
    // Also turns away the video offer while levelSelected still has its initial 0.
    if (levelno < 1 || levelno > progress::kLastLevel) {
        engine().log().warn("MainMenu: there is no level " + std::to_string(levelno) + " (levels run 1 to " +
                            std::to_string(progress::kLastLevel) + "); staying on the menu");
        return false;
    }
    // This name must match the one given to startSequence in both places that start a load; if
    // they differed, a second load could start beside the first.
    if (isSequenceRunning("LoadingLevel")) {
        engine().log().info("MainMenu: level " + std::to_string(levelno) +
                            " asked for while a level loads; ignored");
        return false;
    }
    return true;
}

void MainMenuController::LoadLevel(int levelno) {
    // A second tap while the first load runs, or a number with no level, would load twice or nothing.
    if (!mayStartLoading(levelno)) return;
    PrefsStore& prefs = services(*this).prefs();
    // Stored before the sequence starts; the analytics event below reads it back, so levelno 4 is
    // logged as "Level4".
    prefs.setInt(progress::kCurrentLevel, levelno);
    if (AdsManager* facade = ads()) facade->SHOW_INTERTITIAL("Gameplay");
    startSequence("LoadingLevel", LoadingLevel(levelno));
    services(*this).analytics().logEvent("LevelProgression", "Started",
                                         "Level" + std::to_string(prefs.getInt(progress::kCurrentLevel, 0)));
}

// Runs for 1 + 10 = 11 seconds before the scene change, and throughout that time mayStartLoading
// refuses another request.
Sequence MainMenuController::LoadingLevel(int levelno) {
    toggleFade();
    co_await waitSeconds(kFadeSeconds);

    toggleFade();
    // Both panels go off, so it does not matter which one was showing.
    setActive(LSPanel, false);
    setActive(MMPanel, false);
    setActive(loading, true);
    // Takes down the banner that onStart put up.
    if (AdsManager* facade = ads()) facade->HIDE_BANNER();
    // Written to the store at once, because the next onStart takes its count from there.
    ++numberOfTimes;
    services(*this).prefs().setInt(kLoadsSinceRatePrompt, numberOfTimes);
    co_await waitSeconds(kLevelLoadSeconds);

    // The scene name is built from the number, so level 4 needs a scene called "Level4".
    engine().loadScene("Level" + std::to_string(levelno));
}

// ---- the video offer --------------------------------------------------------------------------------------

std::string MainMenuController::offerText(int level) {
    // Levels outside 3 to 10 have no text of their own and reach the default.
    switch (level) {
        case 3:
        case 9:
            return "Watch video to get coffee! (Walk speed increase)";
        case 4:
            return "Watch video to unlock a larger minimap! (Helps keep you away from enemies)";
        case 5:
            return "Watch video to get an energy drink! (Run speed increase)";
        case 6:
            return "Watch video to unlock throwing ability!";
        case 7:
        case 10:
            return "Watch video to get a coffee and an energy drink! (Walk and run speed increase)";
        case 8:
            return "Watch video to unlock eggs!";
        default:
            return {};
    }
}

// Uses levelSelected, so that must be set first. The text goes in before the toggle, so the popup
// opens with the right words.
void MainMenuController::ShowRewardedPopup() {
    if (GameObject* popup = rewardPanel.get()) {
        const std::string text = offerText(levelSelected);
        if (!text.empty())
            if (UiText* label = firstTextIn(*popup)) label->text = text;
        ui::toggle(*popup);
    }
}

void MainMenuController::WatchVideoPressed() {
    startSequence("AdWatchedLoadLevel", AdWatchedLoadLevel());
}

Sequence MainMenuController::AdWatchedLoadLevel() {
    co_await waitSeconds(kVideoOfferSeconds);
    // The level is read after the wait, so the value at that moment counts. It passes the same
    // check as LoadLevel, which keeps the two from loading side by side.
    if (mayStartLoading(levelSelected)) startSequence("LoadingLevel", LoadingLevel(levelSelected));
    toggle(rewardFailPanel);
}

// ---- settings, links, exit
// -----------------------------------------------------------------------------------

void MainMenuController::Settings() {
    // A toggle, so the same button opens and closes the panel.
    toggle(SettingsPanel);
}

// Stores and applies the choice, then disables its own button so that only the other quality can
// be picked. The settings screen calls this too when its graphics value changes.
void MainMenuController::HighQ() {
    services(*this).prefs().setInt(progress::kGraphics, 1);
    applyGraphicsQuality(engine(), 1);
    setInteractable(lowQ, true);
    setInteractable(highQ, false);
}

void MainMenuController::LowQ() {
    services(*this).prefs().setInt(progress::kGraphics, 0);
    applyGraphicsQuality(engine(), 0);
    setInteractable(lowQ, false);
    setInteractable(highQ, true);
}

// Pressing the button counts as having rated, whatever happens on the page; from then on MMToLS
// skips the prompt while the flag stays stored.
void MainMenuController::Rate() {
    services(*this).prefs().setInt(kRated, 1);
    playButtonSound();
    services(*this).app().webPages().openUrl(services(*this).settings().pages.gameStorePage);
}

void MainMenuController::More() {
    playButtonSound();
    services(*this).app().webPages().openUrl(services(*this).settings().pages.makerStoreListing);
}

void MainMenuController::PrivacyPolicy() {
    playButtonSound();
    services(*this).app().webPages().openUrl(services(*this).settings().pages.privacyPolicy);
}

// One operation serves three buttons, told apart by the exact text each one sends; any other text
// does nothing.
void MainMenuController::AppExitClicked(const std::string& senderPAram) {
    if (senderPAram == "popup")
        setActive(appExitPopUp, true);
    else if (senderPAram == "Yes")
        services(*this).app().control().requestQuit();
    else if (senderPAram == "No")
        setActive(appExitPopUp, false);
}

// ---- names for the scene and the runner
// ----------------------------------------------------------------------

void MainMenuController::reflect(ClassBuilder<MainMenuController>& c) {
    // The scene wires its buttons and references by these strings, so renaming one means changing
    // the scene as well.
    c.field("LevelsUnlocked", &MainMenuController::LevelsUnlocked)
        .field("Button_Sound", &MainMenuController::Button_Sound)
        .field("MMItems", &MainMenuController::MMItems)
        .field("MMPanel", &MainMenuController::MMPanel)
        .field("LSItems", &MainMenuController::LSItems)
        .field("LSPanel", &MainMenuController::LSPanel)
        .field("FadePanel", &MainMenuController::FadePanel)
        .field("allLevels", &MainMenuController::allLevels)
        .field("rateUsPanel", &MainMenuController::rateUsPanel)
        .field("rewardPanel", &MainMenuController::rewardPanel)
        .field("rewardFailPanel", &MainMenuController::rewardFailPanel)
        .field("loading", &MainMenuController::loading)
        .field("SettingsPanel", &MainMenuController::SettingsPanel)
        .field("lowQ", &MainMenuController::lowQ)
        .field("highQ", &MainMenuController::highQ)
        .field("graphicsQuality", &MainMenuController::graphicsQuality)
        .field("numberOfTimes", &MainMenuController::numberOfTimes)
        .field("levelSelected", &MainMenuController::levelSelected)
        .field("crossPromoImage", &MainMenuController::crossPromoImage)
        .field("appExitPopUp", &MainMenuController::appExitPopUp)
        .op("PlayButton", &MainMenuController::PlayButton)
        .op("BackToMM", &MainMenuController::BackToMM)
        .op("LoadLevel", &MainMenuController::LoadLevel)
        .op("ShowRewardedPopup", &MainMenuController::ShowRewardedPopup)
        .op("WatchVideoPressed", &MainMenuController::WatchVideoPressed)
        .op("Settings", &MainMenuController::Settings)
        .op("HighQ", &MainMenuController::HighQ)
        .op("LowQ", &MainMenuController::LowQ)
        .op("Rate", &MainMenuController::Rate)
        .op("More", &MainMenuController::More)
        .op("PrivacyPolicy", &MainMenuController::PrivacyPolicy)
        .op("AppExitClicked", &MainMenuController::AppExitClicked);
}

}  // namespace hp
