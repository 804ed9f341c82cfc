// The sight volumes' floor markers read without colour: against every walkable floor of the shipped
// levels, lit as dimly as the low quality's few lights leave it and as brightly as a lamp above makes
// it, the marker's fill or its outline stands out at a luminance contrast of 3:1 or more, and fill and
// outline stand out from each other just as well. Computed from the material colours (and the mean of
// a floor's texture) in the shipped files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/colour_contrast.h"
#include "platform/render/image_io.h"
#include "support/game_fixture.h"

namespace hp::test {
namespace {

using nlohmann::json;

json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

Vec3 linearOf(const json& colour) {
    if (!colour.is_array() || colour.size() < 3) return {1, 1, 1};
    return {linearChannel(colour[0].get<float>()), linearChannel(colour[1].get<float>()),
            linearChannel(colour[2].get<float>())};
}

float luminanceOfLinear(Vec3 c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

float ratio(float a, float b) {
    return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
}

struct Floor {
    std::string where;
    Vec3 albedo;  // linear
};

// The mean linear colour of a texture's pixels.
Vec3 textureMean(const std::filesystem::path& file) {
    auto img = loadImageFile(file.string());
    if (!img || img->width == 0) return {1, 1, 1};
    Vec3 sum;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            auto p = img->at(x, y);
            sum = sum +
                  Vec3{linearChannel(p.r / 255.0f), linearChannel(p.g / 255.0f), linearChannel(p.b / 255.0f)};
        }
    return sum * (1.0f / static_cast<float>(img->width * img->height));
}

void collectFloors(const json& o, const json& materials, const std::string& scene, std::vector<Floor>& out) {
    if (!o.is_object()) return;
    bool walkable = false;
    std::optional<json> renderer;
    for (const json& c : o.value("components", json::array())) {
        if (c.value("type", "") == "BoxCollider" && c.value("walkable", false)) walkable = true;
        if (c.value("type", "") == "MeshRenderer") renderer = c;
    }
    if (walkable && renderer) {
        Vec3 albedo = linearOf(renderer->value("color", json()));
        if (renderer->contains("materials") && !(*renderer)["materials"].empty()) {
            const std::string name = (*renderer)["materials"][0];
            const json& m = materials.value(name, json::object());
            albedo = linearOf(m.value("color", json()));
            if (m.contains("texture")) {
                const Vec3 t = textureMean(shippedAssets() / m["texture"].get<std::string>());
                albedo = {albedo.x * t.x, albedo.y * t.y, albedo.z * t.z};
            }
        }
        out.push_back({scene + ": " + o.value("name", "?"), albedo});
    }
    for (auto& ch : o.value("children", json::array())) collectFloors(ch, materials, scene, out);
}

std::vector<Floor> shippedFloors() {
    const json all = readJson(shippedAssets() / "materials.json");
    json library = all.at("materials");
    std::vector<Floor> floors;
    for (auto& entry : std::filesystem::directory_iterator(shippedAssets() / "scenes")) {
        const std::string name = entry.path().stem().string();
        if (!name.starts_with("Level")) continue;
        json scene = readJson(entry.path());
        json materials = library;
        if (scene.contains("settings") && scene["settings"].is_object() &&
            scene["settings"].contains("materials"))
            for (auto& [k, v] : scene["settings"]["materials"].items()) materials[k] = v;
        for (auto& o : scene.value("objects", json::array())) collectFloors(o, materials, name, floors);
    }
    return floors;
}

const json* findNamed(const json& o, const std::string& name) {
    if (!o.is_object()) return nullptr;
    if (o.value("name", "") == name) return &o;
    if (!o.contains("children")) return nullptr;
    for (const json& c : o.at("children"))
        if (const json* r = findNamed(c, name)) return r;
    return nullptr;
}

json rendererColour(const json& o) {
    for (auto& c : o.value("components", json::array()))
        if (c.value("type", "") == "MeshRenderer") return c.value("color", json());
    return json();
}

TEST(SightContrast, EveryMarkerStandsOutFromEveryFloorInEveryLight) {
    const auto floors = shippedFloors();
    ASSERT_FALSE(floors.empty());
    // Light on the floor: ambient only (few lamps at low quality, in shadow), plain, under a lamp.
    const float lights[] = {0.35f, 1.0f, 1.5f};
    for (const char* prefab : {"Teacher", "Guard", "DetentionTeacher", "ShowerPerson"}) {
        const json p = readJson(shippedAssets() / "prefabs" / (std::string(prefab) + ".json"));
        const json* marker = findNamed(p, "SightColliderVisible");
        ASSERT_NE(marker, nullptr) << prefab;
        const json fillColour = rendererColour(*marker);
        ASSERT_TRUE(fillColour.is_array()) << prefab;
        EXPECT_GE(fillColour.size() < 4 ? 1.0f : fillColour[3].get<float>(), 1.0f)
            << prefab << ": drawn opaque";
        const float fill = luminanceOfLinear(linearOf(fillColour));
        for (const char* part :
             {"OutlineLeft", "OutlineRight", "OutlineNear", "OutlineFar", "Stripe1", "Stripe4"}) {
            const json* o = findNamed(*marker, part);
            ASSERT_NE(o, nullptr) << prefab << " " << part;
            const float bright = luminanceOfLinear(linearOf(rendererColour(*o)));
            EXPECT_GE(ratio(fill, bright), kReadableContrast) << prefab << " " << part << " against its fill";
            for (const Floor& f : floors)
                for (float k : lights) {
                    const Vec3 lit{std::min(1.0f, f.albedo.x * k), std::min(1.0f, f.albedo.y * k),
                                   std::min(1.0f, f.albedo.z * k)};
                    const float floor = luminanceOfLinear(lit);
                    EXPECT_GE(std::max(ratio(fill, floor), ratio(bright, floor)), kReadableContrast)
                        << prefab << " " << part << " on " << f.where << " at light " << k;
                }
        }
    }
}

TEST(SightContrast, TheRatioIsTheUsualOne) {
    EXPECT_NEAR(contrastRatio(Color{0, 0, 0, 1}, Color{1, 1, 1, 1}), 21.0f, 1e-3);
    EXPECT_NEAR(contrastRatio(Color{0.5f, 0.5f, 0.5f, 1}, Color{0.5f, 0.5f, 0.5f, 1}), 1.0f, 1e-6);
    // The old marker, a see-through orange over the grey corridor floor: far too close to it.
    const Color floor{0.6f, 0.61f, 0.64f, 1};
    EXPECT_LT(contrastRatio(blendOver(Color{1, 0.35f, 0.2f, 0.45f}, floor), floor), 1.2f);
}

}  // namespace
}  // namespace hp::test
