// Renderers draw one primitive mesh with a material. The material is either written on the renderer
// (color, emission, texture, unlit) or named from the material library in `materials`; materials[0]
// is the one drawn, and scripts swap materials by index (highlights, the arms' clean or bloody look).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_types.h"

namespace hp {

class Renderer : public Component {
  public:
    std::string mesh = "Box";  // Box (Cube), Sphere, Capsule, Cylinder, Plane, Quad
    Color color = Color::white();
    Color emission{0, 0, 0, 1};
    std::string texture;  // asset path of an image, "" for none
    bool unlit = false;
    Vec2 tile{0, 0};  // metres one repeat of the texture covers on box faces and planes; 0: stretched
    bool castsShadows = true;
    std::vector<std::string> materials;  // names in the material library; overrides the fields above
    Ref<RenderTexture> renderTexture;    // when set, its picture is the texture (a monitor's camera feed)

    static void reflect(ClassBuilder<Renderer>& c);

    // Replaces the material at `index` (growing the list when needed). Returns false for a negative index.
    bool setMaterial(int index, std::string name);
    // The material name at `index`, "" when there is none.
    std::string materialName(int index) const;
    // Op for event lists: swaps materials[0].
    void SetMaterial(std::string name) { setMaterial(0, std::move(name)); }

    void onEnable() override;
    void onDisable() override;
    void onRemove() override { onDisable(); }

  private:
    friend class RenderSystem;
    int slot_ = -1;  // index in the render system's list
    // Parsed once per change of the text fields.
    std::string parsedMesh_;
    MeshKind meshKind_ = MeshKind::Box;
    std::string loadedTexture_;
    TextureId textureId_{};
};

class MeshRenderer : public Renderer {
  public:
    static void reflect(ClassBuilder<MeshRenderer>& c) { c.inherit<Renderer>(); }
};

// Characters' bodies: drawn like a mesh renderer (no bones in this engine), with its own enable switch.
class SkinnedMeshRenderer : public Renderer {
  public:
    SkinnedMeshRenderer() { mesh = "Capsule"; }
    static void reflect(ClassBuilder<SkinnedMeshRenderer>& c) { c.inherit<Renderer>(); }
};

}  // namespace hp
