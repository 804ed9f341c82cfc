#include "app/play_recorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "app/game_host.h"
#include "app/runner_script.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace hp {

using nlohmann::json;

namespace {
// Six decimals keep every time far inside its half frame (a 1000 fps frame is 1000 microseconds).
double rounded(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}

// A float as the shortest decimal that reads back as the same float: the replay feeds exactly what was
// recorded, and the file stays readable (0.1, not 0.10000000149011612).
double shortest(float v) {
    char text[32];
    auto [end, ec] = std::to_chars(std::begin(text), std::end(text), v);
    if (ec != std::errc()) return static_cast<double>(v);
    return std::strtod(std::string(text, end).c_str(), nullptr);
}
}  // namespace

PlayRecorder::PlayRecorder(GameHost& game, std::string startScene, double dt, std::uint64_t seed)
    : game_(game), startScene_(std::move(startScene)), dt_(dt), seed_(seed) {
    game_.onRunnerClick = [this](const std::string& path) { pendingClicks_.push_back(path); };
    if (UiSystem* ui = game_.ui())
        ui->onPointerClick = [this](GameObject& button, int contact) {
            // A finger's clicks come back with the finger.
            if (contact == UiContact::kPointer) pendingClicks_.push_back(button.path());
        };
}

PlayRecorder::~PlayRecorder() {
    game_.onRunnerClick = nullptr;
    if (UiSystem* ui = game_.ui()) ui->onPointerClick = nullptr;
}

void PlayRecorder::paused(bool on) {
    pendingPauses_.push_back(on);
}

void PlayRecorder::beforeFrame(double frameStart) {
    Frame f;
    f.start = frameStart;
    f.pauses = std::move(pendingPauses_);
    pendingPauses_.clear();
    // Held axes are read as the frame begins, after every feeder (devices, script, steering) had its say;
    // buttons and look deltas once the frame has latched them.
    const Input& in = game_.engine().input();
    f.horizontal = in.getAxis("Horizontal");
    f.vertical = in.getAxis("Vertical");
    frames_.push_back(std::move(f));
    inFrame_ = true;
}

void PlayRecorder::afterFrame() {
    if (!inFrame_ || frames_.empty()) return;
    inFrame_ = false;
    const Input& in = game_.engine().input();
    Frame& f = frames_.back();
    for (auto& name : in.heldButtons())
        if (!heldByFingers_.count(name)) f.buttons.insert(name);
    f.lookX = in.getAxis("Mouse X") - lookFedInFrame_.x;
    f.lookY = in.getAxis("Mouse Y") - lookFedInFrame_.y;
    f.clicks = std::move(pendingClicks_);
    pendingClicks_.clear();
    recordTouches(f);
    lookFedInFrame_ = {in.pendingAxisDelta("Mouse X"), in.pendingAxisDelta("Mouse Y")};
    heldByFingers_.clear();
    if (UiSystem* ui = game_.ui())
        for (auto& name : ui->virtualButtonsHeldByFingers()) heldByFingers_.insert(name);
}

void PlayRecorder::recordTouches(Frame& f) {
    const Vec2 screen = kUiReferenceResolution;
    std::vector<int> lifted;
    for (const Touch& t : game_.engine().input().touches()) {
        if (t.phase == Touch::Phase::Stationary) continue;
        auto it = fingers_.find(t.id);
        if (it == fingers_.end()) {
            if (t.phase == Touch::Phase::Ended) continue;  // down before the recording began
            // The lowest number no finger has (a finger down before the recording began counts from
            // its first move).
            int n = 0;
            for (;;) {
                bool taken = false;
                for (auto& [id, number] : fingers_) taken = taken || number == n;
                if (!taken) break;
                ++n;
            }
            if (n > kMaxScriptFinger) continue;  // more fingers than a script holds
            it = fingers_.emplace(t.id, n).first;
        }
        const char* phase = t.phase == Touch::Phase::Began   ? "down"
                            : t.phase == Touch::Phase::Ended ? "up"
                                                             : "move";
        const Vec2 p{std::clamp(t.position.x, 0.0f, screen.x), std::clamp(t.position.y, 0.0f, screen.y)};
        f.touches.push_back({it->second, p, phase});
        if (t.phase == Touch::Phase::Ended) lifted.push_back(t.id);
    }
    // Numbers are given back only after the frame, so a finger that lifts as another touches down
    // does not share its number within one frame.
    for (int id : lifted) fingers_.erase(id);
}

