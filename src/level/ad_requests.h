// The HUD's ad requests go to the game's ads facade by its operation names ("SHOW_BANNER",
// "SHOW_INTERTITIAL", "HIDE_BANNER"), so the level knows nothing of the facade's class. A run without a
// facade (a level started on its own) simply shows no ads.
#pragma once

#include <string_view>

namespace hp {

class Engine;
class Component;

inline constexpr std::string_view kAdsFacadeType = "AdsManager";

// The facade's component: on the object named "AdsManager", else the first component of that type.
Component* findAdsFacade(Engine& engine);
// Calls the facade's operation with a placement; does nothing when there is no facade.
void requestAd(Engine& engine, std::string_view operation, std::string_view placement);
// The same for an operation without a placement ("HIDE_BANNER").
void requestAd(Engine& engine, std::string_view operation);

}  // namespace hp
