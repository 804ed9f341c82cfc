// A light with a colour: directional (sun, moon), point (lamps) or spot (flashlight). Directional and
// spot lights shade a whole camera pass; each drawn item picks the few point lights that matter most to
// it (light_picker.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/render_types.h"

namespace hp {

class Light : public Component {
  public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    // Directional or spot: this light casts shadows (one per scene; the first enabled one wins).
    bool shadows = false;

    static void reflect(ClassBuilder<Light>& c);

    // World-space description for the device: position and direction from the transform (+Z shines).
    LightData data() const;

    void onEnable() override;
    void onDisable() override;
    void onRemove() override { onDisable(); }

  private:
    friend class RenderSystem;
    friend class LampReachTracker;
    bool registered_ = false;
    // A point lamp's room (lamp_reach.h), and what it was worked out for.
    LampReach reach_;
    Vec3 reachFrom_;
    float reachRange_ = -1.0f;
    std::uint64_t reachGeneration_ = 0;
};

// The lights a camera pass shades with when there are more than `max`: directional lights first, then
// a shadow-casting light, then the point and spot lights whose reach comes closest to `eye`. Fewer than `max`
// are kept as they are.
std::vector<LightData> selectLights(std::span<const LightData> lights, Vec3 eye, int max);

}  // namespace hp
