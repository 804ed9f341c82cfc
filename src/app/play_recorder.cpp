#include "app/play_recorder.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "app/game_host.h"
#include "platform/ui/ui_system.h"

namespace hp {

using nlohmann::json;

namespace {
// Six decimals keep every time far inside its half frame (a 1000 fps frame is 1000 microseconds).
double rounded(double seconds) {
    return std::round(seconds * 1e6) / 1e6;
}
}  // namespace

PlayRecorder::PlayRecorder(GameHost& game, std::string startScene, double dt, std::uint64_t seed)
    : game_(game), startScene_(std::move(startScene)), dt_(dt), seed_(seed) {
    game_.onRunnerClick = [this](const std::string& path) { pendingClicks_.push_back(path); };
    if (UiSystem* ui = game_.ui())
        ui->onPointerClick = [this](GameObject& button) { pendingClicks_.push_back(button.path()); };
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
    for (auto& name : in.heldButtons()) f.buttons.insert(name);
    f.lookX = in.getAxis("Mouse X");
    f.lookY = in.getAxis("Mouse Y");
    f.clicks = std::move(pendingClicks_);
    pendingClicks_.clear();
}

double PlayRecorder::dueOf(std::size_t i) const {
    if (i == 0) return 0;
    if (i < frames_.size()) return (frames_[i - 1].start + frames_[i].start) / 2;
    return frames_.back().start + dt_ / 2;  // just after the last frame
}

json PlayRecorder::script() const {
    struct Timed {
        double at;
        int order;  // within one frame: pauses, buttons, axes, looks, then clicks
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
                a["value"] = static_cast<double>(v);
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
            a["look"] = json::array({static_cast<double>(f.lookX), static_cast<double>(f.lookY)});
            add(i, 3, std::move(a));
        }
        for (auto& path : f.clicks) {
            json a = json::object();
            a["click"] = path;
            add(i, 4, std::move(a));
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
