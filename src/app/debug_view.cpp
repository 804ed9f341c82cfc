/*
 * Turns the running scene's hidden state into dots, rectangles and text in a UiDrawList, and
 * steers a detached camera from window events. While flying, handle records keys and mouse turns,
 * update applies them once per frame, and draw projects the scene through the camera that
 * viewCamera picks. The fly camera is an object in the engine that can vanish, so code reaches it
 * through flyCamera, which makes it again when needed. The position and angles kept in DebugView
 * are the source for its transform, not the other way round. Drawing and threatStates share
 * stateOf, so the labels and the reported states agree.
 */
#include "app/debug_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "threats/detention_teacher.h"
#include "threats/grim_enemy.h"
#include "threats/player_detected.h"
#include "threats/security_camera.h"
#include "threats/shower_person.h"

namespace hp {

namespace {

constexpr float kFlySpeed = 4.0f;         // metres per second; Shift runs at three times this
constexpr float kLookPerPixel = 0.15f;    // degrees of turn per pixel of mouse motion
constexpr float kDotSpacing = 4.0f;       // pixels between the dots of a drawn line
constexpr int kMostDotsPerLine = 160;     // a line across the whole screen and then some
constexpr float kNavmeshReach = 45.0f;    // metres from the view: farther navmesh edges are left out
// Only the dots of lines count against this; markers and labels are still drawn once it is used
// up.
constexpr std::size_t kMostDots = 60000;  // per frame, all lines together

const Color kSight{1.0f, 0.25f, 0.2f, 0.95f};
const Color kTrigger{1.0f, 0.85f, 0.2f, 0.9f};
const Color kNavmesh{0.3f, 0.6f, 1.0f, 0.6f};
const Color kRoute{0.3f, 1.0f, 0.4f, 0.95f};
const Color kLabelBack{0, 0, 0, 0.65f};

// Projects world points for one view and draws dotted lines and labels into a list.
struct Painter {
    // References only: a Painter lives no longer than the one drawScene call that makes it.
    UiDrawList& list;
    const Camera& camera;
    float width, height;
    std::size_t dots = 0;

