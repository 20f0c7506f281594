/** @file LayeredBroadphase.h Bullet's tree broadphase that also knows its proxies by layer, so that a ray
 * after a few layers meets only their proxies. Internal to engine/physics. */
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/CellGrid.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// A city holds thousands of static colliders on layers a traffic car's look-ahead never asks for, and
// Bullet's tree walks them all the same, only for the ray's callback to turn them away at the leaves. Here
// every proxy is also listed by the layer bit its mask holds (BulletWorld gives each object its layer's bit
// alone), and a ray whose layers hold few proxies is answered from those: the proxies that the tree's walk
// would hand the callback, the same bounds test on the same volumes, handed over in the very order of that
// walk, so that the callback cannot tell the difference, ties and all. A proxy's place in its layer's list is
// kept in its collision object's third user index, which nothing else here uses.
class LayeredBroadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void resetPool(btDispatcher* dispatcher) override;

    // What rayTest(from, to, callback) would do for a callback that turns away every proxy whose mask
    // shares no bit with `layers`, in a fraction of its time when those layers hold few proxies. The
    // callback's inverse direction, signs and reach must be those of the segment, as rayTest expects.
    void RayTestLayers(const btVector3& from, const btVector3& to, LayerMask layers,
                       btBroadphaseRayCallback& callback);

    // Every ray through the whole tree, for tests that compare the two.
    void SetShortcuts(bool on) { shortcuts_ = on; }
    // Proxies whose masks share a bit with `layers`; the count may stop anywhere past `enough`.
    std::size_t CountOf(LayerMask layers, std::size_t enough = SIZE_MAX) const;

private:
    // The proxies of a few layers over the ground, by the tree's volumes as they stood when it was built.
    struct Index {
        LayerMask layers = 0;
        std::uint64_t epoch = 0;
        std::uint64_t lastUse = 0;
        std::vector<btDbvtProxy*> proxies; // grid items
        std::vector<btDbvtProxy*> always;  // too large or not finite: tested by every ray
        std::vector<CellGrid::Rect> rects;
        std::vector<std::uint64_t> stamps;
        CellGrid grid;
    };

    static constexpr std::size_t kLists = 33; // one per layer bit, and one for any other mask
    static std::size_t ListOf(int mask);
    template <class Visitor> void ForEachProxy(LayerMask layers, Visitor&& visit) const;
    Index* IndexFor(LayerMask layers, std::size_t count);
    void Build(Index& index, LayerMask layers);
    // Whether the tree's walk passes the leaf's volume, by its very test.
    static bool Passes(const btDbvtProxy& proxy, const btVector3& from, const btBroadphaseRayCallback& ray);
    // Whether the tree's walk reaches `a`'s leaf before `b`'s.
    bool WalkedBefore(const btDbvtProxy* a, const btDbvtProxy* b) const;
    void Deliver(btBroadphaseRayCallback& callback);

    std::array<std::vector<btDbvtProxy*>, kLists> lists_;
    // Moves any volume may have made since an index was built.
    std::uint64_t epoch_ = 1;
    std::uint64_t uses_ = 0;
    std::uint64_t rayStamp_ = 0;
    std::array<Index, 2> indexes_;
    std::vector<btDbvtProxy*> passed_;
    bool shortcuts_ = true;
};

} // namespace engine
