/** @file RayQuery.cpp */
#include "engine/physics/RayQuery.h"

#include <cmath>
#include <utility>

namespace engine {

// Finds the closest hit along the segment from `from` to `to`. The constructor prepares the fields
// Bullet's tree walk reads: inverse direction, signs and the segment's length as the walk's limit,
// with a large number standing for the inverse of a zero component. Run starts the walk, which
// calls process for each proxy; process filters it and hands its shapes to Test. Boxes offered
// from outside join through OfferBox, and both routes end in Take, which keeps the best hit in the
// public fields. Those fields are not reset between runs, so a query object serves one segment and
// one answer.
RayQuery::RayQuery(const btVector3& from, const btVector3& to, LayerMask mask, bool hitTriggers,
                   const btCollisionObject* skip)
    : from_(from), to_(to), mask_(mask), hitTriggers_(hitTriggers), skip_(skip) {
    const btVector3 direction = (to - from).normalized();
    for (int axis = 0; axis < 3; ++axis) {
        m_rayDirectionInverse[axis] = direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
        m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f ? 1u : 0u;
    }
    m_lambda_max = direction.dot(to - from);
}

void RayQuery::Run(LayeredBroadphase& broadphase) {
    broadphase.RayTestLayers(from_, to_, mask_, *this);
}

// Returns true on each path, hit or miss, because a later candidate may still be closer.
bool RayQuery::process(const btBroadphaseProxy* proxy) {
    // The proxy names the object's layer and kind (BulletWorld's LayerBits and KindGroup): most misses are
    // told without reading the object.
    if ((mask_ & static_cast<LayerMask>(proxy->m_collisionFilterMask)) == 0 ||
        (!hitTriggers_ && (proxy->m_collisionFilterGroup & btBroadphaseProxy::SensorTrigger) != 0)) {
        return true;
    }
    const auto* candidate = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (candidate == skip_) {
        return true;
    }
    // The proxy's bits were only a first sieve; the object's own layer and kind decide.
    const auto* info = static_cast<const ProxyInfo*>(candidate->getUserPointer());
    if (info == nullptr || (mask_ & LayerBit(info->layer)) == 0 ||
        (!hitTriggers_ && info->kind == ProxyInfo::Kind::Trigger)) {
        return true;
    }
    const btCollisionShape* shape = candidate->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int child = 0; child < compound->getNumChildShapes(); ++child) {
            // A child's pose is relative to its compound, so the object's transform is applied on
            // the left.
            Test(*candidate, *compound->getChildShape(child),
                 candidate->getWorldTransform() * compound->getChildTransform(child), child);
        }
    } else {
        Test(*candidate, *shape, candidate->getWorldTransform(), -1);
    }
    return true;
}

void RayQuery::Test(const btCollisionObject& candidate, const btCollisionShape& shape,
                    const btTransform& pose, int child) {
    btScalar at = 0.0f;
    btVector3 surface;
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        // The extents with margin are the box's full size; Bullet stores them with the margin
        // taken off.
        if (!TestBox(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), pose, at, surface)) {
            return;
        }
    } else {
        btCollisionWorld::ClosestRayResultCallback single(from_, to_);
        // Starting from the best fraction so far lets Bullet drop anything farther away.
        single.m_closestHitFraction = fraction;
        btTransform fromPose(btQuaternion::getIdentity(), from_);
        btTransform toPose(btQuaternion::getIdentity(), to_);
        btCollisionObjectWrapper wrap(nullptr, &shape, &candidate, pose, -1, child);
        btCollisionWorld::rayTestSingleInternal(fromPose, toPose, &wrap, single);
        if (!single.hasHit()) {
            return;
        }
        at = single.m_closestHitFraction;
        surface = single.m_hitNormalWorld;
    }
    Take(candidate, at, surface, child);
}

void RayQuery::OfferBox(const btCollisionObject& candidate, const btVector3& half, const btTransform& pose,
                        int child) {
    btScalar at = 0.0f;
    btVector3 surface;
    if (TestBox(half, pose, at, surface)) {
        Take(candidate, at, surface, child);
    }
}

void RayQuery::Take(const btCollisionObject& candidate, btScalar at, const btVector3& surface, int child) {
    // The first hit is taken even at fraction 1, the segment's very end; on a tie the earlier
    // candidate stays.
    if (at < fraction || !hit) {
        hit = true;
        fraction = at;
        object = &candidate;
        part = child;
        normal = surface.normalized();
    }
}

// Clips the segment, in the box's space, against three pairs of faces; it hits if the latest entry
// comes no later than the earliest exit. With half extents of 1, a start of (-3, 0, 0) and a delta
// of (4, 0, 0), x gives near 0.5 and far 1, so `at` is 0.5 and the local normal is (-1, 0, 0).
bool RayQuery::TestBox(const btVector3& half, const btTransform& pose, btScalar& at,
                       btVector3& surface) const {
    const btTransform toLocal = pose.inverse();
    const btVector3 start = toLocal * from_;
    const btVector3 delta = toLocal * to_ - start;
    // Starting at 0 and 1 rejects boxes wholly behind the start or beyond the end.
    btScalar enter = 0.0f;
    btScalar leave = 1.0f;
    int enterAxis = -1;
    btScalar enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // Parallel to this pair of faces the segment never crosses them, so it must already lie
        // between them; this also avoids dividing by zero.
        if (std::fabs(delta[axis]) < 1e-12f) {
            if (start[axis] < -half[axis] || start[axis] > half[axis]) {
                return false;
            }
            continue;
        }
        btScalar near = (-half[axis] - start[axis]) / delta[axis];
        btScalar far = (half[axis] - start[axis]) / delta[axis];
        btScalar sign = -1.0f; // entering through the negative face
        if (near > far) {
            std::swap(near, far);
            sign = 1.0f;
        }
        if (near > enter) {
            enter = near;
            enterAxis = axis;
            enterSign = sign;
        }
        leave = std::fmin(leave, far);
        if (enter > leave) {
            return false;
        }
    }
    if (enterAxis < 0) {
        return false; // starts inside
    }
    btVector3 local(0.0f, 0.0f, 0.0f);
    local[enterAxis] = enterSign;
    at = enter;
    // Only the rotation applies to a direction; the pose's translation would spoil the normal.
    surface = pose.getBasis() * local;
    return true;
}

} // namespace engine
