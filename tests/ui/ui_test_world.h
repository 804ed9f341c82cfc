// A headless engine with the UI system and helpers to build small canvases for the UI tests.
#pragma once

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_tweens.h"

namespace hp::uitest {

// The default step of frame(), a sixtieth of a second, so 60 frames advance the engine by about
// one second.
inline constexpr float kDt = 1.0f / 60.0f;

// Counts the calls that event lists make on it.
struct CallRecorder : Script {
    // Nothing resets these counts between calls, so a test that checks a second press compares
    // against the running total.
    int clicks = 0, downs = 0, ups = 0;
    std::string lastText;
    void Click() { ++clicks; }
    void Down() { ++downs; }
    void Up() { ++ups; }
    void Say(std::string s) { lastText = std::move(s); }
    // Event lists find a method by the string given here, not by its C++ name; a method left out
    // of this chain cannot be called from a list.
    static void reflect(ClassBuilder<CallRecorder>& c) {
        c.op("Click", &CallRecorder::Click)
            .op("Down", &CallRecorder::Down)
            .op("Up", &CallRecorder::Up)
            .op("Say", &CallRecorder::Say);
    }
};

// The engine owns the UI system and the objects. `ui` and the GameObject references the helpers
// return are borrowed and must not outlive this struct.
struct UiWorld {
    Engine engine;
    UiSystem* ui = nullptr;

    // Types go into the registry before the system or any object exists. With withSystem false,
    // `ui` stays null until the test calls addSystem().
    explicit UiWorld(bool withSystem = true) {
        registerUiTypes(engine.registry());
        engine.registry().add<CallRecorder>("CallRecorder");
        if (withSystem) addSystem();
    }
    void addSystem() { ui = &engine.addSystem(std::make_unique<UiSystem>()); }

    GameObject& canvas(std::string name = "Canvas", int sortOrder = 0) {
        GameObject& o = engine.createObject(std::move(name));
        o.setLayer(5);
        o.addComponent<Canvas>().sortOrder = sortOrder;
        return o;
    }
    // An element with point anchors at `anchor`, its pivot in the middle.
    GameObject& element(std::string name, GameObject& parent, Vec2 anchor, Vec2 size, Vec2 position = {}) {
        GameObject& o = engine.createObject(std::move(name), &parent);
        o.addComponent<RectTransform>().place(anchor, size, position);
        return o;
    }
    // Builds on element(), as button() builds on this, so a button ends up with RectTransform,
    // UiImage and UiButton, in that order.
    GameObject& image(std::string name, GameObject& parent, Vec2 anchor, Vec2 size, Vec2 position = {}) {
        GameObject& o = element(std::move(name), parent, anchor, size, position);
        o.addComponent<UiImage>();
        return o;
    }
    GameObject& button(std::string name, GameObject& parent, Vec2 anchor, Vec2 size, Vec2 position = {}) {
        GameObject& o = image(std::move(name), parent, anchor, size, position);
        o.addComponent<UiButton>();
        return o;
    }
    // Takes no size, unlike element(): the rect stretches over its parent.
    GameObject& text(std::string name, GameObject& parent, std::string content) {
        GameObject& o = engine.createObject(std::move(name), &parent);
        o.addComponent<RectTransform>().stretch();
        o.addComponent<UiText>().text = std::move(content);
        return o;
    }

    void frame(float dt = kDt) { engine.runFrame(dt); }
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Pointer presses and releases are seen by the frame after they arrive.
    void pointerDown(Vec2 p) {
        // The position is set before the button changes, so the press belongs to p and not to
        // wherever the pointer was last.
        engine.input().setPointer(p);
        engine.input().pointerButton(true);
        frame();
    }
    void pointerUp(Vec2 p) {
        engine.input().setPointer(p);
        engine.input().pointerButton(false);
        frame();
    }
    // Leaves the button as it is, so between pointerDown() and pointerUp() this moves a held
    // pointer.
    void pointerMove(Vec2 p) {
        engine.input().setPointer(p);
        frame();
    }
};

}  // namespace hp::uitest
