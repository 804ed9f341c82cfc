#include "app/script_player.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/game_host.h"
#include "platform/ui/ui_system.h"

namespace hp {

namespace {
// A script's fingers, told apart from the screen's own (a windowed run with a script).
constexpr int kScriptFingerIds = 1 << 20;

// Buttons and keys are pressed; anything else is an axis.
bool isButtonName(const std::string& n) {
    return n != "Horizontal" && n != "Vertical" && n != "Mouse X" && n != "Mouse Y";
}

// An action's time as the script gives it, which names the action in messages: "at 8 s", "6 s into Level2".
std::string whenDue(const ScriptAction& a) {
    std::ostringstream s;
    if (a.scene.empty())
        s << "at " << a.at << " s";
    else
        s << a.after << " s into " << a.scene;
    return s.str();
}

Arg argFromJson(const nlohmann::json& j, ArgKind kind, Engine& engine) {
    if (j.is_null()) return {};
    switch (kind) {
        case ArgKind::Bool:
            return j.is_boolean() ? Arg(j.get<bool>()) : Arg(j.is_number() && j.get<double>() != 0);
        case ArgKind::Int:
            return j.is_number() ? Arg(static_cast<int>(j.get<double>())) : Arg{};
        case ArgKind::Float:
            return j.is_number() ? Arg(j.get<float>()) : Arg{};
        case ArgKind::String:
            return j.is_string() ? Arg(j.get<std::string>()) : Arg(j.dump());
        case ArgKind::Object:
            return j.is_string() ? Arg(engine.findIncludingInactive(j.get<std::string>())) : Arg{};
        case ArgKind::None:
            return {};
    }
    return {};
}
}  // namespace

ScriptPlayer::ScriptPlayer(GameHost& game, std::vector<ScriptAction> actions)
    : game_(game), actions_(std::move(actions)), applied_(actions_.size(), false) {
    Engine& e = game_.engine();
    // The scene the game started with counts as loaded when the first frame begins.
    if (!e.activeSceneName().empty()) justLoaded_ = e.activeSceneName();
    previousOnSceneLoaded_ = e.onSceneLoaded;
    e.onSceneLoaded = [this] {
        if (previousOnSceneLoaded_) previousOnSceneLoaded_();
        justLoaded_ = game_.engine().activeSceneName();
    };
}

ScriptPlayer::~ScriptPlayer() {
    game_.engine().onSceneLoaded = previousOnSceneLoaded_;
}

size_t ScriptPlayer::pending() const {
    return static_cast<size_t>(std::count(applied_.begin(), applied_.end(), false));
}

std::optional<std::string> ScriptPlayer::notReached() const {
    const size_t n = pending();
    if (n == 0 || firstPending_ >= actions_.size()) return std::nullopt;
    return std::to_string(n) + (n == 1 ? " action was" : " actions were") +
           " not reached by the end of the run; the first is due " + whenDue(actions_[firstPending_]);
}

std::optional<double> ScriptPlayer::dueAt(size_t index) const {
    const ScriptAction& a = actions_[index];
    if (a.scene.empty()) return a.at;
    // A scene-timed action waits for every action before it, and for its scene to be the one running.
    // While a load is asked for (a RESTART clicked just before it), the running scene is on its way out:
    // the action waits for the load and counts from it, even when it loads the same scene again.
    const Engine& e = game_.engine();
    if (index != firstPending_ || e.sceneLoadRequested() || e.activeSceneName() != a.scene)
        return std::nullopt;
    auto it = sceneStarts_.find(a.scene);
    if (it == sceneStarts_.end()) return std::nullopt;
    return it->second + a.after;
}

void ScriptPlayer::problem(const ScriptAction& a, const std::string& what, bool logged, bool fault) {
    std::string line = whenDue(a) + ": " + what;
    if (!logged) game_.engine().log().error("runner: " + line);
    if (fault) faults_.push_back(line);
    problems_.push_back(std::move(line));
}

void ScriptPlayer::beforeFrame(double now) {
    Input& in = game_.engine().input();
    for (auto it = held_.begin(); it != held_.end();) {
        if (now + 1e-9 >= it->until) {
            if (it->button)
                in.releaseButton(it->name);
            else
                in.clearAxis(it->name);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    if (justLoaded_) {
        sceneStarts_[*justLoaded_] = now;
        justLoaded_.reset();
    }
    // The earliest due action first (ties in script order), again and again: applying one may let
    // the scene-timed action after it become due in this same frame. A load an action asks for happens
    // only after the frame, so the running scene stays the same meanwhile.
    for (;;) {
        std::optional<size_t> next;
        double nextDue = 0;
        for (size_t i = firstPending_; i < actions_.size(); ++i) {
            if (applied_[i]) continue;
            auto t = dueAt(i);
            if (!t || *t > now + 1e-9) continue;
            if (!next || *t < nextDue) {
                next = i;
                nextDue = *t;
            }
        }
        if (!next) return;
        applied_[*next] = true;
        while (firstPending_ < actions_.size() && applied_[firstPending_]) ++firstPending_;
        apply(actions_[*next], nextDue);
    }
}

void ScriptPlayer::apply(const ScriptAction& a, double due) {
    Engine& e = game_.engine();
    Input& in = e.input();
    using K = ScriptAction::Kind;
    switch (a.kind) {
        case K::Press:
            in.tapButton(a.target);
            in.noteKeyPressed(a.target);  // a key name ("G") also reaches a settings screen listening for one
            break;
        case K::Hold:
            if (isButtonName(a.target))
                in.pressButton(a.target);
            else
                in.setAxis(a.target, a.value);
            held_.push_back({a.target, isButtonName(a.target), due + a.duration});
            break;
        case K::Look:
            in.addAxisDelta("Mouse X", a.look.x);
            in.addAxisDelta("Mouse Y", a.look.y);
            break;
        case K::Click: {
            GameObject* button = e.findIncludingInactive(a.target);
            if (!button) return problem(a, "no button \"" + a.target + "\" to click");
            if (!game_.clickButton(*button))
                problem(a, "button \"" + a.target + "\" cannot be clicked now", false, false);
            break;
        }
        case K::Call: {
            std::string type = a.target, op = a.op;
            if (op.empty()) {
                auto dot = a.target.find('.');
                type = a.target.substr(0, dot);
                op = a.target.substr(dot + 1);
            }
            Component* target = nullptr;
            GameObject* object = a.op.empty() ? nullptr : e.findIncludingInactive(a.target);
            if (!object) {
                e.visitObjects([&](GameObject& o) {
                    if (!target) target = o.getComponentByType(type);
                });
                if (!target)
                    return problem(a, "no object or component \"" + type + "\" to call " + op + " on");
                const OpInfo* info = e.registry().findOp(*target, op);
                if (!info) return problem(a, type + " has no operation \"" + op + "\"");
                e.registry().call(*target, op, argFromJson(a.arg, info->arg, e));
            } else {
                for (auto& c : object->components())
                    if (const OpInfo* info = e.registry().findOp(*c, op)) {
                        e.registry().call(*c, op, argFromJson(a.arg, info->arg, e));
                        return;
                    }
                if (!callOperation(*object, "", op, argFromJson(a.arg, ArgKind::Bool, e)))
                    problem(a, "\"" + a.target + "\" has no operation \"" + op + "\"");
            }
            break;
        }
        case K::Teleport: {
            GameObject* o = e.findIncludingInactive(a.target);
            if (!o) return problem(a, "no object \"" + a.target + "\" to teleport");
            o->transform().setPosition(a.position);
            if (a.yaw) o->transform().setRotation(Quat::euler(0, *a.yaw, 0));
            break;
        }
        case K::WalkTo:
        case K::LookAt:
            // The steering has logged it already.
            if (auto fault = game_.steer(a)) problem(a, *fault, true);
            break;
        case K::Touch: {
            Vec2 place = a.screen;
            if (!a.target.empty()) {
                GameObject* element = e.findIncludingInactive(a.target);
                if (!element) return problem(a, "no UI element \"" + a.target + "\" to touch");
                UiSystem* ui = game_.ui();
                const auto rect = ui ? ui->screenRectOf(*element) : std::nullopt;
                // Not laid out now (hidden): like a tap where nothing shows, no fault of the script.
                if (!rect) return problem(a, "\"" + a.target + "\" is not on the screen now", false, false);
                place = UiSystem::screenToInput({rect->x + rect->width / 2, rect->y + rect->height / 2},
                                                ui->screenSize()) +
                        a.offset;
            }
            // A finger says the player is on a phone: the HUD shows its touch controls.
            in.setLastDevice(InputDevice::Touch);
            in.touch(kScriptFingerIds + a.finger, place, a.touchPhase);
            break;
        }
        case K::Pause:
            e.setAppPaused(true);
            break;
        case K::Resume:
            e.setAppPaused(false);
            break;
    }
}

}  // namespace hp
