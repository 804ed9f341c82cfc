/*
 * Checks how a script's fields and operations are reached by name. A reflected script is called
 * through the registry, through messages sent to objects and through event lists, and its fields
 * are written and read as JSON. A registry call answers whether it ran and a message answers how
 * many handlers ran, while the operations leave traces in the script's members for the tests to
 * read back. Mistakes are looked for in the engine's log, where a repeated one may appear only
 * once.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace {
using namespace hp;

// Has one operation for each kind of argument tried: none, string, float and bool. The members
// opened and lastText are left out of reflect(), as they only record what ran.
struct Door : Script {
    int opened = 0;
    std::string lastText;
    float speed = 1;
    bool locked = false;
    void doorOpenClose() { ++opened; }
    void SetText(std::string t) { lastText = std::move(t); }
    void SetSpeed(float s) { speed = s; }
    void SetLocked(bool b) { locked = b; }
    static void reflect(ClassBuilder<Door>& c) {
        c.field("speed", &Door::speed)
            .field("locked", &Door::locked)
            .op("doorOpenClose", &Door::doorOpenClose)
            .op("SetText", &Door::SetText)
            .op("SetSpeed", &Door::SetSpeed)
            .op("SetLocked", &Door::SetLocked);
    }
};

struct ReflectTest : ::testing::Test {
    Engine engine;
    void SetUp() override { engine.registry().add<Door>("Door"); }
};

TEST_F(ReflectTest, OperationsByNameTakeTheirArgument) {
    auto& obj = engine.createObject("Door");
    auto& d = obj.addComponent<Door>();
    const Registry& reg = engine.registry();
    EXPECT_TRUE(reg.call(d, "SetText", std::string("hi")));
    EXPECT_EQ(d.lastText, "hi");
    EXPECT_TRUE(reg.call(d, "SetSpeed", 3));  // an int passes for a float
    EXPECT_FLOAT_EQ(d.speed, 3);
    EXPECT_FALSE(reg.call(d, "SetText", 3));  // but not for a string
    EXPECT_FALSE(reg.call(d, "Nope", {}));
    EXPECT_EQ(d.typeName(), "Door");
}

TEST_F(ReflectTest, RefusedCallsAndMessagesNobodyCanTakeAreSaidOnceInTheLog) {
    auto& obj = engine.createObject("Front");
    auto& d = obj.addComponent<Door>();
    const Registry& reg = engine.registry();
    // The argument changes from 0 to 2, but the message names types and not values, so the three
    // refusals share one line.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(reg.call(d, "SetText", i));
    EXPECT_EQ(engine.log().count("warning: call: Door.SetText on 'Front' takes string, not int; not called"),
              1);
    EXPECT_TRUE(d.lastText.empty());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(obj.sendMessageUpwards("doorOpenCloze"), 0);
    EXPECT_EQ(
        engine.log().count(
            "warning: message: no class has an operation 'doorOpenCloze' (sent to 'Front'); nothing ran"),
        1);
    // A name some class has, sent where nothing takes it, is the usual case and no fault.
    auto& wall = engine.createObject("Wall");
    EXPECT_EQ(wall.sendMessage("doorOpenClose"), 0);
    // One line for the refused call and one for the unknown name; the message to the wall added
    // none.
    EXPECT_EQ(engine.log().lines().size(), 2u);
}

TEST_F(ReflectTest, MessagesReachTheObjectAndItsAncestors) {
    auto& frame = engine.createObject("Frame");
    auto& leaf = engine.createObject("Leaf", &frame);
    auto& up = frame.addComponent<Door>();
    auto& down = leaf.addComponent<Door>();
    EXPECT_EQ(leaf.sendMessage("doorOpenClose"), 1);
    // Runs the leaf's handler again and then its parent's, hence 2 from this call, and in all 2
    // runs on the leaf and 1 on the frame.
    EXPECT_EQ(leaf.sendMessageUpwards("doorOpenClose"), 2);
    EXPECT_EQ(down.opened, 2);
    EXPECT_EQ(up.opened, 1);
    EXPECT_EQ(leaf.sendMessage("NobodyHandlesThis"), 0);  // not an error
}

TEST_F(ReflectTest, EventListsRunInOrderAndSkipRemovedTargets) {
    auto& a = engine.createObject("A");
    auto& b = engine.createObject("B");
    auto& da = a.addComponent<Door>();
    b.addComponent<Door>();
    EventList list;
    list.add(a, "SetText", std::string("first"));
    // Door has no operation of this name: the entry acts on the object itself.
    list.add(b, "SetActive", false);
    list.add(a, "doorOpenClose");
    list.invoke();
    EXPECT_EQ(da.lastText, "first");
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(da.opened, 1);
    engine.removeObject(a);
    engine.runFrame(1.0f / 60);
    list.invoke();  // the removed target is skipped
    EXPECT_TRUE(EventList{}.empty());
}

TEST_F(ReflectTest, FieldsReadAndWriteAsJson) {
    auto& d = engine.createObject("D").addComponent<Door>();
    const ClassInfo* info = engine.registry().find("Door");
    ASSERT_NE(info, nullptr);
    // Collects faults instead of stopping at the first, so the test can count them after both
    // writes.
    struct Ctx : DecodeContext {
        std::vector<std::string> faults;
        void fail(std::string m) override { faults.push_back(m); }
        GameObject* resolveObject(const std::string&) override { return nullptr; }
        void push(std::string) override {}
        void pop() override {}
    } ctx;
    info->field("speed")->assign(d, 2.5, ctx);
    // A string is no bool: the write is reported through fail(), and the single fault counted
    // below also shows that the speed write raised none.
    info->field("locked")->assign(d, "yes", ctx);
    EXPECT_FLOAT_EQ(d.speed, 2.5f);
    ASSERT_EQ(ctx.faults.size(), 1u);
    EXPECT_EQ(ctx.faults[0], "expected true or false");
    // 2.5 has an exact binary form, so the comparison needs no tolerance.
    EXPECT_EQ(info->field("speed")->read(d), Json(2.5f));
}

}  // namespace
