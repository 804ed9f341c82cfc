/*
 * Plays the logo intro as one timeline coroutine that starts and stops shorter fades by name. A
 * static flag lets onCreate begin it once per run, with the logo made transparent first. Each fade
 * starts from the opacity it finds, so one can take over from another without a jump.
 */
#include "frontend/quillfin_script.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace hp {

namespace {
constexpr float kBeforeSeconds = 1.0f;
constexpr float kFadeInSeconds = 3.0f;
constexpr float kShownSeconds = 5.0f;  // from the start of the fade-in
constexpr float kFadeOutSeconds = 2.0f;

// Tries the canvas group before the image, in the same order as opacity(), so a fade reads and
// writes the same value.
void setOpacity(GameObject& image, float alpha) {
    if (auto* group = image.getComponent<CanvasGroup>()) {
        group->setAlpha(alpha);
        return;
    }
    if (auto* img = image.getComponent<UiImage>()) img->color.a = clamp01(alpha);
}
}  // namespace

float QuillfinScript::opacity(const GameObject& image) {
    if (auto* group = image.getComponent<CanvasGroup>()) return group->alpha();
    if (auto* img = image.getComponent<UiImage>()) return img->color.a;
    return 1.0f;
}

GameObject* QuillfinScript::logoObject() const {
    UiImage* logo = Logo.get();
    return logo ? &logo->gameObject() : nullptr;
}

void QuillfinScript::onCreate() {
    if (!GameStart) return;
    GameStart = false;
    if (GameObject* logo = logoObject()) startSequence("FadeLogo", fadeTo(Ref<GameObject>(logo), 0.0f, 0.0f));
    startSequence("StartAnim", StartAnim());
}

Sequence QuillfinScript::StartAnim() {
    co_await waitSeconds(kBeforeSeconds);

    // Two running fades would both write the logo's opacity, so the old one is stopped first.
    stopSequence("FadeLogo");
    if (GameObject* logo = logoObject()) {
        logo->transform().setLocalPosition({0, 0, 0});
        if (auto* rect = logo->getComponent<RectTransform>()) rect->anchoredPosition = {0, 0};
        startSequence("FadeLogo", fadeTo(Ref<GameObject>(logo), 1.0f, kFadeInSeconds));
    }
    startSequence("FadeBG", fadeTo(BG, 1.0f, kFadeInSeconds));
    // Three of these five seconds are the fade-in, which leaves two at full opacity.
    co_await waitSeconds(kShownSeconds);

    stopSequence("FadeLogo");
    stopSequence("FadeBG");
    if (GameObject* logo = logoObject())
        startSequence("FadeLogo", fadeTo(Ref<GameObject>(logo), 0.0f, kFadeOutSeconds));
    startSequence("FadeBG", fadeTo(BG, 0.0f, kFadeOutSeconds));
    co_await waitSeconds(kFadeOutSeconds);
}

Sequence QuillfinScript::fadeTo(Ref<GameObject> image, float target, float seconds) {
    GameObject* obj = image.get();
    if (!obj) co_return;
    const float from = opacity(*obj);
    const double start = engine().time().time;
    // Handled here because the loop divides by seconds.
    if (seconds <= 0) {
        setOpacity(*obj, target);
        co_return;
    }
    while (true) {
        co_await nextFrame();
        // Looked up again after every frame, since the object may have gone during the wait.
        obj = image.get();
        if (!obj) co_return;
        // The tiny addition lets rounding just below 1 still finish the fade. Halfway through a
        // 3-second fade from 0 to 1, t is 0.5.
        const float t = clamp01(static_cast<float>((engine().time().time - start) / seconds + 1e-6));
        setOpacity(*obj, from + (target - from) * t);
        if (t >= 1.0f) co_return;
    }
}

void QuillfinScript::reflect(ClassBuilder<QuillfinScript>& c) {
    c.field("Logo", &QuillfinScript::Logo).field("BG", &QuillfinScript::BG);
}

}  // namespace hp
