/*
 * Plays a level's cutscenes as a chain of timed sequences. StartCutScenes launches PlayCutScene,
 * which takes one scene through its picture, caption, fade and black text, advances the shared
 * counters, and then either starts itself for the next index or calls seriesOver. Missing panels
 * and texts are skipped without stopping the chain.
 */
#include "world/cutscene_manager.h"

#include <string>

#include "common/names.h"
#include "level/game_manager.h"
#include "level/ui_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_tweens.h"
#include "world/gui_manager.h"

namespace hp {

namespace {
constexpr float kShowSeconds = 1.0f;
constexpr float kCaptionSeconds = 4.0f;
constexpr float kFadeSeconds = 2.0f;
constexpr float kBlackTextSeconds = 2.0f;

// The entry at `index`, or null when the list is shorter (a missing caption or text is skipped).
GameObject* entry(const std::vector<Ref<GameObject>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

void toggle(GameObject* panel) {
    if (panel) ui::toggle(*panel);
}
void toggle(const Ref<GameObject>& panel) {
    toggle(panel.get());
}

void setActive(GameObject* obj, bool on) {
    if (obj) obj->setActive(on);
}
}  // namespace

void CutSceneManager_New::onStart() {
    if (GameObject* hudObject = engine().find(names::kUIController))
        uicontroller = Ref<UIController>(hudObject->getComponent<UIController>());
}

// Repeats the search while the reference is unset, so a call made before the HUD object exists
// does not rule out a later one succeeding.
UIController* CutSceneManager_New::hud() {
    if (!uicontroller) onStart();
    return uicontroller.get();
}

void CutSceneManager_New::StartCutScenes(int cutSceneNo) {
    startSequence("PlayCutScene", PlayCutScene(cutSceneNo));
}

Sequence CutSceneManager_New::PlayCutScene(int cutSceneNo) {
    GameObject* cutscene = entry(Intro_CutScenes, cutSceneNo);
    // An index without an object ends the chain here: the counters stay as they are, and neither
    // another scene nor seriesOver follows.
    if (!cutscene) {
        engine().log().warn("CutSceneManager_New on '" + gameObject().name() + "': no cutscene " +
                            std::to_string(cutSceneNo) + " in Intro_CutScenes");
        co_return;
    }
    // Read again after the waits, in place of a raw pointer that would go stale if the object were
    // destroyed meanwhile.
    Ref<GameObject> shown(cutscene);
    cutscene->setActive(true);
    co_await waitSeconds(kShowSeconds);

    // The picture is chosen by the argument but the texts by the counters, so they belong together
    // when cutSceneNo equals the counters, as when a series starts from 0.
    toggle(entry(cutscenes_Texts_Cam, currentTextCam));
    if (GameObject* c = shown.get())
        if (auto* sound = c->getComponent<AudioSource>()) sound->play();
    co_await waitSeconds(kCaptionSeconds);

    // The same toggle closes the caption opened above. The counter must not move in between, or a
    // different caption would be flipped; that is why the counters advance at the end.
    toggle(entry(cutscenes_Texts_Cam, currentTextCam));
    if (UIController* ui = hud()) toggle(ui->FadePanel);
    co_await waitSeconds(kFadeSeconds);

    setActive(entry(cutscenes_Texts_Black, currentText), true);
    co_await waitSeconds(kBlackTextSeconds);

    setActive(entry(cutscenes_Texts_Black, currentText), false);
    setActive(shown.get(), false);
    if (UIController* ui = hud()) toggle(ui->FadePanel);
    ++currentCutScene;
    ++currentText;
    ++currentTextCam;

    // With three scenes counted from 0, the counter reads 1, 2 and 3 after the runs: 1 and 2 start
    // the next scene, and 3 > 2 ends the series.
    if (currentCutScene > static_cast<int>(Intro_CutScenes.size()) - 1)
        seriesOver();
    else
        startSequence("PlayCutScene", PlayCutScene(currentCutScene));
}

// Each step stands alone, so a missing panel, minimap or props object does not hold up the others.
void CutSceneManager_New::seriesOver() {
    if (UIController* ui = hud()) toggle(ui->Tutorial_Intro_Panel);
    if (auto* manager = gameObject().getComponent<GameManager>())
        if (GameObject* minimap = manager->minimapCam.get())
            if (auto* overlay = minimap->getComponent<GUIManager>()) overlay->setEnabled(true);
    if (GameObject* props = engine().find(names::kCutScenesSamaan)) props->setActive(false);
    if (auto* render = engine().system<RenderSystem>()) render->setFogEnabled(false);
}

void CutSceneManager_New::reflect(ClassBuilder<CutSceneManager_New>& c) {
    c.field("hasCutscene", &CutSceneManager_New::hasCutscene)
        .field("Intro_CutScenes", &CutSceneManager_New::Intro_CutScenes)
        .field("cutscenes_Texts_Black", &CutSceneManager_New::cutscenes_Texts_Black)
        .field("cutscenes_Texts_Cam", &CutSceneManager_New::cutscenes_Texts_Cam)
        .field("currentCutScene", &CutSceneManager_New::currentCutScene)
        .field("currentText", &CutSceneManager_New::currentText)
        .field("currentTextCam", &CutSceneManager_New::currentTextCam)
        .field("uicontroller", &CutSceneManager_New::uicontroller)
        .op("StartCutScenes", &CutSceneManager_New::StartCutScenes)
        .opFn("PlayCutScene", ArgKind::Int, [](CutSceneManager_New& self, const Arg& arg) {
            // Calling PlayCutScene yields a Sequence that has to be handed to startSequence. An
            // argument that does not convert to an int starts nothing.
            if (auto n = convertArg<int>(arg)) self.startSequence("PlayCutScene", self.PlayCutScene(*n));
        });
}

}  // namespace hp
