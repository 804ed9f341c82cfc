/*
 * Turns the argument list into options, or into one message for the first thing wrong with it.
 * Number texts pass a strict check of their form before they are converted, and each flag's own
 * range is checked as it is read. Rules that join several flags wait until the whole list is read,
 * so the order of the flags does not matter.
 */
#include "app/runner_options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace hp {

namespace {
// Decimal numbers only: digits with an optional point and exponent ("12", "0.5", "1e-3"). No sign, no
// hex ("0x10"), no "inf" or "nan", no spaces: what a person means by a number of seconds.
bool isDecimal(const std::string& s, bool wholeOnly) {
    // Moves `i` past a run of digits and returns how many there were, so the caller can tell an
    // empty run from a real one.
    auto digitsFrom = [&](std::size_t& i) {
        std::size_t n = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++n;
        return n;
    };
    std::size_t i = 0;
    std::size_t digits = digitsFrom(i);
    // A whole number ends where its digits end, so "12" passes while "1e3" and "12.0" do not.
    if (wholeOnly) return digits > 0 && i == s.size();
    if (i < s.size() && s[i] == '.') {
        ++i;
        // Digits on both sides of the point are counted together: "5." and ".5" pass, "." alone
        // does not.
        digits += digitsFrom(i);
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // An exponent needs a digit of its own, so "1e" and "1e+" are refused.
        if (digitsFrom(i) == 0) return false;
    }
    return i == s.size();
}
bool parseDouble(const std::string& s, double& out) {
    // The form is checked first because from_chars by itself would take "-1", "inf" and "nan". A
    // number too large for a double, such as "1e999", passes the form and fails on the error code.
    if (!isDecimal(s, false)) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}
template <class I>
bool parseInt(const std::string& s, I& out) {
    if (!isDecimal(s, true)) return false;
    // A value that does not fit the type gives an error code instead of wrapping round.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
std::string secondsText(double s) {
    std::ostringstream out;
    out << s;
    return out.str();
}
}  // namespace

long runnerFrameCount(const RunnerOptions& o) {
    if (o.frames) return *o.frames;
    // Rounded, since dividing two doubles can land just beside the whole number meant: the default
    // 10 s at 1/60 gives 600 frames. A half goes up, so 1 s at 0.4 (2.5) gives 3.
    return static_cast<long>(std::llround((o.seconds ? *o.seconds : 10.0) / o.dt));
}

std::string runnerUsage() {
    return "usage: hallpass [--headless] [--scene NAME|INDEX] [--seconds S | --frames N] [--dt D] [--seed "
           "N]\n"
           "                [--script FILE] [--data-dir DIR] [--report FILE|-] [--watch PATH|TYPE]...\n"
           "                [--assets DIR] [--screenshot FILE] [--validate] [--version]\n"
           "                [--live] [--record FILE]\n";
}

// A repeated flag keeps its last value, except --watch, which collects them. Neither --help nor
// --version ends the reading, so a bad flag beside them is still refused.
std::variant<RunnerOptions, std::string> parseRunnerOptions(const std::vector<std::string>& args) {
    RunnerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            // A word that begins with "--" is the next flag, not a value: "--script --live"
            // reports that --script needs one. A single "-" passes, as --report needs it.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            // Moves the outer loop's index too, so the value is not read again as an option.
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
        else if (a == "--live")
            o.live = true;
        else if (a == "--scene" || a == "--script" || a == "--data-dir" || a == "--report" ||
                 a == "--watch" || a == "--assets" || a == "--screenshot" || a == "--seconds" ||
                 a == "--frames" || a == "--dt" || a == "--seed" || a == "--record") {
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
            else if (a == "--record")
                o.record = v;
            else if (a == "--seconds") {
                double s;
                if (!parseDouble(v, s)) return "--seconds takes a number of seconds, not \"" + v + "\"";
                o.seconds = s;
            } else if (a == "--frames") {
                long n;
                // The parse comes first in the condition, so `n` is not read when nothing was
                // stored in it.
                if (!parseInt(v, n) || n < 1 || n > kMaxRunnerFrames)
                    return "--frames takes a whole number of frames from 1 to " +
                           std::to_string(kMaxRunnerFrames) + ", not \"" + v + "\"";
                o.frames = n;
            } else if (a == "--dt") {
                double d;
                if (!parseDouble(v, d) || d < kMinRunnerDt || d > kMaxRunnerDt)
                    return "--dt takes a frame time in seconds from 0.0001 to 1, not \"" + v + "\"";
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
    if (o.seconds) {
        // Checked against the frame time, whichever order the flags came in.
        const double frames = std::round(*o.seconds / o.dt);
        // Rounds as runnerFrameCount does: at a dt of 0.5, 0.2 s is 0.4 frames and refused, while
        // 0.25 s is 0.5 and counts as one.
        if (frames < 1)
            return "--seconds " + secondsText(*o.seconds) + " is less than one frame of --dt " +
                   secondsText(o.dt);
        // Compared as a double, so a huge count is refused before runnerFrameCount casts it to
        // long.
        if (frames > static_cast<double>(kMaxRunnerFrames))
            return "--seconds " + secondsText(*o.seconds) + " at --dt " + secondsText(o.dt) +
                   " is more than " + std::to_string(kMaxRunnerFrames) + " frames";
    }
    if (o.screenshot && o.headless) return "--screenshot needs a window; drop --headless";
    return o;
}

}  // namespace hp