    // Screen pixels (top left origin) and the distance in front of the camera.
    Vec3 project(Vec3 world) const {
        // Viewport y grows upward and screen y downward, hence the 1 - y. On a 1000 x 600 screen
        // the viewport point (0.25, 0.75) becomes pixel (250, 150). The depth z passes through
        // unscaled, because the callers compare it with the near plane.
        Vec3 v = camera.worldToViewportPoint(world, width / height);
        return {v.x * width, (1 - v.y) * height, v.z};
    }
    void line(Vec3 a, Vec3 b, Color color, float size = 2) {
        // The floor of 0.05 keeps cut ends a little in front of the eye even when a camera has a
        // smaller near plane; projecting a point at depth 0 would divide by zero.
        const float nearZ = std::max(camera.nearClipPlane, 0.05f);
        Vec3 pa = project(a), pb = project(b);
        if (pa.z < nearZ && pb.z < nearZ) return;
        // Cut the part behind the camera off in the world, where depth is linear along the line.
        if (pa.z < nearZ) pa = project(a + (b - a) * ((nearZ - pa.z) / (pb.z - pa.z)));
        // At most one of the two cuts runs, since a line with both ends too near has already
        // returned. With nearZ 0.05 and depths -0.95 and 1.05, the factor is 1.0 / 2.0, so the
        // line starts at its midpoint.
        if (pb.z < nearZ) pb = project(b + (a - b) * ((nearZ - pb.z) / (pa.z - pb.z)));
        const float dx = pb.x - pa.x, dy = pb.y - pa.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The + 1 keeps steps above zero for the division below, even when both ends fall on the
        // same pixel. A 100 pixel line gets 26 steps, so 27 dots; a 1600 pixel line hits the cap
        // and its dots spread to 10 pixels apart.
        const int steps = std::min(kMostDotsPerLine, static_cast<int>(length / kDotSpacing) + 1);
        for (int i = 0; i <= steps && dots < kMostDots; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            const float x = pa.x + dx * t, y = pa.y + dy * t;
            // Dots off the screen are skipped before they are counted, so they use up none of the
            // frame's budget.
            if (x < -size || y < -size || x > width + size || y > height + size) continue;
            list.quad({x - size / 2, y - size / 2, size, size}, color);
            ++dots;
        }
    }
    void box(Vec3 center, Vec3 halfSize, Quat rotation, Color color) {
        Vec3 c[8];
        // The bits of the corner's index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z.
        // Corner 5 (binary 101) is +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            Vec3 local{(i & 1) ? halfSize.x : -halfSize.x, (i & 2) ? halfSize.y : -halfSize.y,
                       (i & 4) ? halfSize.z : -halfSize.z};
            c[i] = center + rotation * local;
        }
        // Each pair differs in exactly one bit of the corner index, so it is an edge along one
        // axis: the first four along x, the next four along y, the last four along z. Renumbering
        // the corners breaks this table.
        const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                  {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (auto& e : edges) line(c[e[0]], c[e[1]], color);
    }
    // A level circle in the world's XZ plane, made of 16 straight sides; the last side ends at a
    // full turn and so closes it.
    void ring(Vec3 center, float radius, Color color) {
        constexpr int kSides = 16;
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 6.2831853f * static_cast<float>(i) / kSides;
            const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSides;
            line(center + Vec3{std::cos(a0) * radius, 0, std::sin(a0) * radius},
                 center + Vec3{std::cos(a1) * radius, 0, std::sin(a1) * radius}, color);
        }
    }
    void marker(Vec3 world, Color color, float size) {
        Vec3 p = project(world);
        if (p.z < camera.nearClipPlane) return;
        list.quad({p.x - size / 2, p.y - size / 2, size, size}, color);
    }
    // The box is sized by a guess of 7.2 pixels per byte of text plus 9 of padding, not by
    // measuring: "chasing" gets 59.4 pixels. The wide margins in the test below keep a label whose
    // anchor is just off the screen but whose text may still reach into it.
    void label(Vec3 world, const std::string& text, Color color) {
        Vec3 p = project(world);
        if (p.z < camera.nearClipPlane || p.x < -200 || p.x > width + 200 || p.y < -20 || p.y > height + 20)
            return;
        const float w = 9.0f + 7.2f * static_cast<float>(text.size());
        list.quad({p.x - w / 2, p.y - 11, w, 20}, kLabelBack);
        TextStyle style;
        style.size = 14;
        style.color = color;
        style.align = TextAlign::Center;
        style.verticalAlign = TextVerticalAlign::Middle;
        style.wrap = false;
        list.text({p.x - w / 2, p.y - 11, w, 20}, text, style);
    }
};

// A sight volume is known by its object's name or by a detection script on the same object. The
// answer decides the colour in drawScene and also lets colliders through there that are not
// triggers.
bool isSightVolume(GameObject& o) {
    return o.name() == "SightCollider" || o.getComponent<PlayerDetected>() ||
           o.getComponent<PlayerDetectedDetention>();
}

std::string seconds(float s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(std::max(0.0f, s)));
    return buf;
}

// What a threat is doing, in the words of a level maker. A watcher that also carries the patrol script
// is a watcher first, until it gives chase.
std::string stateOf(GameObject& o) {
    // The order of the tests is the priority: a chase hides every other state, then come the
    // watchers, then the patrol's details. An object with none of these scripts falls through to
    // the empty string, which callers take as "not a threat".
    auto* e = o.getComponent<Grim_Enemy>();
    if (e && e->followingPlayer) return "chasing";
    if (auto* d = o.getComponent<DetentionTeacherCustomScript>())
        return (d->isAsleep ? "asleep " : "awake ") + seconds(d->currentTimeValue);
    if (auto* s = o.getComponent<ShowerPersonCustomScript>())
        return s->isBusy ? "busy in the shower" : "looking out";
    if (auto* c = o.getComponent<Grim_SecurityCamera>())
        return c->isActiveAndEnabled() ? "sweeping" : "stopped";
    if (e) {
        if (e->playerHidden) return "lost the player (hidden)";
        if (!e->isPatroling) return "standing";
        if (e->points.empty()) return "patrol: no waypoints";
        // A negative destPoint counts as 0 and one past the end wraps round: 5 with 3 points gives
        // index 2. The empty list has returned above, so the remainder never divides by zero.
        // drawScene works out its marked point the same way; change both together.
        const std::size_t i = static_cast<std::size_t>(std::max(0, e->destPoint)) % e->points.size();
        // The list can hold a reference whose waypoint no longer exists, so the pointer is checked
        // before its name is read.
        GameObject* next = e->points[i].get();
        return "patrol -> " + (next ? next->name() : std::string("(gone)"));
    }
    return {};
}

}  // namespace

