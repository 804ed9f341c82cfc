// The player rig on the test course (tests/fixtures/player_course.json): concrete, wood and dirt floors,
// a wall to walk around, ledges 5 and 5.5 high, a ladder up the 5.5 ledge, a ramp and a crate; with the
// HUD's touch controls and stamina bar. The whole game runs headless at 1/60 s frames.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/render/camera.h"
#include "player/first_person_controller.h"
#include "player/grim_footsteps.h"
#include "player/grim_stamina.h"
#include "player/head_bob.h"
#include "player/throw_button_script.h"
#include "props/grim_player_health.h"
#include "support/game_fixture.h"

namespace hp::test {

inline std::string readCourse() {
    std::ifstream in(std::string(HP_TEST_FIXTURES) + "/player_course.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PlayerCourse : public ::testing::Test {
  protected:
    GameFixture game;
    FirstPersonController* fpc = nullptr;
    CharacterController* cc = nullptr;
    Grim_PlayerHealth* health = nullptr;
    Grim_Footsteps* footsteps = nullptr;
    Grim_Stamina* stamina = nullptr;

    void SetUp() override { load(); }
    void TearDown() override {
        ThrowButtonScript::isAiming = false;
        Grim_Footsteps::CanRun = false;
    }

    // Loads the course; `edit` may change the scene's JSON first.
    void load(const std::function<void(nlohmann::json&)>& edit = {}) {
        ThrowButtonScript::isAiming = false;
        Grim_Footsteps::CanRun = false;
        nlohmann::json scene = nlohmann::json::parse(readCourse());
        if (edit) edit(scene);
        game.loadSceneText(scene.dump(), "PlayerCourse");
        GameObject& player = game.object("Player");
        fpc = player.getComponent<FirstPersonController>();
        cc = player.getComponent<CharacterController>();
        health = player.getComponent<Grim_PlayerHealth>();
        footsteps = player.getComponent<Grim_Footsteps>();
        stamina = player.getComponent<Grim_Stamina>();
        ASSERT_TRUE(fpc && cc && health && footsteps && stamina);
        settle();
    }

    Engine& engine() { return game.engine(); }
    Input& input() { return game.engine().input(); }
    GameObject& player() { return game.object("Player"); }
    Vec3 position() { return player().transform().position(); }

    // Puts the player somewhere (feet on the floor when y is the floor height + 0.92) facing `yaw`.
    void teleport(Vec3 p, float yaw = 0) {
        player().transform().setPosition(p);
        player().transform().setRotation(Quat::euler(0, yaw, 0));
        fpc->m_MouseLook.Init(player().transform(), fpc->m_Camera->transform());
    }
    void settle(int n = 30) { game.frames(n); }
    void hold(const char* axis, float v) { input().setAxis(axis, v); }
    void release(const char* axis) { input().clearAxis(axis); }
    // Horizontal distance covered over `seconds`.
    float travelled(float seconds) {
        Vec3 a = position();
        game.seconds(seconds);
        Vec3 b = position();
        return Vec2{b.x - a.x, b.z - a.z}.length();
    }
};

}  // namespace hp::test
