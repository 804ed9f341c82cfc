#include "app/script_player.h"

#include <algorithm>
#include <cmath>

#include "app/game_host.h"

namespace hp {

namespace {
// Buttons and keys are pressed; anything else is an axis.
bool isButtonName(const std::string& n) {
    return n != "Horizontal" && n != "Vertical" && n != "Mouse X" && n != "Mouse Y";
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
    : game_(game), pending_(std::move(actions)) {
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

std::optional<double> ScriptPlayer::dueAt(const ScriptAction& a) const {
    if (a.scene.empty()) return a.at;
    auto it = sceneStarts_.find(a.scene);
    if (it == sceneStarts_.end()) return std::nullopt;
    return it->second + a.after;
}

void ScriptPlayer::problem(std::string what) {
    game_.engine().log().error("runner: " + what);
    problems_.push_back(std::move(what));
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
    // Every due action, earliest first (ties in script order); applying one may not load a scene
    // before the frame runs, so the set is fixed here.
    std::vector<std::pair<double, size_t>> due;
    for (size_t i = 0; i < pending_.size(); ++i)
        if (auto t = dueAt(pending_[i]); t && *t <= now + 1e-9) due.emplace_back(*t, i);
    if (due.empty()) return;
    std::stable_sort(due.begin(), due.end(), [](auto& x, auto& y) { return x.first < y.first; });
    std::vector<ScriptAction> nowDue;
    std::vector<bool> taken(pending_.size(), false);
    for (const auto& d : due) {
        nowDue.push_back(pending_[d.second]);
        taken[d.second] = true;
    }
    std::vector<ScriptAction> rest;
    for (size_t i = 0; i < pending_.size(); ++i)
        if (!taken[i]) rest.push_back(std::move(pending_[i]));
    pending_ = std::move(rest);
    for (const auto& a : nowDue) apply(a);
}

void ScriptPlayer::apply(const ScriptAction& a) {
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
            held_.push_back({a.target, isButtonName(a.target), *dueAt(a) + a.duration});
            break;
        case K::Look:
            in.addAxisDelta("Mouse X", a.look.x);
            in.addAxisDelta("Mouse Y", a.look.y);
            break;
        case K::Click: {
            GameObject* button = e.findIncludingInactive(a.target);
            if (!button) return problem("no button \"" + a.target + "\" to click");
            if (!game_.clickButton(*button)) problem("button \"" + a.target + "\" cannot be clicked now");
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
                if (!target) return problem("no object or component \"" + type + "\" to call " + op + " on");
                const OpInfo* info = e.registry().findOp(*target, op);
                if (!info) return problem(type + " has no operation \"" + op + "\"");
                e.registry().call(*target, op, argFromJson(a.arg, info->arg, e));
            } else {
                for (auto& c : object->components())
                    if (const OpInfo* info = e.registry().findOp(*c, op)) {
                        e.registry().call(*c, op, argFromJson(a.arg, info->arg, e));
                        return;
                    }
                if (!callOperation(*object, "", op, argFromJson(a.arg, ArgKind::Bool, e)))
                    problem("\"" + a.target + "\" has no operation \"" + op + "\"");
            }
            break;
        }
        case K::Teleport: {
            GameObject* o = e.findIncludingInactive(a.target);
            if (!o) return problem("no object \"" + a.target + "\" to teleport");
            o->transform().setPosition(a.position);
            if (a.yaw) o->transform().setRotation(Quat::euler(0, *a.yaw, 0));
            break;
        }
        case K::WalkTo:
        case K::LookAt:
            game_.steer(a);
            break;
        case K::Pause:
            e.setAppPaused(true);
            break;
        case K::Resume:
            e.setAppPaused(false);
            break;
    }
}

}  // namespace hp
