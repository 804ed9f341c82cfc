/*
 * Types a text into this object's UiText one character per wait, as a named sequence. onStart
 * types `story`; Type stops the running sequence before it starts another, since both would append
 * to the same element. PlayText locks the sibling controls before the first character and frees
 * them after the last.
 */
#include "world/auto_type.h"

#include <cstddef>

#include "common/names.h"
#include "platform/core/engine.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace hp {

namespace {
constexpr const char* kSequenceName = "PlayText";

// Bytes of the UTF-8 character that starts with `lead` (a stray byte counts as one).
std::size_t characterLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

void AutoType::onStart() {
    txt = Ref<UiText>(gameObject().getComponent<UiText>());
    if (UiText* text = txt.get()) text->text.clear();
    startSequence(kSequenceName, PlayText(story));
}

void AutoType::Type(std::string text) {
    StopTyping();
    startSequence(kSequenceName, PlayText(std::move(text)));
}

void AutoType::StopTyping() {
    stopSequence(kSequenceName);
}

void AutoType::setControlsUsable(bool usable) {
    GameObject* parent = gameObject().parent();
    if (!parent) return;
    if (GameObject* next = parent->findChild(names::kNext))
        if (auto* button = next->getComponent<UiButton>()) button->interactable = usable;
    if (GameObject* ok = parent->findChild(names::kOK))
        if (auto* image = ok->getComponent<UiImage>()) image->setEnabled(usable);
}

// The text is taken by value because the sequence outlives the call: a reference could dangle
// during the waits.
Sequence AutoType::PlayText(std::string storyText) {
    if (UiText* text = txt.get()) text->text.clear();
    setControlsUsable(false);
    for (std::size_t at = 0; at < storyText.size();) {
        // Keeps a multi-byte character in one piece: "é" is the bytes C3 A9, the lead C3 gives 2,
        // and both are appended in the same step.
        const std::size_t length = characterLength(static_cast<unsigned char>(storyText[at]));
        if (UiText* text = txt.get()) text->text.append(storyText, at, length);
        at += length;
        co_await waitRealSeconds(kSecondsPerCharacter);
    }
    setControlsUsable(true);
}

// Events that call "PlayText" reach Type, so they restart the typing under its sequence name.
void AutoType::reflect(ClassBuilder<AutoType>& c) {
    c.field("txt", &AutoType::txt)
        .field("story", &AutoType::story)
        .op("PlayText", &AutoType::Type)
        .op("StopTyping", &AutoType::StopTyping);
}

}  // namespace hp
