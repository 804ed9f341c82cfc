// Typed handles: an id of one kind cannot stand where another kind is meant, and none is a bare number.
#include "platform/core/handle.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <unordered_set>

#include "platform/physics/backend/types.h"
#include "platform/render/render_types.h"

namespace {
using namespace hp;

static_assert(!std::is_convertible_v<TextureId, RenderTargetId>);
static_assert(!std::is_convertible_v<RenderTargetId, TextureId>);
static_assert(!std::is_convertible_v<physics::BodyId, TextureId>);
static_assert(!std::is_convertible_v<std::uint32_t, TextureId>);  // a number must be named as a handle
static_assert(!std::is_convertible_v<TextureId, std::uint32_t>);
static_assert(!std::is_convertible_v<TextureId, bool>);  // only a condition asks whether it names something
static_assert(sizeof(TextureId) == sizeof(std::uint32_t));

TEST(Handle, NoneIsTheDefaultAndHandlesCompareAndHashByValue) {
    struct DoorTag {};
    using DoorId = Handle<DoorTag>;
    EXPECT_FALSE(DoorId{});
    EXPECT_TRUE(DoorId{3});
    EXPECT_EQ(DoorId{3}, DoorId{3});
    EXPECT_LT(DoorId{2}, DoorId{3});
    std::unordered_set<DoorId> seen{DoorId{1}, DoorId{2}, DoorId{1}};
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(physics::kNoBody, physics::BodyId{});
}

}  // namespace
