// An engine module that takes part in the frame (physics, navigation, animation, audio, UI, rendering).
#pragma once

namespace hp {

class Engine;

class System {
  public:
    virtual ~System() = default;
    // Frame slot 2, once per fixed step, after the scripts' physics-step hooks.
    virtual void physicsStep(float step) {}
    // Frame slot 5, after timed sequences resumed. Lower advanceOrder() runs first.
    virtual void advance(float dt) {}
    virtual int advanceOrder() const { return 0; }
    // Frame slot 7.
    virtual void render() {}
    // The very end of the frame, after removals and a requested scene load.
    virtual void frameEnded() {}
    // A scene's objects have been created and activated (their onCreate/onEnable ran).
    virtual void afterSceneLoad() {}
    // The current scene's objects are about to be removed.
    virtual void beforeSceneUnload() {}
    // Let go of loaded assets (clips, textures) that nothing uses any more.
    virtual void releaseUnusedAssets() {}

    Engine& engine() const { return *engine_; }

  private:
    friend class Engine;
    Engine* engine_ = nullptr;
};

}  // namespace hp