void DebugView::setMode(Mode m) {
    mode_ = m;
    if (m != Mode::Fly) {
        // The object is kept and only its camera switched off, so the next flight reuses it. Left
        // on, its depth of 100 would keep it over the player's view.
        if (GameObject* f = fly_.get())
            if (auto* cam = f->getComponent<Camera>()) cam->setEnabled(false);
        // Outside Fly mode handle takes no events, so the release of a key held now would never
        // arrive here. Without this reset the next flight would start out drifting.
        forward_ = back_ = left_ = right_ = up_ = down_ = fast_ = false;
        return;
    }
    // The fly camera starts where the player's view is.
    placed_ = false;
    flyCamera();
}

void DebugView::cycle() {
    setMode(mode_ == Mode::Overlay ? Mode::Fly : mode_ == Mode::Fly ? Mode::Off : Mode::Overlay);
    engine_.log().info(std::string("debug view: ") + (mode_ == Mode::Fly       ? "fly camera"
                                                      : mode_ == Mode::Overlay ? "over the player's view"
                                                                               : "off"));
}

Camera* DebugView::flyCamera() {
    GameObject* f = fly_.get();
    // Happens on first use, and again when the old object has gone. A new object has no place yet,
    // so placed_ is cleared to make the block below copy the main camera once more.
    if (!f) {
        f = &engine_.createObject("DebugFlyCamera");
        auto& cam = f->addComponent<Camera>();
        cam.depth = 100;  // over every other camera of the screen
        cam.nearClipPlane = 0.05f;
        fly_ = Ref<GameObject>(f);
        placed_ = false;
    }
    auto* cam = f->getComponent<Camera>();
    // Runs once per placement. placed_ is set even when there is no main camera; the camera then
    // stays at the last stored position and angles instead of jumping when a main camera turns up
    // later.
    if (!placed_) {
        placed_ = true;
        if (auto* render = engine_.system<RenderSystem>(); render && render->mainCamera()) {
            Transform& from = render->mainCamera()->transform();
            position_ = from.position();
            Vec3 e = from.eulerAngles();
            // Brings a pitch given as 0 to 360 into -180 to 180: 350 becomes -10. The clamp in
            // handle relies on this, as it would turn 350 into 89 at the first mouse motion.
            pitch_ = e.x > 180 ? e.x - 360 : e.x;
            yaw_ = e.y;
        }
    }
    f->transform().setPositionAndRotation(position_, Quat::euler(pitch_, yaw_, 0));
    // Undoes the switching off that setMode does when flight ends.
    if (cam && !cam->enabled()) cam->setEnabled(true);
    return cam;
}

Camera* DebugView::viewCamera(RenderSystem& render) {
    if (mode_ == Mode::Fly) return flyCamera();
    if (Camera* main = render.mainCamera()) return main;
    // No main camera (a caught sequence looks through the teacher's): the top camera of the screen.
    Camera* top = nullptr;
    // Cameras that render into a texture are passed over, since their picture is not the screen's.
    // Of two with equal depth the first in the list wins. With no candidate the result is null,
    // and draw then shows only the help line.
    for (Camera* c : render.cameras())
        if (c->isActiveAndEnabled() && !c->targetTexture.get() && (!top || c->depth > top->depth)) top = c;
    return top;
}

