/*
 * Converts parsed JSON into fog and ambient settings and into named materials. Wrong input is
 * reported by appending a message to the caller's fault list, and reading goes on with the next
 * field. Scene settings are written straight into the caller's struct, so a key that is absent or
 * of the wrong type leaves the earlier value. A material is instead built aside from defaults and
 * enters the library only if every field in it was accepted.
 */
#include "platform/render/render_settings.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/asset_path.h"

namespace hp {

// Writes `out` only on success, so callers can pass the live field and keep its old value when the
// text is bad. "#ff8000" gives 255/255, 128/255 and 0/255, about (1, 0.502, 0), with alpha 1.
bool readColor(const Json& j, Color& out) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // The fourth entry starts at 1, so a list of three numbers is opaque.
        float v[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return false;
            v[i] = j[i].get<float>();
        }
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // The lengths count the '#': 7 is six digits, 9 is eight digits with alpha.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // strtol would quietly stop at a bad digit, so all digits are checked first. The cast is
        // needed because isxdigit is undefined for negative char values.
        for (std::size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        // `at` is the index of a pair's first digit, so the channels start at 1, 3, 5 and 7.
        auto part = [&](std::size_t at) {
            return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
        };
        out = {part(1), part(3), part(5), s.size() == 9 ? part(7) : 1.0f};
        return true;
    }
    return false;
}

namespace {

// A missing key is no fault and leaves `out` as it was.
void readNumber(const Json& obj, const char* key, float& out, const std::string& where,
                std::vector<std::string>& faults) {
    if (!obj.contains(key)) return;
    if (obj[key].is_number())
        out = obj[key].get<float>();
    else
        faults.push_back(where + "/" + key + ": expected a number");
}

}  // namespace

// The result tells whether a key was present, not whether it was valid: a "fog" that is not an
// object still returns true and adds a fault.
bool readSceneRenderSettings(const Json& settings, SceneRenderSettings& out,
                             std::vector<std::string>& faults) {
    if (!settings.is_object()) return false;
    bool said = false;
    if (settings.contains("fog")) {
        said = true;
        const Json& f = settings["fog"];
        if (!f.is_object()) {
            faults.push_back("/fog: expected an object");
        } else {
            FogSettings& fog = out.fog;
            if (f.contains("enabled")) {
                if (f["enabled"].is_boolean())
                    fog.enabled = f["enabled"].get<bool>();
                else
                    faults.push_back("/fog/enabled: expected true or false");
            }
            if (f.contains("color") && !readColor(f["color"], fog.color))
                faults.push_back("/fog/color: expected a colour");
            if (f.contains("mode")) {
                const Json& m = f["mode"];
                // Either the name or its number is accepted. Comparing JSON values of unrelated
                // types gives false, so an object or a list ends in the fault branch.
                if (m == "linear" || m == 0)
                    fog.mode = FogMode::Linear;
                else if (m == "exponential" || m == 1)
                    fog.mode = FogMode::Exponential;
                else if (m == "exponentialSquared" || m == 2)
                    fog.mode = FogMode::ExponentialSquared;
                else
                    faults.push_back(
                        "/fog/mode: expected \"linear\", \"exponential\" or \"exponentialSquared\"");
            }
            readNumber(f, "start", fog.start, "/fog", faults);
            readNumber(f, "end", fog.end, "/fog", faults);
            readNumber(f, "density", fog.density, "/fog", faults);
            if (fog.density < 0) faults.push_back("/fog/density: must not be negative");
        }
    }
    if (settings.contains("ambientLight")) {
        said = true;
        if (!readColor(settings["ambientLight"], out.ambient))
            faults.push_back("/ambientLight: expected a colour");
    }
    return said;
}

// Each entry is judged alone, so one bad material does not keep its neighbours out.
void readMaterials(const Json& materials, MaterialLibrary& library, std::vector<std::string>& faults,
                   const std::string& pointer) {
    if (!materials.is_object()) {
        faults.push_back(pointer + ": expected an object of named materials");
        return;
    }
    for (auto it = materials.begin(); it != materials.end(); ++it) {
        const std::string where = pointer + "/" + it.key();
        const Json& m = it.value();
        if (!m.is_object()) {
            faults.push_back(where + ": expected an object");
            continue;
        }
        // Starts from defaults, not from a library entry of the same name, so redefining a
        // material replaces it whole.
        MaterialDesc d;
        bool ok = true;
        // Clears `ok` but does not stop the loop, so one pass reports all the faults of a
        // material.
        auto fault = [&](const std::string& key, const char* what) {
            faults.push_back(where + "/" + key + ": " + what);
            ok = false;
        };
        for (auto field = m.begin(); field != m.end(); ++field) {
            const std::string& k = field.key();
            const Json& v = field.value();
            if (k == "color") {
                if (!readColor(v, d.color)) fault(k, "expected a colour");
            } else if (k == "emission") {
                if (!readColor(v, d.emission)) fault(k, "expected a colour");
            } else if (k == "texture") {
                if (!v.is_string()) {
                    fault(k, "expected an asset path");
                } else if (auto why = assetPathProblem(v.get<std::string>())) {
                    faults.push_back(where + "/" + k + ": texture path \"" + v.get<std::string>() + "\" " +
                                     *why);
                    ok = false;
                } else {
                    d.texture = v.get<std::string>();
                }
            } else if (k == "unlit") {
                if (v.is_boolean())
                    d.unlit = v.get<bool>();
                else
                    fault(k, "expected true or false");
            } else if (k == "castsShadows") {
                if (v.is_boolean())
                    d.castsShadows = v.get<bool>();
                else
                    fault(k, "expected true or false");
            } else if (k == "tile") {
                // One number serves both axes: 0.8 becomes {0.8, 0.8}. Zero is allowed because it
                // means stretched.
                if (v.is_number() && v.get<double>() >= 0) {
                    d.tile = {v.get<float>(), v.get<float>()};
                } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() &&
                           v[0].get<double>() >= 0 && v[1].get<double>() >= 0) {
                    d.tile = {v[0].get<float>(), v[1].get<float>()};
                } else {
                    fault(k, "expected metres per repeat: a number or [u, v], not below 0");
                }
            } else {
                // A misspelt key such as "colour" rejects the whole material instead of being
                // ignored.
                fault(k, "unknown material field");
            }
        }
        if (ok) library[it.key()] = d;
    }
}

}  // namespace hp
