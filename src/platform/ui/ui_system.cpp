/*
 * Keeps weak lists of the live canvases, tweens and touch pads, and turns them into screen layout,
 * input handling and answers about visible text. Layout is the shared base: a canvas is flattened
 * into nodes in draw order, and hit tests read that list backwards to find the top-most element.
 * Nothing of the layout is cached, so a query sees the tweens and transforms as they are at that
 * moment. Each frame runs tweens, then presses, then pads, then focus navigation. Presses live
 * across frames and tie a contact id to the button it went down on.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/ui_tweens.h"

namespace hp {

namespace {

// Skips an item already listed, because the one-time scan and a component's own track call can
// both add it, and a tween listed twice would advance at double speed. Dead references are dropped
// on the way.
template <class T>
void addRef(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    for (auto& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void removeRef(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.get() == &item; });
}

// Returns a separate list of pointers, so a step that tracks or untracks components does not
// disturb the loop running over it.
template <class T>
std::vector<T*> liveItems(const std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (auto& r : list)
        if (T* t = r.get(); t && t->isActiveAndEnabled()) out.push_back(t);
    return out;
}

// Element-to-canvas mapping: canvas point = offset + scale * local point.
struct Affine {
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
    Vec2 apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
};

// Decides from the object's own components, not its children's. When a button's object also has an
// image, that image decides for it: with raycastTarget off, the button's rectangle catches nothing
// by itself, though a child label or image may still catch the touch and pass it up.
bool catchesTouches(const GameObject& obj) {
    if (auto* img = obj.getComponent<UiImage>(); img && img->enabled() && img->raycastTarget) return true;
    if (auto* txt = obj.getComponent<UiText>(); txt && txt->enabled() && txt->raycastTarget) return true;
    if (auto* pad = obj.getComponent<TouchPad>(); pad && pad->enabled()) return true;
    // A bare button (no image of its own) catches touches in its rectangle.
    if (auto* btn = obj.getComponent<UiButton>(); btn && btn->enabled() && !obj.getComponent<UiImage>())
        return true;
    return false;
}

// The outermost canvas above `obj`: the one its layout (and so its units) comes from.
Canvas* rootCanvasOf(const GameObject& obj) {
    Canvas* found = nullptr;
    // Starts at the object itself and keeps overwriting the result on the way up, so the last
    // canvas found is the outermost.
    for (const GameObject* o = &obj; o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) found = c;
    return found;
}

}  // namespace

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

// Scales to reference units and flips y. On a 2048 x 1152 screen, pixel (512, 288) becomes x = 512
// / 2048 * 1024 = 256 and y = (1152 - 288) / 1152 * 576 = 432. A screen without area gives (0, 0)
// instead of a division by zero.
Vec2 UiSystem::screenToInput(Vec2 px, Vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return {};
    return {px.x / screen.x * kUiReferenceResolution.x,
            (screen.y - px.y) / screen.y * kUiReferenceResolution.y};
}

// ---- tracking ------------------------------------------------------------------------------------------

void UiSystem::track(Canvas& c) {
    addRef(canvases_, c);
}
void UiSystem::untrack(Canvas& c) {
    removeRef(canvases_, c);
}
void UiSystem::track(UiToggleTween& t) {
    addRef(toggles_, t);
}
void UiSystem::untrack(UiToggleTween& t) {
    removeRef(toggles_, t);
}
void UiSystem::track(UiPositionTween& t) {
    addRef(moves_, t);
}
void UiSystem::untrack(UiPositionTween& t) {
    removeRef(moves_, t);
}
void UiSystem::track(TouchPad& p) {
    addRef(pads_, p);
}
void UiSystem::untrack(TouchPad& p) {
    removeRef(pads_, p);
}

void UiSystem::forgetPresses(UiButton& b) {
    // Drops the records without calling back into the button. A later release of the same contact
    // then finds no press and clicks nothing.
    std::erase_if(presses_, [&](const Press& p) { return !p.button || p.button.get() == &b; });
}

// Components that went live before this system was added have not told it; look for them once.
void UiSystem::scanOnce() const {
    // Runs from const queries too, which is why the lists are mutable: layout may be asked for
    // before the first advance.
    if (scanned_) return;
    scanned_ = true;
    engine().visitObjects(
        [this](GameObject& o) {
            for (auto* c : o.getComponents<Canvas>())
                if (c->isActiveAndEnabled()) addRef(canvases_, *c);
            for (auto* t : o.getComponents<UiToggleTween>())
                if (t->isActiveAndEnabled()) addRef(toggles_, *t);
            for (auto* t : o.getComponents<UiPositionTween>())
                if (t->isActiveAndEnabled()) addRef(moves_, *t);
            for (auto* p : o.getComponents<TouchPad>())
                if (p->isActiveAndEnabled()) addRef(pads_, *p);
        },
        false);
}

void UiSystem::beforeSceneUnload() {
    // Cancels while the buttons still exist, so that none stays held into the next scene.
    for (auto& p : presses_)
        if (auto* b = p.button.get()) b->cancelPress();
    presses_.clear();
}

// ---- layout --------------------------------------------------------------------------------------------

std::vector<Canvas*> UiSystem::rootCanvases() const {
    scanOnce();
    std::vector<Canvas*> out;
    for (Canvas* c : liveItems(canvases_)) {
        // A canvas inside another canvas is laid out as part of the outer one.
        const GameObject* parent = c->gameObject().parent();
        // The search starts at the parent, so that a canvas does not find itself.
        if (parent && parent->getComponentInParent<Canvas>()) continue;
        out.push_back(c);
    }
    // Stable, so canvases with equal sortOrder keep their tracking order and do not swap places
    // between two layouts.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

// Walks the canvas depth first and adds a parent before its children, so later nodes lie on top of
// earlier ones. Rectangle, scale, alpha and flags are passed down by value: what one branch
// changes never reaches its siblings.
void UiSystem::layoutCanvas(Canvas& canvas, std::vector<UiNode>& out) const {
    struct Walker {
        Canvas& canvas;
        std::vector<UiNode>& out;
        void visit(GameObject& obj, const CanvasRect& parentLocal, const Affine& parentAffine, float alpha,
                   bool interactable, bool blocks, int depth) {
            // Leaves out the whole branch, not just this object.
            if (!obj.activeInHierarchy()) return;
            // An object without a RectTransform takes over its parent's rectangle, with the pivot
            // in the middle.
            CanvasRect local = parentLocal;
            Vec2 pivot{0.5f, 0.5f};
            if (depth > 0) {
                if (auto* rt = obj.getComponent<RectTransform>()) {
                    local = rt->layout(parentLocal);
                    pivot = rt->pivot;
                }
            }
            Vec3 s3 = obj.transform().localScale();
            Vec2 s{s3.x, s3.y};
            // The canvas object's rectangle comes from canvas.rect(), so its own RectTransform and
            // local scale are ignored.
            if (depth == 0) s = {1, 1};
            // Enabled groups combine down the branch: alphas multiply, and a flag once switched
            // off stays off for everything below.
            for (auto* g : obj.getComponents<CanvasGroup>()) {
                if (!g->enabled()) continue;
                alpha *= g->alpha();
                interactable = interactable && g->interactable;
                blocks = blocks && g->blocksRaycasts;
            }
            // The tween's factors apply to this layout only; the transform keeps its own scale.
            if (auto* t = obj.getComponent<UiToggleTween>(); t && t->enabled()) {
                s = s * t->scaleFactor();
                alpha *= t->alphaFactor();
            }
            // Scaling must leave the pivot where it is. With x = 100, width 200, pivot 0.5 and
            // scale 0.5 under an unscaled parent, p.x is 200 and the shift 100: the left edge
            // lands at 100 + 0.5 * 100 = 150 and the width becomes 100, so the centre stays at
            // 200.
            const Vec2 p{local.x + pivot.x * local.width, local.y + pivot.y * local.height};
            Affine mine;
            mine.scale = {parentAffine.scale.x * s.x, parentAffine.scale.y * s.y};
            const Vec2 shift{p.x - s.x * p.x, p.y - s.y * p.y};
            mine.offset = parentAffine.apply(shift);
            UiNode node;
            node.object = &obj;
            node.canvas = &canvas;
            const Vec2 corner = mine.apply({local.x, local.y});
            node.rect = {corner.x, corner.y, local.width * mine.scale.x, local.height * mine.scale.y};
            // A negative scale gives a negative size, which contains() could not be relied on to
            // handle. x = 300 with width -100 becomes x = 200 with width 100; node.scale keeps its
            // sign.
            if (node.rect.width < 0) {
                node.rect.x += node.rect.width;
                node.rect.width = -node.rect.width;
            }
            if (node.rect.height < 0) {
                node.rect.y += node.rect.height;
                node.rect.height = -node.rect.height;
            }
            node.scale = mine.scale;
            node.alpha = alpha;
            node.interactable = interactable;
            node.blocksRaycasts = blocks;
            node.depth = depth;
            out.push_back(node);
            // Children get the unscaled rectangle and the mapping separately, so scale enters
            // once, when a node's final rectangle is computed.
            for (auto& child : obj.children())
                visit(*child, local, mine, alpha, interactable, blocks, depth + 1);
        }
    };
    Walker w{canvas, out};
    w.visit(canvas.gameObject(), canvas.rect(screen_), Affine{}, 1.0f, true, true, 0);
}

std::vector<UiNode> UiSystem::nodes() const {
    std::vector<UiNode> out;
    for (Canvas* c : rootCanvases()) layoutCanvas(*c, out);
    return out;
}

// Lays out every root canvas to find one element, so for many lookups call nodes() once. An
// inactive object, or one outside the live canvases, gives nullopt.
std::optional<UiNode> UiSystem::nodeOf(const GameObject& obj) const {
    for (auto& n : nodes())
        if (n.object == &obj) return n;
    return std::nullopt;
}

std::optional<CanvasRect> UiSystem::rectOf(const GameObject& obj) const {
    if (auto n = nodeOf(obj)) return n->rect;
    return std::nullopt;
}

std::optional<UiRect> UiSystem::screenRectOf(const GameObject& obj) const {
    auto n = nodeOf(obj);
    if (!n) return std::nullopt;
    const float k = n->canvas->scaleFactor(screen_);
    // The top edge on the canvas becomes y on the screen. With factor 2 and a screen 1152 high, y
    // = 100 and height 50 give 1152 - 150 * 2 = 852.
    return UiRect{n->rect.x * k, screen_.y - (n->rect.y + n->rect.height) * k, n->rect.width * k,
                  n->rect.height * k};
}

// Maps by fraction of the screen: on a canvas 1280 units wide, input x = 512 is half of 1024 and
// becomes 640.
Vec2 UiSystem::toCanvas(const Canvas& canvas, Vec2 p) const {
    const Vec2 size = canvas.size(screen_);
    return {p.x / kUiReferenceResolution.x * size.x, p.y / kUiReferenceResolution.y * size.y};
}

// ---- hit testing ---------------------------------------------------------------------------------------

UiSystem::Hit UiSystem::hitAt(Vec2 inputPosition) const {
    // Canvases and their nodes are both read from last to first, so the first match is the one
    // drawn on top.
    auto canvases = rootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        std::vector<UiNode> list;
        layoutCanvas(canvas, list);
        const Vec2 p = toCanvas(canvas, inputPosition);
        for (auto n = list.rbegin(); n != list.rend(); ++n) {
            // An element that fails any of these tests is looked through. Alpha and interactable
            // are not tested, so a fully transparent element can still catch a touch.
            if (!n->blocksRaycasts || !n->rect.contains(p) || !catchesTouches(*n->object)) continue;
            Hit hit;
            hit.target = n->object;
            // The press goes to the nearest pad or button on the element or above it, inside the canvas.
            for (GameObject* o = n->object; o; o = o->parent()) {
                // On one object a pad wins over a button. Disabled ones are passed over and the
                // climb goes on.
                if (auto* pad = o->getComponent<TouchPad>(); pad && pad->enabled()) {
                    hit.pad = pad;
                    break;
                }
                if (auto* b = o->getComponent<UiButton>(); b && b->enabled()) {
                    hit.button = b;
                    break;
                }
                if (o == &canvas.gameObject()) break;
            }
            // The first element that catches the touch ends the search even if it leads to no
            // button or pad, which is how a backdrop shields what lies under it.
            return hit;
        }
    }
    return {};
}

GameObject* UiSystem::hitTest(Vec2 inputPosition) const {
    return hitAt(inputPosition).target;
}

UiButton* UiSystem::buttonAt(Vec2 inputPosition) const {
    UiButton* b = hitAt(inputPosition).button;
    // An unusable button gives nullptr, not the next button beneath it.
    return b && b->usable() ? b : nullptr;
}

TouchPad* UiSystem::padAt(Vec2 inputPosition) const {
    TouchPad* p = hitAt(inputPosition).pad;
    return p && p->usable() ? p : nullptr;
}

bool UiSystem::clickButton(GameObject& obj) {
    auto* b = obj.getComponent<UiButton>();
    if (!b || !b->usable()) return false;
    // Each step runs handlers that may destroy the button, so it is fetched again through the
    // reference before the next one. No hit test is made: a covered button is clicked too.
    Ref<UiButton> keep(b);
    clickedFrame_ = engine().time().frameCount;
    b->pointerDown();
    if (auto* k = keep.get()) k->pointerUp();
    if (auto* k = keep.get()) k->click();
    return true;
}

std::vector<UiContact> UiSystem::contacts() const {
    const Input& in = engine().input();
    std::vector<UiContact> out;
    // A locked pointer (mouse look) has no place on the screen: it presses nothing.
    if (!in.pointerLocked() && (in.pointerHeld() || in.pointerWentDown() || in.pointerWentUp())) {
        UiContact c;
        c.id = UiContact::kPointer;
        c.position = in.pointerPosition();
        c.began = in.pointerWentDown();
        // A pointer released and pressed again within one frame is still held, so it does not
        // count as ended.
        c.ended = in.pointerWentUp() && !in.pointerHeld();
        out.push_back(c);
    }
    for (const Touch& t : in.touches()) {
        UiContact c;
        c.id = t.id;
        c.position = t.position;
        c.began = t.phase == Touch::Phase::Began;
        c.ended = t.phase == Touch::Phase::Ended;
        out.push_back(c);
    }
    return out;
}

// ---- the frame -----------------------------------------------------------------------------------------

void UiSystem::advance(float dt) {
    // Tweens move first, so that contacts are tested against this frame's layout. Contacts come
    // before pads, so a finger captured now is updated in the same frame, and navigation comes
    // last, after a pointer click has set clickedFrame_.
    scanOnce();
    const float unscaled = engine().time().unscaledDeltaTime;
    // A step may switch other panels off (event wiring): those wait until they are live again.
    for (auto* t : liveItems(toggles_))
        if (t->isActiveAndEnabled()) t->advance(dt, unscaled);
    for (auto* t : liveItems(moves_))
        if (t->isActiveAndEnabled()) t->advance(dt, unscaled);
    handleContacts();
    updatePads();
    navigate();
}

void UiSystem::handleContacts() {
    // A button that went away or got locked while held lets go (its virtual button too).
    for (auto& p : presses_)
        if (auto* b = p.button.get(); b && !b->usable()) b->cancelPress();
    const auto now = contacts();
    // A finger that vanished without a release (focus loss) lets go as well.
    for (auto& p : presses_) {
        const bool present =
            std::any_of(now.begin(), now.end(), [&](const UiContact& c) { return c.id == p.contactId; });
        if (auto* b = p.button.get(); b && !present) b->cancelPress();
    }
    // Clears out the presses cancelled above before releases are handled; otherwise a finger
    // lifting this frame could still click a button that had let go.
    std::erase_if(presses_, [](const Press& p) { return !p.button || !p.button->pressed(); });

    for (const UiContact& c : now) {
        if (c.ended) {
            auto it = std::find_if(presses_.begin(), presses_.end(),
                                   [&](const Press& p) { return p.contactId == c.id; });
            if (it == presses_.end()) continue;
            // The record is taken out before any handler runs, because a handler may change
            // presses_ and make the iterator invalid.
            Ref<UiButton> pressed = it->button;
            presses_.erase(it);
            if (auto* b = pressed.get()) {
                // Tested before pointerUp, whose handlers could change the layout. A finger that
                // slid off the button still gets pointerUp, but no click.
                const bool over = buttonAt(c.position) == b;
                b->pointerUp();
                if (auto* still = pressed.get(); still && over && still->usable()) {
                    clickedFrame_ = engine().time().frameCount;
                    // Reported before the click itself, whose handlers may destroy the button.
                    if (onPointerClick) onPointerClick(still->gameObject(), c.id);
                    still->click();
                }
            }
        } else if (c.began) {
            navigating_ = false;
            Hit hit = hitAt(c.position);
            if (hit.pad) {
                if (auto* canvas = rootCanvasOf(hit.pad->gameObject())) {
                    // A copy is converted to the units of the pad's outermost canvas, the same
                    // ones updatePads() uses.
                    UiContact local = c;
                    local.position = toCanvas(*canvas, c.position);
                    hit.pad->capture(local);
                }
            } else if (hit.button && hit.button->usable()) {
                // Recorded before pointerDown, so that if its handlers make the button drop its
                // presses, the entry is there to be removed.
                presses_.push_back({c.id, Ref<UiButton>(hit.button)});
                hit.button->pointerDown();
            }
        }
    }
}

// Mouse presses are left out. Two fingers on buttons with the same virtual button list its name
// twice.
std::vector<std::string> UiSystem::virtualButtonsHeldByFingers() const {
    std::vector<std::string> out;
    for (const Press& p : presses_)
        if (const UiButton* b = p.button.get();
            b && p.contactId != UiContact::kPointer && b->pressed() && !b->virtualButton.empty())
            out.push_back(b->virtualButton);
    return out;
}

void UiSystem::updatePads() {
    const auto raw = contacts();
    for (auto* pad : liveItems(pads_)) {
        if (!pad->touching()) continue;
        // Starts again from the input positions for each pad, since canvases may differ in size.
        // The pad is given all contacts of the frame, not only the finger it captured.
        std::vector<UiContact> local = raw;
        if (auto* canvas = rootCanvasOf(pad->gameObject()))
            for (auto& c : local) c.position = toCanvas(*canvas, c.position);
        pad->update(local);
    }
}

// ---- what is on screen ---------------------------------------------------------------------------------

std::vector<const UiText*> UiSystem::visibleTextElements() const {
    std::vector<const UiText*> out;
    for (const UiNode& n : nodes()) {
        // Only a scale of exactly 0 hides text; a mirrored element with negative scale still
        // counts.
        if (n.alpha <= 0 || n.scale.x == 0 || n.scale.y == 0) continue;
        for (auto* t : n.object->getComponents<UiText>())
            if (t->enabled() && !t->text.empty() && t->color.a > 0) out.push_back(t);
    }
    return out;
}

std::vector<std::string> UiSystem::visibleTexts() const {
    std::vector<std::string> out;
    for (auto* t : visibleTextElements()) out.push_back(t->text);
    return out;
}

}  // namespace hp