bool DebugView::handle(const InputEvent& e) {
    if (mode_ != Mode::Fly) return false;
    using T = InputEvent::Type;
    if (e.type == T::KeyDown || e.type == T::KeyUp) {
        const bool down = e.type == T::KeyDown;
        // Points at the flag this key drives, or at nothing for other keys, which are handed back
        // untaken so that they still reach the rest of the program.
        bool* key = e.name == "W"            ? &forward_
                    : e.name == "S"          ? &back_
                    : e.name == "A"          ? &left_
                    : e.name == "D"          ? &right_
                    : e.name == "E"          ? &up_
                    : e.name == "Q"          ? &down_
                    : e.name == "Left Shift" ? &fast_
                                             : nullptr;
        if (!key) return false;
        *key = down;
        // A key let go still reaches the player's devices, so nothing stays held for them.
        return down;
    }
    if (e.type == T::MouseMove) {
        // 100 pixels of motion turn the view by 15 degrees. Yaw may grow without limit, but pitch
        // stops one degree short of straight up or down, so the view cannot tip over backwards.
        yaw_ += e.delta.x * kLookPerPixel;
        pitch_ = std::clamp(pitch_ + e.delta.y * kLookPerPixel, -89.0f, 89.0f);
        return true;
    }
    return false;
}

void DebugView::update(float dt) {
    if (mode_ != Mode::Fly) return;
    // Fetched every frame rather than stored, because a scene load can destroy the object between
    // two updates.
    Camera* cam = flyCamera();
    if (!cam) return;
    const Quat rotation = Quat::euler(pitch_, yaw_, 0);
    // Each difference of two flags is -1, 0 or 1, so opposite keys held together cancel out.
    Vec3 move{static_cast<float>(right_ - left_), static_cast<float>(up_ - down_),
              static_cast<float>(forward_ - back_)};
    // Only the forward and sideways part is turned by the view, so W flies where the camera looks,
    // up or down included, while E and Q move along the world's vertical. With Shift, a 0.01
    // second frame covers 4 x 3 x 0.01 = 0.12 metres. The vector is not normalised, so two keys at
    // once move faster than one.
    position_ = position_ + (rotation * Vec3{move.x, 0, move.z} + Vec3{0, move.y, 0}) *
                                (kFlySpeed * (fast_ ? 3 : 1) * dt);
    cam->transform().setPositionAndRotation(position_, rotation);
}

std::vector<std::pair<std::string, std::string>> DebugView::threatStates() const {
    std::vector<std::pair<std::string, std::string>> out;
    engine_.visitObjects(
        [&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            std::string s = stateOf(o);
            if (!s.empty()) out.emplace_back(o.path(), s);
        },
        false);
    return out;
}

void DebugView::draw(UiDrawList& list, RenderSystem& render, float width, float height) {
    // An empty screen has no aspect ratio, and project divides by the height.
    if (mode_ == Mode::Off || width <= 0 || height <= 0) return;
    if (Camera* cam = viewCamera(render)) drawScene(list, *cam, width, height);
    TextStyle style;
    style.size = 14;
    style.color = Color{0.9f, 1.0f, 0.6f, 1};
    style.wrap = false;
    const std::string help =
        mode_ == Mode::Fly
            ? "Debug view: fly camera (W A S D, Q E down and up, Shift faster, mouse looks). F2: off"
            : "Debug view over the player's view. F2: fly camera";
    // Bottom left, over the frame statistics' strip (F3), clear of the HUD's pause button and timer.
    const float y = std::max(4.0f, height - 56);
    list.quad({4, y, 9.0f + 7.2f * static_cast<float>(help.size()), 22}, kLabelBack);
    list.text({8, y, 7.2f * static_cast<float>(help.size()), 22}, help, style);
}

