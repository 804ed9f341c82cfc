// The two passes of Bullet's step that visited every collision object or every broadphase pair, cut
// down to the bodies that take part in them. Both give Bullet exactly what its own passes gave.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/physics/backend/world_impl.h"

namespace hp::physics {

namespace {

// Only two simulated solid bodies join one island (kinematic, static and trigger bodies never do).
bool joinsIslands(const PairTag& tag) {
    return (tag.flags & (kPairDynamic | kPairTrigger)) == kPairDynamic;
}

}  // namespace

// Bullet refreshes the bounding box of every active object, looking at every object in its array to
// find them; a level's walls and resting zones never are. The active ones are the awake non-static
// rigid bodies, the plain objects moved as kinematic since the last step and a static body someone
// woke, refreshed here in the order of the object array as Bullet refreshes them.
void SteppedWorld::updateAabbs() {
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    // Filed by place in the object array (a small array of pointers, not the objects themselves), which
    // also drops a body listed twice.
    awake_.assign(static_cast<std::size_t>(m_collisionObjects.size()), nullptr);
    auto file = [this](btCollisionObject* object) {
        const int at = object->getWorldArrayIndex();
        if (at >= 0 && at < static_cast<int>(awake_.size())) awake_[static_cast<std::size_t>(at)] = object;
    };
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isActive()) file(m_nonStaticRigidBodies[i]);
    for (btCollisionObject* object : owner_.awakePlain)
        if (object->isActive()) file(object);
    for (BodyId id : owner_.wokenStatic)
        if (const Body* b = owner_.bodies.find(id); b && b->enabled && b->object->isActive())
            file(b->object.get());
    for (btCollisionObject* object : awake_)
        if (object) updateSingleAabb(object);
}

// Bullet looks through every collision object for kinematic rigid bodies; they are all among the
// non-static rigid bodies (a body's motion only ever changes while it is out of the world).
void SteppedWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

// Islands hold simulated bodies only, numbered in the order of the world's object array as Bullet
// numbers them, and are joined in the pair cache's order as Bullet joins them, so the solver sees the
// same islands in the same order. What is left out: tagging every wall, trigger and character on each
// step (theirs stay "no island", set when a body stops being simulated) and reading both objects of
// every pair when fewer than two bodies could be joined at all.
void SteppedWorld::calculateSimulationIslands() {
    islandBodies_.resize(0);
    for (BodyId id : owner_.simulated)
        if (const Body* b = owner_.bodies.find(id)) islandBodies_.push_back(b->rigid);
    islandBodies_.quickSort([](const btRigidBody* x, const btRigidBody* y) {
        return x->getWorldArrayIndex() < y->getWorldArrayIndex();
    });
    const int count = islandBodies_.size();
    for (int i = 0; i < count; ++i) {
        islandBodies_[i]->setIslandTag(i);
        islandBodies_[i]->setCompanionId(-1);
        islandBodies_[i]->setHitFraction(1);
    }
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    islands.initUnionFind(count);
    btUnionFind& unions = islands.getUnionFind();

    if (count >= 2) {
        btOverlappingPairCache& cache = *getPairCache();
        const int pairs = cache.getNumOverlappingPairs();
        const btBroadphasePair* pair = pairs ? cache.getOverlappingPairArrayPtr() : nullptr;
        for (int i = 0; i < pairs; ++i, ++pair) {
            if (!joinsIslands(owner_.records.tag(owner_.recordOf(*pair->m_pProxy0))) ||
                !joinsIslands(owner_.records.tag(owner_.recordOf(*pair->m_pProxy1))))
                continue;
            unions.unite(
                static_cast<const btCollisionObject*>(pair->m_pProxy0->m_clientObject)->getIslandTag(),
                static_cast<const btCollisionObject*>(pair->m_pProxy1->m_clientObject)->getIslandTag());
        }
    }
    // As Bullet: a fast body's predicted contact and a constraint join islands too.
    auto simulatedPair = [](const btCollisionObject* x, const btCollisionObject* y) {
        return x && !x->isStaticOrKinematicObject() && y && !y->isStaticOrKinematicObject();
    };
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        const btPersistentManifold* m = m_predictiveManifolds[i];
        if (simulatedPair(m->getBody0(), m->getBody1()))
            unions.unite(m->getBody0()->getIslandTag(), m->getBody1()->getIslandTag());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
        const btTypedConstraint* c = m_constraints[i];
        if (c->isEnabled() && simulatedPair(&c->getRigidBodyA(), &c->getRigidBodyB()))
            unions.unite(c->getRigidBodyA().getIslandTag(), c->getRigidBodyB().getIslandTag());
    }

    for (int i = 0; i < count; ++i) {
        islandBodies_[i]->setIslandTag(unions.find(i));
        unions.getElement(i).m_sz = islandBodies_[i]->getWorldArrayIndex();
        islandBodies_[i]->setCompanionId(-1);
    }
}

}  // namespace hp::physics
