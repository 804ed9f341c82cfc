// Shows a prop's message on a HUD text that carries a fader: the text is set and faded in; the prop's
// own timer fades it out again.
#pragma once

#include <string>

namespace hp {
class GameObject;
// Sets the text and fades it in. Does nothing for an empty object or an empty message.
void showInfoText(GameObject* textObject, const std::string& message);
void hideInfoText(GameObject* textObject);
}  // namespace hp
