/*
 * Builds a school floor out of box colliders, fills its rooms with patrolling characters, and
 * steps the whole scene one frame at a time. The constructor sets up the engine's systems first,
 * then the floor, the player and the characters, and only then builds the navigation mesh. From
 * there each character's script feeds its agent one corner of a loop after another, while its
 * trigger volume sweeps over its neighbours. The lists of characters and last positions run in
 * parallel by index, and that is how movement between two looks is counted.
 */
#include "school_crowd.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/script.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/physics_geometry.h"
#include "platform/navigation/register_navigation_types.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/register_physics.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"

namespace hp::bench {
namespace {

// kWallHalf is half a wall's thickness, so walls are 0.3 thick.
constexpr float kRoomWidth = 10, kRoomDepth = 17, kCorridor = 6, kWallHeight = 3, kWallHalf = 0.15f;
constexpr float kDoorWidth = 1.6f;

// Walks its loop of points, going on to the next one just before it arrives (as the game's patrols do).
class Patrol : public Script {
  public:
    // Must be filled before the script starts, since onStart indexes it at once and onUpdate
    // divides by its size. addCharacter does this right after adding the component.
    std::vector<Vec3> points;
    std::size_t next = 0;
    NavMeshAgent* agent = nullptr;
    void onStart() override {
        agent = gameObject().getComponent<NavMeshAgent>();
        agent->setDestination(points[next]);
    }
    void onUpdate() override {
        // While a path is pending, the remaining distance may not yet belong to the new corner, so
        // the script waits rather than risk skipping one.
        if (agent->pathPending() || agent->remainingDistance() > 0.5f) return;
        next = (next + 1) % points.size();
        agent->setDestination(points[next]);
    }
};

// The sight volume's script: only the player counts, like the game's sight detection.
class Sight : public Script {
  public:
    int spotted = 0;
    void onTriggerEnter(Collider& other) override {
        // Teachers carry the tag Enemy, so their bodies passing through the volume cost a callback
        // but leave the count alone.
        if (other.gameObject().compareTag("Player")) ++spotted;
    }
};

// Takes the box's centre and its full size, not half extents. Only the floor slab passes walkable
// as true; walls and desks keep the default.
GameObject& box(Engine& e, const std::string& name, Vec3 centre, Vec3 size, bool walkable = false) {
    GameObject& o = e.createObject(name);
    o.transform().setPosition(centre);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.walkable = walkable;
    return o;
}

void wallAlongX(Engine& e, float x0, float x1, float z) {
    box(e, "Wall", {(x0 + x1) / 2, kWallHeight / 2, z}, {x1 - x0, kWallHeight, 2 * kWallHalf});
}
void wallAlongZ(Engine& e, float x, float z0, float z1) {
    box(e, "Wall", {x, kWallHeight / 2, (z0 + z1) / 2}, {2 * kWallHalf, kWallHeight, z1 - z0});
}

// Classrooms side by side along x on both sides of the corridor; room r is on the near side for even r.
struct Floor {
    int perSide = 1;
    float depth() const { return 2 * kRoomDepth + kCorridor; }
    float width() const { return static_cast<float>(perSide) * kRoomWidth; }
    // Rooms are numbered in pairs across the corridor. Room 3 has x = 3 / 2 * 10 = 10 and, being
    // odd, z = 17 + 6 = 23.
    Vec3 roomCorner(int room) const {  // the room's corner with the lowest x and z
        const float x = static_cast<float>(room / 2) * kRoomWidth;
        return {x, 0, room % 2 == 0 ? 0.0f : kRoomDepth + kCorridor};
    }
};

void buildFloor(Engine& e, const Floor& f) {
    // The slab is 0.2 thick with its centre at -0.1, so its top lies at height 0, where the
    // characters stand.
    box(e, "Floor", {f.width() / 2, -0.1f, f.depth() / 2}, {f.width(), 0.2f, f.depth()}, true);
    wallAlongX(e, 0, f.width(), 0);
    wallAlongX(e, 0, f.width(), f.depth());
    wallAlongZ(e, 0, 0, f.depth());
    wallAlongZ(e, f.width(), 0, f.depth());
    // Both corridor walls are built as two pieces per room with a gap between them for the door.
    // For the first room the door centre is x = 5, so the pieces run from 0 to 4.2 and from 5.8 to
    // 10.
    for (float z : {kRoomDepth, kRoomDepth + kCorridor}) {
        for (float x = 0; x < f.width(); x += kRoomWidth) {
            const float door = x + kRoomWidth / 2;
            wallAlongX(e, x, door - kDoorWidth / 2, z);
            wallAlongX(e, door + kDoorWidth / 2, x + kRoomWidth, z);
        }
    }
    // Dividing walls only: the loop starts one room in and stops short of the full width, because
    // the outer walls already stand at both ends.
    for (float x = kRoomWidth; x < f.width(); x += kRoomWidth) {
        wallAlongZ(e, x, 0, kRoomDepth);
        wallAlongZ(e, x, kRoomDepth + kCorridor, f.depth());
    }
    // Two rows of three desks in the middle of every room, so loops go round them.
    for (int room = 0; room < 2 * f.perSide; ++room) {
        // Measured from the room's corner, desk centres lie at x 3.5, 5 and 6.5 and z 6.5 and
        // 10.5. The block they form spans x 2.9 to 7.1 and z 6.1 to 10.9, which the loops have to
        // clear.
        const Vec3 c = f.roomCorner(room);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                box(e, "Desk",
                    c + Vec3{3.5f + 1.5f * static_cast<float>(col), 0.4f,
                             6.5f + 4.0f * static_cast<float>(row)},
                    {1.2f, 0.8f, 0.8f});
    }
}

// Character i's loop: four corners of a ring round its room's desks, the ring's size its own, and
// every other character going the other way round.
std::vector<Vec3> loopFor(const Floor& f, int room, int i) {
    const Vec3 c = f.roomCorner(room);
    // The insets are 1.2, 1.55, 1.9 and 2.25. The largest still passes 0.65 from the desks' edge
    // at 2.9, more than the agent radius of 0.4, so raising the step or the desk size needs a
    // check here.
    const float inset = 1.2f + 0.35f * static_cast<float>(i % 4);
    std::vector<Vec3> corners{c + Vec3{inset, 0, inset}, c + Vec3{kRoomWidth - inset, 0, inset},
                              c + Vec3{kRoomWidth - inset, 0, kRoomDepth - inset},
                              c + Vec3{inset, 0, kRoomDepth - inset}};
    if (i % 2 == 1) std::reverse(corners.begin(), corners.end());
    // Moves the starting corner on by one for each pair of characters, so characters 4 and 5 both
    // rotate by 2. Ring, direction and start together repeat every eight characters.
    std::rotate(corners.begin(), corners.begin() + (i / 2) % 4, corners.end());
    return corners;
}

void addCharacter(Engine& e, const CrowdOptions& options, const Floor& f, int i,
                  std::vector<GameObject*>& out) {
    // Characters fill rooms in order: with ten to a classroom, character 23 goes to room 2 as
    // number 3 there. perClassroom must not be 0.
    const int room = i / options.perClassroom;
    const std::vector<Vec3> loop = loopFor(f, room, i % options.perClassroom);
    GameObject& teacher = e.createObject("T_Teacher" + std::to_string(i));
    teacher.setTag("Enemy");
    // Starting on the last corner puts the first destination, points[0], a full side of the ring
    // away.
    teacher.transform().setPosition(loop.back());
    auto& agent = teacher.addComponent<NavMeshAgent>();
    // Five speeds from 1.4 to 1.8 make characters catch up with and pass each other.
    agent.speed = 1.4f + 0.1f * static_cast<float>(i % 5);
    agent.acceleration = 12;
    agent.angularSpeed = 300;
    agent.radius = 0.4f;
    agent.height = 1.9f;
    agent.autoBraking = false;
    agent.avoidanceQuality = options.avoidanceQuality;
    auto& body = teacher.addComponent<CapsuleCollider>();
    body.radius = 0.35f;
    body.height = 1.9f;
    // Half the height, so the capsule's lower end sits at the object's origin on the floor.
    body.center = {0, 0.95f, 0};
    teacher.addComponent<Patrol>().points = loop;
    // What the teacher prefab draws: torso, head, nose, two arms, two legs.
    const Vec3 parts[7][2] = {
        {{0, 1.15f, 0}, {0.55f, 0.7f, 0.32f}},      {{0, 1.72f, 0}, {0.32f, 0.34f, 0.32f}},
        {{0, 1.72f, 0.17f}, {0.06f, 0.06f, 0.06f}}, {{-0.35f, 1.1f, 0}, {0.14f, 0.6f, 0.14f}},
        {{0.35f, 1.1f, 0}, {0.14f, 0.6f, 0.14f}},   {{-0.14f, 0.4f, 0}, {0.18f, 0.8f, 0.2f}},
        {{0.14f, 0.4f, 0}, {0.18f, 0.8f, 0.2f}}};
    for (const auto& part : parts) {
        GameObject& p = e.createObject("Part", &teacher);
        p.transform().setLocalPosition(part[0]);
        p.transform().setLocalScale(part[1]);
        p.addComponent<MeshRenderer>();
    }
    GameObject& sight = e.createObject("SightCollider", &teacher);
    auto& volume = sight.addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {3.0f, 2.2f, 7.0f};
    // With a depth of 7, the volume reaches from 0.4 to 7.4 in front of the character and from the
    // floor up to 2.2.
    volume.center = {0, 1.1f, 3.9f};
    sight.addComponent<Sight>();
    out.push_back(&teacher);
}

}  // namespace

SchoolCrowd::SchoolCrowd(const CrowdOptions& o) : options(o), engine(std::make_unique<Engine>()) {
    Engine& e = *engine;
    registerPhysicsTypes(e.registry());
    registerNavigationTypes(e.registry());
    registerRenderTypes(e.registry());
    e.addSystem(std::make_unique<PhysicsSystem>()).setManifoldTriggers(options.manifoldTriggers);
    auto& nav = e.addSystem(std::make_unique<NavigationSystem>(physicsGeometrySource()));
    // Zero leaves the navigation system's own default in place.
    if (options.navigationSubsteps > 0) nav.setSubsteps(options.navigationSubsteps);
    e.addSystem(std::make_unique<RenderSystem>()).setSkipDrawing(options.skipDrawing);

    // Rounds up: 25 characters at ten to a room need (25 + 9) / 10 = 3 rooms. perSide then rounds
    // up again to 2, so four rooms are built and one stays empty. With no characters there is
    // still one room on each side.
    const int rooms = std::max(1, (options.characters + options.perClassroom - 1) / options.perClassroom);
    Floor floor;
    floor.perSide = (rooms + 1) / 2;
    buildFloor(e, floor);
    // The player stands in the corridor, out of every room.
    GameObject& player = e.createObject("Player");
    player.setTag("Player");
    player.transform().setPosition({floor.width() / 2, 1, kRoomDepth + kCorridor / 2});
    player.addComponent<CharacterController>();
    GameObject& camera = e.createObject("Camera", &player);
    camera.setTag("MainCamera");
    camera.addComponent<Camera>();
    for (int i = 0; i < options.characters; ++i) addCharacter(e, options, floor, i, characters);
    // The mesh is built from the physics geometry, so the floor, walls and desks must all exist by
    // now. Anything solid added later needs another rebuild.
    nav.rebuild();
    // Gives movedSinceLastLook a starting position for every character, at the same index.
    for (GameObject* c : characters) lastPositions.push_back(c->transform().position());
}

SchoolCrowd::~SchoolCrowd() = default;

void SchoolCrowd::frame() {
    engine->runFrame(1.0f / 60.0f);
}

int SchoolCrowd::movedSinceLastLook() {
    int moved = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Vec3 now = characters[i]->transform().position();
        // Compares only the two end points, with a small tolerance for jitter. The stored position
        // is replaced even for a character that counts as still, so tiny drifts don't add up over
        // several calls.
        moved += distance(now, lastPositions[i]) > 1e-4f ? 1 : 0;
        lastPositions[i] = now;
    }
    return moved;
}

}  // namespace hp::bench
