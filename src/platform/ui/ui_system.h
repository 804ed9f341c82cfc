// The UI module of the engine: lays canvases out for the screen, advances tweens (scaled or unscaled
// time), turns the pointer and touches into button presses and pad fingers, answers which texts are
// visible and where elements are, and builds the renderer's screen-space draw list.
//
// Positions from the input layer are screen positions in reference units: x from 0 (left) to 1024
// (right), y from 0 (bottom) to 576 (top), whatever the screen's shape (see screenToInput). Rectangles
// are in canvas units (origin bottom left) unless they say pixels.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/touch_pad.h"
#include "platform/ui/ui_rect.h"

namespace hp {

class Canvas;
class GameObject;
class UiButton;
class UiText;
class UiToggleTween;
class UiPositionTween;

// One laid-out element of a canvas, in draw order.
struct UiNode {
    GameObject* object = nullptr;
    Canvas* canvas = nullptr;
    CanvasRect rect;             // where it is on the canvas, scale included
    Vec2 scale{1, 1};            // accumulated scale of the element and its ancestors
    float alpha = 1;             // canvas groups and toggle tweens multiplied down the branch
    bool interactable = true;    // no canvas group above (or on) it locks it
    bool blocksRaycasts = true;  // no canvas group above (or on) it lets touches through
    int depth = 0;               // 0 for the canvas object
};

// What drawing needs from the renderer; every part is optional.
struct UiDrawResources {
    // Texture for an asset path; 0 when there is none (the image is then drawn as a plain rectangle).
    std::function<TextureId(const std::string& path)> texture;
    std::function<std::optional<Vec2>(TextureId)> textureSize;
    // Pixel size of `text` at `size` pixels, wrapped at `wrapWidth` (0: no wrapping); for best fit.
    std::function<TextSize(std::string_view text, float size, float wrapWidth)> measureText;
};

class UiSystem final : public System {
  public:
    UiSystem();
    ~UiSystem() override;

    // The screen (window drawable) size in pixels; 1024 x 576 until told otherwise.
    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }
    // Window pixels (origin top left) to the input layer's reference units (origin bottom left).
    static Vec2 screenToInput(Vec2 pixelsTopLeft, Vec2 screenPixels);

    void advance(float dt) override;
    int advanceOrder() const override { return 10; }  // before animation
    void beforeSceneUnload() override;

    // --- layout ----------------------------------------------------------------------------------------
    // Every laid-out element of the active canvases, bottom-most first.
    std::vector<UiNode> nodes() const;
    std::optional<UiNode> nodeOf(const GameObject& obj) const;
    std::optional<CanvasRect> rectOf(const GameObject& obj) const;
    // The element's rectangle in screen pixels, origin top left.
    std::optional<UiRect> screenRectOf(const GameObject& obj) const;
    // An input position (reference units) in the units of `canvas`.
    Vec2 toCanvas(const Canvas& canvas, Vec2 inputPosition) const;

    // --- pointer ---------------------------------------------------------------------------------------
    // The top-most element that catches touches at an input position (nullptr: nothing there).
    GameObject* hitTest(Vec2 inputPosition) const;
    // The button a press at that position would go to: the one on or above the top-most element, when it
    // is usable. A non-interactable button still blocks what is under it.
    UiButton* buttonAt(Vec2 inputPosition) const;
    TouchPad* padAt(Vec2 inputPosition) const;
    // The runner's click: pointer down, up and click on the button of `obj`; false (and nothing happens)
    // when `obj` has no button or it is not interactable and active.
    bool clickButton(GameObject& obj);
    // Contacts of this frame (pointer and touches), positions in input reference units. The pointer
    // counts only while it is not locked (a locked pointer is mouse look).
    std::vector<UiContact> contacts() const;
    // Told of each click a pointer or a finger made on a button (not the runner's, a key's or the focus's
    // clicks), with the contact's id (UiContact::kPointer for the pointer): a play recorder writes them down.
    std::function<void(GameObject& button, int contactId)> onPointerClick;
    // The virtual buttons that buttons held down by fingers hold now (the interact button's "Fire1").
    std::vector<std::string> virtualButtonsHeldByFingers() const;

    // --- keyboard and pad focus (ui_focus.cpp) ----------------------------------------------------------
    // While the pointer is free, the input layer's ui_nav buttons move a focus among the buttons of the
    // top-most panel: the usable buttons that a click at their centre would reach, so whatever covers
    // the screen (a popup's backdrop) hides the buttons under it. Arrows move by geometry, Tab in
    // reading order (top to bottom, left to right, wrapping), Submit clicks the focused button, Cancel
    // clicks the panel's back button (a button with `cancelButton`). At most one button is clicked per
    // frame, whoever clicks it (a key shortcut, the runner), so one key never presses twice.
    std::vector<UiButton*> focusableButtons() const;
    UiButton* focusedButton() const;
    void setFocus(UiButton* button);
    // The focus highlight shows once a navigation key or pad button was used, until the next touch or
    // click.
    bool focusHighlightShown() const { return navigating_; }
    // While held (a settings screen listening for a new key), navigation keys do nothing.
    void holdNavigation(bool on) { navigationHeld_ = on; }
    // A click at the button's centre would reach it: it is usable and nothing covers it.
    bool reachable(const UiButton& button) const;

    // --- what is on screen -----------------------------------------------------------------------------
    // Texts of active, non-transparent UI, in draw order: active in hierarchy, enabled, effective alpha
    // and colour alpha above 0, not empty.
    std::vector<std::string> visibleTexts() const;
    std::vector<const UiText*> visibleTextElements() const;
    // Draw commands for every active canvas, in draw order, in screen pixels.
    void buildDrawList(UiDrawList& out, const UiDrawResources& resources = {}) const;

    // --- for the components ----------------------------------------------------------------------------
    void track(Canvas& c);
    void untrack(Canvas& c);
    void track(UiToggleTween& t);
    void untrack(UiToggleTween& t);
    void track(UiPositionTween& t);
    void untrack(UiPositionTween& t);
    void track(TouchPad& p);
    void untrack(TouchPad& p);
    void forgetPresses(UiButton& b);

  private:
    struct Press {
        int contactId;
        Ref<UiButton> button;
    };
    struct Hit {
        GameObject* target = nullptr;
        UiButton* button = nullptr;
        TouchPad* pad = nullptr;
    };
    void scanOnce() const;
    std::vector<Canvas*> rootCanvases() const;
    void layoutCanvas(Canvas& canvas, std::vector<UiNode>& out) const;
    Hit hitAt(Vec2 inputPosition) const;
    void handleContacts();
    void updatePads();
    void navigate();
    std::optional<Vec2> inputCentreOf(const UiButton& button) const;
    UiButton* defaultFocus(const std::vector<UiButton*>& buttons) const;

    Vec2 screen_{1024, 576};
    mutable bool scanned_ = false;
    mutable std::vector<Ref<Canvas>> canvases_;
    mutable std::vector<Ref<UiToggleTween>> toggles_;
    mutable std::vector<Ref<UiPositionTween>> moves_;
    mutable std::vector<Ref<TouchPad>> pads_;
    std::vector<Press> presses_;
    Ref<UiButton> focus_;
    bool navigating_ = false;
    bool navigationHeld_ = false;
    std::int64_t clickedFrame_ = -1;
};

}  // namespace hp
