// The level maker's look at the machinery (`hallpass --live`, key F2): a fly camera detached from the
// player, and over the view the sight volumes (red), trigger volumes (yellow), the navmesh (blue), the
// waypoints and each patrol's route (green, the next point marked), and each threat's state over its
// head ("patrol -> Waypoint2", "chasing", "asleep 3.1 s", a camera "sweeping"), so one sees why a
// teacher turned or a route failed. A live run starts with the drawings over the player's own view; F2 cycles
// on to the fly camera (with the drawings), then off, then back. Everything is drawn in screen space on top
// of the frame (seen through walls).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/ui_draw_list.h"
#include "platform/window/input_event.h"

namespace hp {

class Camera;
class Engine;
class GameObject;
class RenderSystem;

class DebugView {
  public:
    enum class Mode { Off, Fly, Overlay };

    explicit DebugView(Engine& engine) : engine_(engine) {}

    Mode mode() const { return mode_; }
    void setMode(Mode m);
    // Overlay -> Fly -> Off -> Overlay.
    void cycle();
    bool flying() const { return mode_ == Mode::Fly; }

    // A window event while flying: movement keys and mouse motion steer the fly camera and are not the
    // player's. True when the event was taken.
    bool handle(const InputEvent& e);
    // Moves the fly camera by the keys held, `dt` seconds of real time; makes the camera again after a
    // scene load took it away.
    void update(float dt);
    // Adds the drawings for this frame to `list` (a screen `width` x `height` pixels).
    void draw(UiDrawList& list, RenderSystem& render, float width, float height);

    // The state line drawn over each threat's head, by object path (tests read what the view would say).
    std::vector<std::pair<std::string, std::string>> threatStates() const;

  private:
    Camera* flyCamera();
    Camera* viewCamera(RenderSystem& render);
    void drawScene(UiDrawList& list, Camera& camera, float width, float height);

    Engine& engine_;
    Mode mode_ = Mode::Off;
    Ref<GameObject> fly_;
    float yaw_ = 0, pitch_ = 0;
    Vec3 position_;
    bool placed_ = false;
    bool forward_ = false, back_ = false, left_ = false, right_ = false, up_ = false, down_ = false,
         fast_ = false;
};

}  // namespace hp
