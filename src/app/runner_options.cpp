#include "app/runner_options.h"

#include <charconv>
#include <cmath>

namespace hp {

namespace {
bool parseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}
template <class I>
bool parseInt(const std::string& s, I& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string runnerUsage() {
    return "usage: hallpass [--headless] [--scene NAME|INDEX] [--seconds S | --frames N] [--dt D] [--seed "
           "N]\n"
           "                [--script FILE] [--data-dir DIR] [--report FILE|-] [--watch PATH|TYPE]...\n"
           "                [--assets DIR] [--screenshot FILE] [--validate] [--version]\n";
}

std::variant<RunnerOptions, std::string> parseRunnerOptions(const std::vector<std::string>& args) {
    RunnerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            o.headless = true;
        else if (a == "--validate")
            o.validate = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--scene" || a == "--script" || a == "--data-dir" || a == "--report" ||
                 a == "--watch" || a == "--assets" || a == "--screenshot" || a == "--seconds" ||
                 a == "--frames" || a == "--dt" || a == "--seed") {
            if (!value(v)) return a + " needs a value";
            if (a == "--scene")
                o.scene = v;
            else if (a == "--script")
                o.script = v;
            else if (a == "--data-dir")
                o.dataDir = v;
            else if (a == "--report")
                o.report = v;
            else if (a == "--watch")
                o.watch.push_back(v);
            else if (a == "--assets")
                o.assets = v;
            else if (a == "--screenshot")
                o.screenshot = v;
            else if (a == "--seconds") {
                double s;
                if (!parseDouble(v, s) || s < 0)
                    return "--seconds takes a number of seconds, not \"" + v + "\"";
                o.seconds = s;
            } else if (a == "--frames") {
                long n;
                if (!parseInt(v, n) || n < 0)
                    return "--frames takes a whole number of frames, not \"" + v + "\"";
                o.frames = n;
            } else if (a == "--dt") {
                double d;
                if (!parseDouble(v, d) || d <= 0 || d > 1)
                    return "--dt takes a frame time in seconds (0 < D <= 1), not \"" + v + "\"";
                o.dt = d;
            } else if (a == "--seed") {
                std::uint64_t s;
                if (!parseInt(v, s)) return "--seed takes a whole number, not \"" + v + "\"";
                o.seed = s;
            }
        } else {
            return "unknown option \"" + a + "\"";
        }
    }
    if (o.seconds && o.frames) return "give --seconds or --frames, not both";
    if (o.screenshot && o.headless) return "--screenshot needs a window; drop --headless";
    return o;
}

}  // namespace hp
