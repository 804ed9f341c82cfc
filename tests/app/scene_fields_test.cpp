// Engine components whose field names could clash with the keys of a scene entry.
#include <gtest/gtest.h>

#include "platform/render/light.h"
#include "support/game_fixture.h"

namespace {
using namespace hp;

TEST(SceneFields, ALightsTypeIsSetFromTheScene) {
    test::GameFixture f;
    f.loadSceneText(R"({"objects": [{"name": "Sun", "components": [{"type": "Light", "lightType": 0}]},
                                     {"name": "Lamp", "components": [{"type": "Light"}]}]})");
    EXPECT_EQ(f.component<Light>("Sun").type, LightType::Directional);
    EXPECT_EQ(f.component<Light>("Lamp").type, LightType::Point);
}

}  // namespace
