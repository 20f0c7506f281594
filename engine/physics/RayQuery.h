/** @file RayQuery.h The closest hit along a segment under our layer and trigger rules. Internal. */
#pragma once

#include "engine/physics/BulletWorld.h"
#include "engine/physics/LayeredBroadphase.h"

namespace engine {

// Bullet's broadphase finds the candidates; boxes are tested here exactly, because Bullet's iterative
// convex cast loses centimetres on a box a few hundred metres long and misses one a few kilometres long
// outright (a level's ground). Every other shape goes through Bullet's own test. A ray that starts inside a
// box does not hit it.
class RayQuery final : public btBroadphaseRayCallback {
public:
    RayQuery(const btVector3& from, const btVector3& to, LayerMask mask, bool hitTriggers,
             const btCollisionObject* skip);

    // Runs the query through the broadphase, which hands it only the proxies of the mask's layers that its
    // tree's walk would, in the same order.
    void Run(LayeredBroadphase& broadphase);
    bool process(const btBroadphaseProxy* proxy) override;
    // A box that the broadphase does not hold (a body held out of Bullet), as `candidate`'s part `child`,
    // with the test and the choice of the closest that every box in Bullet gets.
    void OfferBox(const btCollisionObject& candidate, const btVector3& half, const btTransform& pose,
                  int child);

    bool hit = false;
    btScalar fraction = 1.0f; // of the way from `from` to `to`
    const btCollisionObject* object = nullptr;
    int part = -1; // the compound child hit, -1 for a lone shape
    btVector3 normal{0.0f, 0.0f, 0.0f};

private:
    void Test(const btCollisionObject& candidate, const btCollisionShape& shape, const btTransform& pose,
              int child);
    bool TestBox(const btVector3& half, const btTransform& pose, btScalar& at, btVector3& surface) const;
    void Take(const btCollisionObject& candidate, btScalar at, const btVector3& surface, int child);

    btVector3 from_;
    btVector3 to_;
    LayerMask mask_;
    bool hitTriggers_;
    const btCollisionObject* skip_;
};

} // namespace engine
