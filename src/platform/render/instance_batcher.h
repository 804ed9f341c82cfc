// Turns one view's draw items into instance groups: items outside the camera's frustum are dropped,
// opaque items are grouped by mesh and texture (one draw call each), transparent ones are drawn after
// them from back to front, merging neighbours that share a mesh and a texture. For a shadow-casting
// light, prepareCasters() does the same for the light's frustum: opaque, lit items, grouped by mesh.
// The view's lights are sorted out too: directional and spot lights shade the whole view, point lights
// whose reach is in sight are offered to the instances, and each lit instance picks its few
// (light_picker.h).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/light_picker.h"
#include "platform/render/render_device.h"

namespace hp {

class InstanceBatcher {
  public:
    InstanceBatcher();

    // Prepares `view`; the result points into this batcher and stays valid until the next prepare().
    PreparedView prepare(const RenderView& view);
    // The items of `view` that cast shadows and lie in the light's clip volume `lightClip`, grouped by
    // mesh; valid until the next call on this batcher.
    PreparedShadow prepareCasters(const RenderView& view, const Mat4& lightClip);

    const std::vector<InstanceGroup>& groups() const { return groups_; }
    const std::vector<InstanceData>& instances() const { return instances_; }
    const std::vector<LightData>& sceneLights() const { return sceneLights_; }
    const std::vector<LightData>& pointLights() const { return pointLights_; }

  private:
    struct SortEntry {
        std::uint64_t key;
        float depth;
        std::uint32_t index;
    };
    std::array<float, kMeshKindCount> meshRadius_{};
    std::array<Vec3, kMeshKindCount> meshHalfExtent_{};
    std::vector<LightData> sceneLights_;
    std::vector<LightData> pointLights_;
    std::vector<PointLightInfo> pointInfo_;
    std::vector<SortEntry> entries_;
    std::vector<InstanceGroup> groups_;
    std::vector<InstanceData> instances_;
};

}  // namespace hp