double PlayRecorder::dueOf(std::size_t i) const {
    if (i == 0) return 0;
    if (i < frames_.size()) return (frames_[i - 1].start + frames_[i].start) / 2;
    return frames_.back().start + dt_ / 2;  // just after the last frame
}

json PlayRecorder::script() const {
    struct Timed {
        double at;
        int order;  // within one frame: pauses, buttons, axes, looks, touches, then clicks
        json action;
    };
    std::vector<Timed> out;
    auto add = [&](std::size_t frame, int order, json action) {
        const double at = rounded(dueOf(frame));
        action["at"] = at;
        out.push_back({at, order, std::move(action)});
    };
    const std::size_t n = frames_.size();
    for (std::size_t i = 0; i < n; ++i)
        for (bool on : frames_[i].pauses) {
            json a = json::object();
            a[on ? "pause" : "resume"] = true;
            add(i, 0, std::move(a));
        }
    // A button held for one frame is a press; longer, a hold for as long as it was held.
    std::set<std::string> names;
    for (auto& f : frames_) names.insert(f.buttons.begin(), f.buttons.end());
    for (auto& name : names) {
        for (std::size_t i = 0; i < n;) {
            if (!frames_[i].buttons.count(name)) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < n && frames_[end].buttons.count(name)) ++end;
            json a = json::object();
            if (end - i == 1) {
                a["press"] = name;
            } else {
                a["hold"] = name;
                a["for"] = rounded(dueOf(end) - rounded(dueOf(i)));
            }
            add(i, 1, std::move(a));
            i = end;
        }
    }
    // The movement axes: one hold per stretch of frames at the same value.
    for (const char* axis : {"Horizontal", "Vertical"}) {
        const bool h = axis[0] == 'H';
        auto valueAt = [&](std::size_t i) { return h ? frames_[i].horizontal : frames_[i].vertical; };
        for (std::size_t i = 0; i < n;) {
            const float v = valueAt(i);
            std::size_t end = i + 1;
            while (end < n && valueAt(end) == v) ++end;
            if (v != 0) {
                json a = json::object();
                a["hold"] = axis;
                a["value"] = shortest(v);
                a["for"] = rounded(dueOf(end) - rounded(dueOf(i)));
                add(i, 2, std::move(a));
            }
            i = end;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        const Frame& f = frames_[i];
        if (f.lookX != 0 || f.lookY != 0) {
            json a = json::object();
            a["look"] = json::array({shortest(f.lookX), shortest(f.lookY)});
            add(i, 3, std::move(a));
        }
        for (auto& t : f.touches) {
            json a = json::object();
            a["touch"] = json::array({shortest(t.position.x), shortest(t.position.y)});
            a["finger"] = t.finger;
            a["phase"] = t.phase;
            add(i, 4, std::move(a));
        }
        for (auto& path : f.clicks) {
            json a = json::object();
            a["click"] = path;
            add(i, 5, std::move(a));
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Timed& a, const Timed& b) {
        return a.at < b.at || (a.at == b.at && a.order < b.order);
    });
    json actions = json::array();
    for (auto& t : out) actions.push_back(std::move(t.action));
    json s = json::object();
    std::string scene = startScene_.empty() ? "the menu" : startScene_;
    const std::string dt = json(dt_).dump();  // every digit: the replay must step by the same time
    s["comment"] = "Recorded play from " + scene + " at a frame time of " + dt + " s, seed " +
                   std::to_string(seed_) + ". Play it back with: hallpass --headless" +
                   (startScene_.empty() ? std::string() : " --scene " + startScene_) + " --dt " + dt +
                   " --seed " + std::to_string(seed_) + " --script FILE";
    s["actions"] = std::move(actions);
    return s;
}

bool PlayRecorder::write(const std::string& path, std::string& problem) const {
    std::ofstream out(path, std::ios::trunc);
    if (out) {
        // One action a line: long recordings stay readable and diff well.
        json s = script();
        out << "{\"comment\": " << s["comment"].dump() << ",\n \"actions\": [";
        const json& actions = s["actions"];
        for (std::size_t i = 0; i < actions.size(); ++i) out << (i ? ",\n  " : "\n  ") << actions[i].dump();
        out << "\n ]}\n";
    }
    if (!out) {
        problem = "cannot write the recording " + path;
        return false;
    }
    return true;
}

}  // namespace hp