void DebugView::drawScene(UiDrawList& list, Camera& cam, float width, float height) {
    Painter paint{list, cam, width, height};
    const Vec3 eye = cam.transform().position();

    if (auto* nav = engine_.system<NavigationSystem>())
        if (NavMesh* mesh = nav->navMesh())
            for (auto& poly : mesh->polygonOutlines()) {
                // The reach is measured from the eye to the polygon's first corner, not to its
                // nearest edge.
                if (poly.empty() || (poly.front() - eye).length() > kNavmeshReach) continue;
                // The remainder joins the last corner back to the first and so closes the outline.
                // The navmesh is drawn before everything else and spends the shared dot budget
                // first, so raising kNavmeshReach can leave fewer dots for volumes and routes.
                for (std::size_t i = 0; i < poly.size(); ++i)
                    paint.line(poly[i] + Vec3{0, 0.03f, 0}, poly[(i + 1) % poly.size()] + Vec3{0, 0.03f, 0},
                               kNavmesh, 1.5f);
            }

    engine_.visitObjects(
        [&](GameObject& o) {
            if (!o.activeInHierarchy()) return;
            const bool sight = isSightVolume(o);
            for (auto* c : o.getComponents<Collider>()) {
                // Solid colliders are drawn only on sight volumes; otherwise every wall and prop
                // with a collider would be outlined.
                if (!c->enabled() || (!c->isTrigger && !sight)) continue;
                const Color color = sight ? kSight : kTrigger;
                Transform& t = o.transform();
                const Vec3 scale = t.lossyScale();
                // The collider's centre is in the object's own space, so it is scaled first, then
                // rotated, then moved. A centre of (0, 1, 0) at scale 2 ends up 2 units along the
                // object's own up axis.
                const Vec3 center =
                    t.position() +
                    t.rotation() * Vec3{c->center.x * scale.x, c->center.y * scale.y, c->center.z * scale.z};
                if (auto* b = dynamic_cast<BoxCollider*>(c)) {
                    paint.box(center,
                              Vec3{b->size.x * scale.x, b->size.y * scale.y, b->size.z * scale.z} * 0.5f,
                              t.rotation(), color);
                } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
                    // A sphere stays round under uneven scale by taking the largest axis: radius
                    // 0.5 at scale (1, 3, 2) gives 1.5. The absolute values allow for mirrored
                    // objects with negative scale.
                    const float r =
                        s->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
                    paint.ring(center, r, color);
                } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
                    const float r = k->radius * std::max(std::abs(scale.x), std::abs(scale.z));
                    // Half the height, end caps included, so h - r is the distance from the middle
                    // to the centre of a cap. Height 2 and radius 0.5 at scale 1 put the rings 0.5
                    // above and below the centre.
                    const float h = k->height * std::abs(scale.y) / 2;
                    paint.ring(center + Vec3{0, h - r, 0}, r, color);
                    paint.ring(center - Vec3{0, h - r, 0}, r, color);
                }
            }
            if (o.tag() == "Waypoint") {
                paint.marker(o.transform().position(), kRoute, 7);
                paint.label(o.transform().position() + Vec3{0, 0.35f, 0}, o.name(), kRoute);
            }
            if (auto* e = o.getComponent<Grim_Enemy>(); e && !e->points.empty()) {
                const std::size_t n = e->points.size();
                // The route is a loop: the last point is joined to the first. A missing waypoint
                // drops the two legs that touch it and leaves the others.
                for (std::size_t i = 0; i < n; ++i) {
                    GameObject* a = e->points[i].get();
                    GameObject* b = e->points[(i + 1) % n].get();
                    if (a && b)
                        paint.line(a->transform().position() + Vec3{0, 0.1f, 0},
                                   b->transform().position() + Vec3{0, 0.1f, 0}, kRoute);
                }
                const std::size_t next = static_cast<std::size_t>(std::max(0, e->destPoint)) % n;
                if (GameObject* p = e->points[next].get()) {
                    paint.line(o.transform().position() + Vec3{0, 0.1f, 0},
                               p->transform().position() + Vec3{0, 0.1f, 0}, kSight, 1.5f);
                    paint.marker(p->transform().position(), kSight, 11);
                }
            }
            std::string state = stateOf(o);
            if (!state.empty())
                paint.label(o.transform().position() + Vec3{0, 2.2f, 0}, o.name() + ": " + state,
                            Color::white());
        },
        false);
}

}  // namespace hp
