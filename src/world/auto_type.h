// Typed text: a panel's text appears character by character in real time (so it types at full speed
// under a paused game). While it types, the panel's "Next" button is not usable and its "OK" image is
// hidden; both are siblings of this object.
#pragma once

#include <string>

#include "platform/core/ref.h"
#include "platform/core/reflect.h"
#include "platform/core/script.h"

namespace hp {

class UiText;

class AutoType : public Script {
  public:
    static constexpr float kSecondsPerCharacter = 0.03f;

    Ref<UiText> txt;    // the text element on this object, found at start
    std::string story;  // the text to type

    // The typing itself; runs under the name "PlayText" when started by Type().
    Sequence PlayText(std::string storyText);
    // Stops any typing under way and types `text` from the start.
    void Type(std::string text);
    void StopTyping();

    void onStart() override;

    static void reflect(ClassBuilder<AutoType>& c);

  private:
    void setControlsUsable(bool usable);
};

}  // namespace hp
