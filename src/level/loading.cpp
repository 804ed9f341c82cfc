/*
 * Runs the menu scene's opening: onStart either jumps to the level select or starts the sequence
 * st, which times the fades and then calls showMainMenu. Both routes switch this object off,
 * switch the menu root on and start the music on the main camera. mIsFirstTime is static and so
 * outlives this object, which is how later entries get the short route.
 */
#include "level/loading.h"

#include "common/names.h"
#include "frontend/main_menu_controller.h"
#include "frontend/play_ui_anim.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/host/services_system.h"

namespace hp {

namespace {
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 576;

// An unset or vanished reference is skipped, so a scene may leave out any of these objects.
void setActive(const Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->setActive(on);
}
MainMenuController* menuOn(const Ref<GameObject>& root) {
    GameObject* o = root.get();
    return o ? o->getComponent<MainMenuController>() : nullptr;
}
}  // namespace

void loading::playFade() {
    if (GameObject* fade = fadePanel.get())
        if (auto* anim = fade->getComponent<PlayUIAnim>()) anim->PlayAnim();
}

void loading::onStart() {
    engine().time().timeScale = 1;
    services(*this).app().control().requestWindowSize(kScreenWidth, kScreenHeight, true);
    playFade();
    // The flag is read but not cleared here; this route also leaves mIsFirstTime as it was, so the
    // disclaimer opening can still play on a later entry.
    if (MainMenuController::selectionshow) {
        setActive(disclaimer, false);
        setActive(fadePanel, false);
        gameObject().setActive(false);
        setActive(Mainmenu, true);
        setActive(backButton, false);
        if (MainMenuController* menu = menuOn(Mainmenu)) setActive(menu->LSPanel, true);
        playFade();
        setActive(MenuPanel, false);
        startMenuMusic();
        return;
    }
    startSequence("st", st());
}

Sequence loading::st() {
    if (mIsFirstTime) {
        // The waits add up to 2 + 1 + 4 + 2 = 9 s, with the disclaimer hidden after the first 3.
        co_await waitSeconds(2);
        playFade();
        co_await waitSeconds(1);
        playFade();
        setActive(disclaimer, false);
        co_await waitSeconds(4);
        playFade();
        co_await waitSeconds(2);
        showMainMenu();
        // No wait may come between showMainMenu, which switches this object off, and this line, so
        // that the flag is cleared in the same step.
        mIsFirstTime = false;
    } else {
        setActive(disclaimer, false);
        playFade();
        co_await waitSeconds(2);
        showMainMenu();
    }
}

void loading::showMainMenu() {
    if (MainMenuController* menu = menuOn(Mainmenu)) setActive(menu->MMPanel, true);
    setActive(Mainmenu, true);
    gameObject().setActive(false);
    startMenuMusic();
}

void loading::startMenuMusic() {
    GameObject* camera = engine().find(names::kMainCamera);
    AudioSource* music = camera ? camera->getComponent<AudioSource>() : nullptr;
    // A missing camera and a camera without an audio source end alike: one log line and a silent
    // menu.
    if (!music) {
        engine().log().info("Main Camera Not Found");
        return;
    }
    music->play();
}

void loading::reflect(ClassBuilder<loading>& c) {
    c.field("Mainmenu", &loading::Mainmenu)
        .field("MenuPanel", &loading::MenuPanel)
        .field("fadePanel", &loading::fadePanel)
        .field("disclaimer", &loading::disclaimer)
        .field("backButton", &loading::backButton);
}

}  // namespace hp
