/*
 * Covers the parsing of scene render settings and materials from JSON, the fog formula, and the
 * filter on addresses handed to a browser. The readers fill a result and append faults to a list,
 * each fault starting with the path of the offending value, so the tests check both outputs. The
 * fog and address tests need no JSON and call their functions directly.
 */
#include "platform/render/render_settings.h"

#include <gtest/gtest.h>

#include "platform/window/window.h"

namespace hp {
namespace {

TEST(RenderSettings, ReadsFogAmbientAndColoursInBothSpellings) {
    Json j = Json::parse(R"({"fog": {"enabled": true, "color": "#336699", "mode": "exponentialSquared",
                                    "start": 5, "end": 50, "density": 0.05},
                            "ambientLight": [0.1, 0.2, 0.3], "gravity": [0, -9.81, 0]})");
    SceneRenderSettings s;
    std::vector<std::string> faults;
    EXPECT_TRUE(readSceneRenderSettings(j, s, faults));
    EXPECT_TRUE(faults.empty());
    EXPECT_TRUE(s.fog.enabled);
    EXPECT_EQ(s.fog.mode, FogMode::ExponentialSquared);
    // The middle pair of "#336699" is green: 0x66 is 102, and 102 / 255 = 0.4.
    EXPECT_NEAR(s.fog.color.g, 0x66 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(s.fog.start, 5);
    EXPECT_FLOAT_EQ(s.fog.end, 50);
    EXPECT_FLOAT_EQ(s.fog.density, 0.05f);
    EXPECT_FLOAT_EQ(s.ambient.b, 0.3f);
    SceneRenderSettings untouched;
    // The return value tells whether the JSON held render settings; gravity alone does not count
    // as one.
    EXPECT_FALSE(readSceneRenderSettings(Json::parse(R"({"gravity": [0, -9.81, 0]})"), untouched, faults));
}

TEST(RenderSettings, BadValuesAreFaultsWithTheirPlace) {
    struct Case {
        const char* json;
        const char* fault;
    };
    const Case cases[] = {
        {R"({"fog": {"mode": "thick"}})", "/fog/mode"},     {R"({"fog": {"color": [1, 2]}})", "/fog/color"},
        {R"({"fog": {"enabled": "yes"}})", "/fog/enabled"}, {R"({"fog": {"start": "near"}})", "/fog/start"},
        {R"({"fog": {"density": -1}})", "/fog/density"},    {R"({"fog": 3})", "/fog"},
        {R"({"ambientLight": "#12345"})", "/ambientLight"},
    };
    for (const Case& c : cases) {
        SceneRenderSettings s;
        std::vector<std::string> faults;
        readSceneRenderSettings(Json::parse(c.json), s, faults);
        // Exactly one fault is required, and the assert also guards the faults[0] access below.
        ASSERT_EQ(faults.size(), 1u) << c.json;
        // rfind with position 0 can match just at the start, so this is a prefix test that leaves
        // the wording after the path free.
        EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
    }
}

TEST(RenderSettings, MaterialsLoadAndBadOnesAreLeftOut) {
    Json j = Json::parse(R"({"Glow": {"color": [1, 1, 0], "emission": [0.5, 0.5, 0]},
                            "Blip": {"color": "#ff0000", "unlit": true, "texture": "Textures/Blip.png"},
                            "Broken": {"colour": [1, 0, 0]}})");
    MaterialLibrary lib;
    std::vector<std::string> faults;
    readMaterials(j, lib, faults);
    // One unknown field drops the whole "Broken" material, while its two neighbours still load.
    ASSERT_EQ(lib.size(), 2u);
    EXPECT_FLOAT_EQ(lib["Glow"].emission.r, 0.5f);
    EXPECT_TRUE(lib["Blip"].unlit);
    EXPECT_EQ(lib["Blip"].texture, "Textures/Blip.png");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "/materials/Broken/colour: unknown material field");
}

// Fog starts in linear mode, where visibility is (end - distance) / (end - start) clamped to 0..1.
// At 20 that gives (30 - 20) / (30 - 10) = 0.5.
TEST(Fog, VisibilityFollowsTheModeLikeTheShader) {
    FogSettings fog;
    fog.enabled = true;
    fog.start = 10;
    fog.end = 30;
    EXPECT_FLOAT_EQ(fogVisibility(fog, 5), 1.0f);
    EXPECT_FLOAT_EQ(fogVisibility(fog, 20), 0.5f);
    EXPECT_FLOAT_EQ(fogVisibility(fog, 40), 0.0f);
    fog.mode = FogMode::Exponential;
    fog.density = 0.1f;
    EXPECT_NEAR(fogVisibility(fog, 10), std::exp(-1.0f), 1e-6f);
    fog.mode = FogMode::ExponentialSquared;
    EXPECT_NEAR(fogVisibility(fog, 10), std::exp(-1.0f), 1e-6f);
    // The exponent is (density · distance)², here (0.1 · 20)² = 4. At distance 10 the product is
    // 1, so both exponential modes agree there and this second distance is what tells them apart.
    EXPECT_NEAR(fogVisibility(fog, 20), std::exp(-4.0f), 1e-6f);
    fog.enabled = false;
    EXPECT_FLOAT_EQ(fogVisibility(fog, 1000), 1.0f);
}

TEST(OpenUrl, OnlyWebAddressesAreOpened) {
    struct Case {
        const char* url;
        bool ok;
    };
    // An accepted address needs an http or https scheme in either letter case and a non-empty
    // host. Spaces and line breaks are refused even when the rest is well formed.
    const Case cases[] = {{"https://example.org/privacy", true},
                          {"http://example.org", true},
                          {"HTTPS://EXAMPLE.ORG", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"https://", false},
                          {"https:///path", false},
                          {"https://a.org/x y", false},
                          {"https://a.org/\n", false},
                          {"example.org", false},
                          {"", false},
                          {"ftp://example.org", false}};
    for (const Case& c : cases) EXPECT_EQ(isBrowserAddress(c.url), c.ok) << c.url;
    std::string error;
    EXPECT_FALSE(openUrl("file:///etc/passwd", &error));
    EXPECT_NE(error.find("only http and https"), std::string::npos);
}

}  // namespace
}  // namespace hp
