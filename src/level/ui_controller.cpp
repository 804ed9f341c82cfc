/*
 * Takes a level from its title card through play and pause to an end panel, then back to the menu
 * or a fresh start. onStart either runs the timed opening or drops straight into play; after that,
 * the handlers toggle panels and set the engine's time scale, which is 1 while the level runs and
 * 0 under the pause and end panels. controlsOn_ remembers what the touch controls return to after
 * a pause, and onLateUpdate tells the cover which kind of panel is up. gm has to be set before
 * anything that asks for the level manager.
 */
#include "level/ui_controller.h"

#include <vector>

#include "common/names.h"
#include "frontend/main_menu_controller.h"
#include "level/ad_requests.h"
#include "level/game_manager.h"
#include "level/level_progress.h"
#include "level/opening_cutscenes.h"
#include "level/player_touch_layer.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/host/services_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_tweens.h"

namespace hp {

namespace {
constexpr float kOpeningStepSeconds = 2.5f;
constexpr float kFadeSeconds = 1.0f;
constexpr float kLoadingSeconds = 7.0f;
constexpr float kLastLevelLoadingSeconds = 8.0f;
constexpr int kMenuScene = 0;

// Shown, and (with a toggle tween) open or opening, not closing.
bool isOpen(const Ref<GameObject>& panel) {
    const GameObject* p = panel.get();
    if (!p || !p->activeInHierarchy()) return false;
    const auto* tween = p->getComponent<UiToggleTween>();
    return !tween || tween->isOpen();
}
void toggle(const Ref<GameObject>& panel) {
    if (GameObject* p = panel.get()) ui::toggle(*p);
}
void setActive(const Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->setActive(on);
}
void playSourceOn(const Ref<GameObject>& obj) {
    if (GameObject* o = obj.get())
        if (auto* source = o->getComponent<AudioSource>()) source->play();
}
}  // namespace

// ---- opening ------------------------------------------------------------------------------------------

void UIController::onStart() {
    // An end panel leaves the time scale at 0 and Restart loads the scene without raising it, so
    // it is put back here, before the opening's waits, which run on game time.
    engine().time().timeScale = 1;
    gm = Ref<GameManager>(gameManagerOf(engine()));
    // Read before the opening or a pause can change it: controls that start switched off then stay
    // off when a pause taken before START is resumed.
    if (const GameObject* c = controls.get()) controlsOn_ = c->activeSelf();
    keepStoryShowing();
    if (openInPlay) {
        enterPlay();
        return;
    }
    startSequence("StartingShashka", StartingShashka());
}

// Switches the panels off directly instead of toggling them, so the result is the same whatever
// state each was in. The controls come on before the manager hears that the level has started.
void UIController::enterPlay() {
    for (const Ref<GameObject>* opening : {&levelTitle, &FadePanel, &Tutorial_Intro_Panel})
        setActive(*opening, false);
    EnableMobileControls();
    if (GameManager* manager = gm.get()) manager->LevelStarted();
}

GameObject* UIController::levelManagerObject() const {
    GameManager* manager = gm.get();
    return manager ? &manager->gameObject() : nullptr;
}

// Toggling is relative, so this expects the title card shut and the fade up at the start. With
// steps of 2.5 s the card opens at 0 s, begins to close at 2.5 s, and the fade lifts at 5 s; then
// the intro panel opens or the cutscenes start.
Sequence UIController::StartingShashka() {
    GameObject* manager = levelManagerObject();
    const bool cutscenes = manager && levelHasCutscenes(*manager);
    toggle(levelTitle);
    co_await waitSeconds(kOpeningStepSeconds);
    if (cutscenes) {
        // The title's sound starts as the card closes; the cutscenes open the intro panel when they end.
        playSourceOn(levelTitle);
        toggle(levelTitle);
        co_await waitSeconds(kOpeningStepSeconds);
        toggle(FadePanel);
        if (GameObject* m = levelManagerObject()) startCutscenes(*m, 0);
        co_return;
    }
    toggle(levelTitle);
    playSourceOn(levelTitle);
    co_await waitSeconds(kOpeningStepSeconds);
    toggle(FadePanel);
    toggle(Tutorial_Intro_Panel);
}

// ---- pause and controls -------------------------------------------------------------------------------

void UIController::PauseGame() {
    // A second press of the pause button while the panel is up (it is not covered), or one after the level
    // ended: toggling again would shut the panel and leave the game standing still with no way on.
    if (pausedOrOver()) return;
    requestAd(engine(), "SHOW_BANNER", "OnPause");
    requestAd(engine(), "SHOW_INTERTITIAL", "OnPause");
    // controlsOn_ is left alone here, so ResumeGame can tell controls hidden by the pause from
    // controls that were off already.
    setActive(controls, false);
    engine().time().timeScale = 0;
    setCarCameraListener(false);
    playButtonPress();
    toggle(PausePanel);
}

// Expects the pause panel to be up: the last step is a toggle, which would open a shut panel while
// the level runs.
void UIController::ResumeGame() {
    requestAd(engine(), "HIDE_BANNER");
    // Back as before the pause: over the task intro, before START, the level has not begun and the
    // player stays where the level put them.
    setActive(controls, controlsOn_);
    engine().time().timeScale = 1;
    setCarCameraListener(true);
    playButtonPress();
    toggle(PausePanel);
}

void UIController::onAppPause(bool paused) {
    if (!paused || engine().time().timeScale <= 0) return;  // already stopped: paused or an end panel
    if (pausedOrOver()) return;
    // The opening's black fade draws over the pause panel and its buttons: paused under it, the level
    // would stand still on a black screen with nothing to press. The fade lifts 5 s in, before any play.
    if (isOpen(FadePanel)) return;
    PauseGame();
}

// For the pause panel activeSelf is not enough, since it can still be active while its closing
// tween runs; that time counts as resumed, and the player may pause again. The end panels and the
// loading overlay count for as long as they are active, because nothing here leads from them back
// into play.
bool UIController::pausedOrOver() const {
    const GameObject* pause = PausePanel.get();
    if (pause && pause->activeSelf()) {
        const auto* tween = pause->getComponent<UiToggleTween>();
        if (!tween || tween->isOpen()) return true;
    }
    for (const GameObject* panel : {LevelCompletePanel.get(), LevelFailedPanel.get(), loading.get()})
        if (panel && panel->activeSelf()) return true;
    return false;
}

// A panel counts as open from its opening until its close begins: the HUD comes back as it shrinks.
PanelCover::Panel UIController::openPanel() const {
    // Full-screen panels are tested first and win when two are open: the pause panel over the task
    // intro gives FullScreen, not Window.
    if (isOpen(levelTitle) || isOpen(FadePanel) || isOpen(Tutorial_Intro_Panel) || isOpen(loading))
        return PanelCover::Panel::FullScreen;
    if (isOpen(PausePanel) || isOpen(LevelCompletePanel) || isOpen(LevelFailedPanel))
        return PanelCover::Panel::Window;
    return PanelCover::Panel::None;
}

void UIController::keepStoryShowing() {
    if (GameObject* manager = levelManagerObject())
        cover_.keepShowingOverFullScreen(cutsceneObjects(*manager));
}

void UIController::onLateUpdate() {
    const GameObject* pause = PausePanel.get();
    const Canvas* hud = pause ? pause->getComponentInParent<Canvas>() : nullptr;
    cover_.update(engine(), openPanel(), hud);
}

// Clearing controlsOn_ makes this outlast a pause: ResumeGame then leaves the controls off until
// EnableMobileControls is called.
void UIController::DisableMobileControls() {
    if (GameManager* manager = gm.get()) resetAndDisableTouchLayer(manager->player.get());
    controlsOn_ = false;
    setActive(controls, false);
}

void UIController::EnableMobileControls() {
    if (GameManager* manager = gm.get()) enableTouchLayer(manager->player.get());
    controlsOn_ = true;
    // START pressed with the pause panel up (it opens under the task intro): the controls come on with
    // the resume.
    if (!isOpen(PausePanel)) setActive(controls, true);
}

void UIController::RayOnInteractableObject() {
    setActive(InteractButton, true);
}
void UIController::RayNotOnInteractableObject() {
    setActive(InteractButton, false);
}

// ---- end panels ---------------------------------------------------------------------------------------

void UIController::LevelComplete() {
    requestAd(engine(), "SHOW_BANNER", "OnSuccess");
    requestAd(engine(), "SHOW_INTERTITIAL", "OnSuccess");
    if (GameObject* icon = engine().find(names::kIconHiding)) icon->setActive(false);
    GameManager* manager = gm.get();
    if (manager)
        if (auto* source = manager->gameObject().getComponent<AudioSource>()) {
            source->volume = 0.25f;
            source->pitch = 1.25f;
        }

    PrefsStore& prefs = services(*this).prefs();
    const int level = engine().activeSceneIndex();
    if (auto unlocked = progress::unlockAfterCompleting(level, prefs.getInt(progress::kLevelsUnlocked, 0)))
        prefs.setInt(progress::kLevelsUnlocked, *unlocked);

    int shown = 3;
    if (manager) {
        // currentTimeValue is the time left, so the time used is the total less that: with 300 s
        // in all and 120 s left, elapsed is 180 s. Without a manager the rating stays at three
        // stars.
        const float elapsed = manager->totalLevelTime - manager->currentTimeValue;
        shown = progress::starRating(elapsed, manager->totalLevelTime);
    }
    const std::string key = progress::starsKey(level);
    if (auto best = progress::bestStarsToStore(shown, prefs.getInt(key, 0))) prefs.setInt(key, *best);

    if (GameObject* panel = LevelCompletePanel.get()) {
        // Lights the first children in order and turns none off, so the stars are expected to
        // start dark. A rating of 2 lights children 0 and 1; childCount ends the loop early if
        // there are fewer stars.
        if (GameObject* stars = panel->findChild(names::kFilledStars))
            for (int i = 0; i < shown && i < stars->childCount(); ++i) stars->child(i)->setActive(true);
    }
    toggle(LevelCompletePanel);
    engine().time().timeScale = 0;
    logProgression("Completed");
}

void UIController::LevelFailed(int failedHow) {
    requestAd(engine(), "SHOW_BANNER", "OnFailure");
    requestAd(engine(), "SHOW_INTERTITIAL", "OnFailure");
    if (GameObject* icon = engine().find(names::kIconHiding)) icon->setActive(false);
    if (GameManager* manager = gm.get())
        if (auto* source = manager->gameObject().getComponent<AudioSource>()) {
            source->volume = 0.45f;
            source->pitch = 0.75f;
        }
    // The message goes in before the panel opens. If failureMessage has none for this cause and
    // level, the panel keeps the text it already has.
    if (GameObject* panel = LevelFailedPanel.get())
        if (auto message = progress::failureMessage(failedHow, engine().activeSceneIndex()))
            if (auto* text = panel->getComponentInChildren<UiText>(true)) text->text = std::string(*message);
    toggle(LevelFailedPanel);
    engine().time().timeScale = 0;
    logProgression("Failed");
}

// ---- leaving the level --------------------------------------------------------------------------------

void UIController::LoadNextLevel() {
    requestAd(engine(), "HIDE_BANNER");
    playButtonPress();
    // Both branches lead to the menu scene, not straight into another level; after the last level
    // the overlay stays up for 8 s instead of 7 s.
    if (engine().activeSceneIndex() == progress::kLastLevel)
        startSequence("GameFinishLoading", GameFinishLoading());
    else
        startSequence("Loading", Loading());
    logProgression("Next");
}

Sequence UIController::Loading() {
    return leaveForMenu(kLoadingSeconds);
}
Sequence UIController::GameFinishLoading() {
    return leaveForMenu(kLastLevelLoadingSeconds);
}

Sequence UIController::leaveForMenu(float loadingSeconds) {
    // The end panel holds the time scale at 0: every wait here is in real time.
    if (GameObject* fade = FadePanel.get())
        if (auto* tween = fade->getComponent<UiToggleTween>()) {
            tween->setUnscaledTime(true);
            tween->setDuration(kFadeSeconds);
        }
    // The first toggle brings the black in and the second lifts it off the loading overlay. From
    // here to the scene load takes 1 + 7 = 8 s, or 9 s after the last level.
    toggle(FadePanel);
    co_await waitRealSeconds(kFadeSeconds);
    toggle(FadePanel);
    setActive(loading, true);
    // A static flag, so it outlives this scene and still holds once the menu is loaded;
    // GoToMainMenu sets it to false instead.
    MainMenuController::selectionshow = true;
    co_await waitRealSeconds(loadingSeconds);
    engine().loadScene(kMenuScene);
}

void UIController::Restart() {
    requestAd(engine(), "HIDE_BANNER");
    playButtonPress();
    engine().loadScene(engine().activeSceneIndex());
    logProgression("Restart");
}

void UIController::GoToMainMenu() {
    requestAd(engine(), "HIDE_BANNER");
    playButtonPress();
    MainMenuController::selectionshow = false;
    engine().loadScene(kMenuScene);
}

void UIController::RateUs() {
    ServicesSystem& s = services(*this);
    s.app().webPages().openUrl(s.settings().pages.gameStorePage);
}

// ---- helpers -----------------------------------------------------------------------------------------

void UIController::playButtonPress() {
    if (buttonPress.empty()) return;
    if (auto* source = gameObject().getComponent<AudioSource>()) source->playOneShot(buttonPress);
}

void UIController::setCarCameraListener(bool on) {
    if (GameObject* car = engine().find(names::kCarCamera))
        if (auto* listener = car->getComponent<AudioListener>()) listener->setEnabled(on);
}

void UIController::logProgression(const char* action) {
    ServicesSystem& s = services(*this);
    // The number comes from the saved current level, not from the scene index used for stars and
    // unlocking; with nothing saved the label is "Level0".
    const int level = s.prefs().getInt(progress::kCurrentLevel, 0);
    s.analytics().logEvent("LevelProgression", action, "Level" + std::to_string(level));
}

// openInPlay is not registered, so it stays false unless code sets it. The field "loading" is the
// overlay object, not the sequence Loading, which is not registered as an op.
void UIController::reflect(ClassBuilder<UIController>& c) {
    c.field("gm", &UIController::gm)
        .field("controls", &UIController::controls)
        .field("InteractButton", &UIController::InteractButton)
        .field("LevelCompletePanel", &UIController::LevelCompletePanel)
        .field("PausePanel", &UIController::PausePanel)
        .field("LevelFailedPanel", &UIController::LevelFailedPanel)
        .field("levelTitle", &UIController::levelTitle)
        .field("Tutorial_Intro_Panel", &UIController::Tutorial_Intro_Panel)
        .field("FadePanel", &UIController::FadePanel)
        .field("timer_UI", &UIController::timer_UI)
        .field("buttonPress", &UIController::buttonPress)
        .field("loading", &UIController::loading)
        .op("PauseGame", &UIController::PauseGame)
        .op("ResumeGame", &UIController::ResumeGame)
        .op("DisableMobileControls", &UIController::DisableMobileControls)
        .op("EnableMobileControls", &UIController::EnableMobileControls)
        .op("RayOnInteractableObject", &UIController::RayOnInteractableObject)
        .op("RayNotOnInteractableObject", &UIController::RayNotOnInteractableObject)
        .op("LevelComplete", &UIController::LevelComplete)
        .op("LevelFailed", &UIController::LevelFailed)
        .op("LoadNextLevel", &UIController::LoadNextLevel)
        .op("Restart", &UIController::Restart)
        .op("GoToMainMenu", &UIController::GoToMainMenu)
        .op("RateUs", &UIController::RateUs);
}

}  // namespace hp
