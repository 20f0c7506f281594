/** @file BulletWorld.h The Bullet side of the physics world: objects, shapes, pairs, contacts, callbacks. */
#pragma once

// Internal to engine/physics: the one header that includes Bullet, for the physics sources only.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CellGrid.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PointGrid.h"
#include "engine/physics/RayHit.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;
class RayQuery;
class LayeredBroadphase;
struct TriangleMesh;

// Bullet takes our coordinates as they are: the same numbers, the same rotation formulas.
inline btVector3 ToBullet(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBullet(const btVector3& v) {
    return Vector3{v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return Quaternion{q.x(), q.y(), q.z(), q.w()};
}

// The user pointer of every collision object made here.
struct ProxyInfo {
    enum class Kind : std::uint8_t { Static, Trigger, Body };
    Kind kind = Kind::Static;
    // Body: moved by the simulation (not kinematic).
    bool dynamic = false;
    int layer = 0;
    // Static and Trigger: the collider the object stands for.
    Collider* collider = nullptr;
    // Body: its owner. Trigger: the body it rides on, or null.
    RigidBody* body = nullptr;
};

struct ColliderState {
    BulletWorld* world = nullptr; // set while the collider is registered
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::shared_ptr<const TriangleMesh> mesh; // keeps the vertices the interface points at alive
    std::unique_ptr<btTriangleInfoMap> edgeInfo;
    // Its own collision object while it is static or a trigger.
    std::unique_ptr<btCollisionObject> object;
    ProxyInfo info;
    // The body whose shape holds this solid collider; null otherwise.
    RigidBody* partOf = nullptr;
    int listIndex = -1; // in the world's list of own objects
};

struct BodyState {
    BulletWorld* world = nullptr; // set while the body is registered
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> emptyShape;
    // The colliders that make the shape, by compound child index (one entry and no compound for a lone
    // collider that sits exactly at the body's frame).
    std::vector<Collider*> parts;
    std::vector<btActionInterface*> actions;
    ProxyInfo info;
    bool inWorld = false;
    int listIndex = -1;
    int dynamicIndex = -1;
    int actingIndex = -1;
    // The body's transform, which stays the same for the body's life, and its change count when its pose
    // was last read.
    const Transform* transform = nullptr;
    std::uint32_t seenChange = 0;
    // The body's centre of mass, local, as it was when the body was last built.
    Vector3 centerOfMass;
    // A kinematic body that did not move in a step sleeps in Bullet (no pose saved, no bounds updated, no
    // pairs of two sleepers tested) until it moves again; its first step after entering runs awake.
    bool resting = false;
    bool stepAwake = true;
    Matrix4x4 lastPose;
    bool hasTarget = false;   // MoveTo since the last step
    bool writeTarget = false; // the target reached in this step goes back to the transform
    Vector3 targetPosition;
    Quaternion targetRotation;
    bool keepAwake = false; // a vehicle rides on it
    // While the body is held out of Bullet (BulletWorld's held bodies): its place in that list; else -1.
    int heldIndex = -1;
    // Triggers that ride on the body: one that carries any stays in Bullet.
    int riders = 0;
    // The step in which one of its parts last touched something.
    std::uint64_t touchStep = 0;
    // Velocities at the start of the step, so that a collision reports how the bodies met.
    btVector3 linearBefore{0.0f, 0.0f, 0.0f};
    btVector3 angularBefore{0.0f, 0.0f, 0.0f};
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // --- Registration, from the components' activation hooks ------------------------------------------
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    // The shape or the centre changed: rebuilt in place, keeping its touches.
    void RefreshCollider(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    // Mass, kinematic flag, constraints or centre of mass changed.
    void RefreshBody(RigidBody& body);
    // Actions (the vehicle) step with the body while it is in the world, at the start of each step.
    void AttachAction(RigidBody& body, btActionInterface& action);
    void DetachAction(RigidBody& body, btActionInterface& action);

    void Step(float seconds);

    Vector3 Gravity() const { return FromBullet(dynamics_->getGravity()); }
    void SetGravity(const Vector3& gravity);
    void SetLayersCollide(int layerA, int layerB, bool collide);
    LayerMask CollisionMask(int layer) const { return layerMasks_[static_cast<std::size_t>(layer)]; }

    std::optional<RayHit> CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                  LayerMask mask, TriggerHits triggers) const;
    // For wheels: the closest solid hit between two points on layers that `layer` touches, skipping `self`.
    bool CastWheelRay(const btVector3& from, const btVector3& to, const btCollisionObject& self, int layer,
                      btVector3& point, btVector3& normal, btScalar& fraction) const;
    // Off: every ray walks Bullet's whole tree and every cell of the held bodies' grid, for tests that
    // compare the answers of the short ways with those of the long one.
    void SetRayShortcuts(bool on);

    // Bullet's objects and the bodies held out of it.
    int ObjectCount() const { return dynamics_->getNumCollisionObjects() + static_cast<int>(held_.size()); }
    // Bodies held out of Bullet now (see HeldBody).
    int HeldCount() const { return static_cast<int>(held_.size()); }
    // A MoveTo for the body: a held one goes back into Bullet for it in the next step.
    void NoteTarget(BodyState& state);
    btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
    // Whether Bullet may make a pair of the two objects at all.
    bool ShouldPair(const ProxyInfo& a, const ProxyInfo& b) const;

private:
    struct Touch {
        std::uint64_t key; // the two colliders' slots, lower first
        Collider* a;       // the lower slot
        Collider* b;
        bool trigger;
        Vector3 point;
        Vector3 normal; // toward a
    };
    struct Event {
        enum class Kind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter } kind;
        Handle<Collider> a;
        Handle<Collider> b;
        Vector3 point;
        Vector3 normal; // toward a
    };

    // Where a collider goes: a part of its body, or its own static or trigger object (a body that joins later
    // gathers it).
    void Place(Collider& collider);
    void Unplace(Collider& collider);
    void MakeOwnObject(Collider& collider, RigidBody* ridesOn);
    void RemoveOwnObject(ColliderState& state);
    void BuildShape(Collider& collider, ColliderState& state);
    // Rebuilds the body's shape from its parts and (re)enters it into the world.
    void RebuildBody(RigidBody& body);
    void InsertBody(BodyState& state);
    void ExtractBody(BodyState& state);
    // Takes the body out of Bullet's world and the list of bodies it steps.
    void RemoveFromStep(BodyState& state);
    static void Unlist(std::vector<BodyState*>& list, int& index, int BodyState::*member);
    // Colliders and triggers below the body that now belong to it, and those that no longer do.
    void GatherParts(RigidBody& body);
    void Rehome(RigidBody& leaving);
    void ReaddAll();
    // Forgets every touch of the collider; triggers it was in get their exit at the next step.
    void ForgetTouches(Collider& collider);

    static void BeforeStep(btDynamicsWorld* dynamics, btScalar seconds);
    void SyncIn();
    void CheckLayers();
    void SyncOut();
    void CollectTouches();
    void Deliver(const Event& event);
    Vector3 ImpactVelocity(const Collider& collider, const Vector3& point) const;

    Collider* PartAt(const ProxyInfo& info, int index) const;
    static const ProxyInfo* Info(const btCollisionObject* object) {
        return static_cast<const ProxyInfo*>(object->getUserPointer());
    }
    btTransform BodyFrame(const BodyState& state, const Vector3& position, const Quaternion& rotation) const;
    static btTransform ColliderFrame(const Collider& collider);
    static bool StaysActive(const Component& component);

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    LayeredBroadphase* layered_ = nullptr; // the broadphase, as rays ask it
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;

    std::vector<BodyState*> bodies_;
    // The bodies the step writes back (dynamic ones) and those with actions: few among thousands of
    // kinematic ones.
    std::vector<BodyState*> dynamicBodies_;
    std::vector<BodyState*> actingBodies_;
    std::vector<BodyState*> targetsReached_;
    // Own objects with what the per-step check of their transforms needs, side by side, so that hundreds of
    // static colliders cost one visit to each transform and nothing else.
    struct OwnObject {
        ColliderState* state;
        const Transform* transform;
        Matrix4x4 lastPose; // the transform's matrix when the object was last placed
        std::uint32_t seenChange = 0;
        // Static and riding objects sleep in Bullet while they stand still, as resting bodies do; a step in
        // which one moved, and its first step, run awake.
        bool resting = false;
        bool stepAwake = true;
    };
    // Sleep and wake of the objects the game places; see OwnObject and BodyState.
    static void Rest(btCollisionObject& object);
    static void RestBody(BodyState& state);
    static void WakeBody(BodyState& state);
    std::vector<OwnObject> ownObjects_;
    // Layer changes are looked for a few objects per step.
    std::size_t layerCursor_ = 0;
    std::array<LayerMask, 32> layerMasks_;
    bool refilter_ = false;

    // --- Held bodies ---------------------------------------------------------------------------------
    // A kinematic body of one box that nothing could pair with (no dynamic body and no trigger that notices
    // its layer within reach) would cost Bullet every step all the same: its pose saved, its bounds moved in
    // the tree, a visit in every ray that passes. Thousands of traffic cars are such bodies. Each is held out
    // of Bullet in a packed list with its box as the latest step placed it, a grid over the ground answers
    // rays for them with the same box test, and a body goes back into Bullet in the very step in which it
    // comes within reach of something it could pair with, before the simulation runs: every pair, touch
    // and event stays Bullet's own.
    struct HeldBody {
        BodyState* state;
        const Transform* transform;
        Collider* collider;
        const RigidBody* body; // the body's own, copied so that the walk over them reads no BodyState
        Vector3 centerOfMass;  // likewise; a rebuild of the body releases it first
        std::uint32_t seenChange;
        int layer;
        int part;           // as a ray reports it: -1 for a lone shape, else the compound's child
        btTransform local;  // the box in the body's frame
        btVector3 half;     // with its margin, as the ray test of a box in Bullet takes it
        btTransform pose;   // in the world, as of the latest step
        btVector3 min, max; // its bounds
        mutable std::uint64_t rayStamp = 0; // the ray that tested it last, so that a ray tests it once
        std::uint64_t syncStamp = 0;        // the step that last looked at it
        std::uint32_t slot = 0;             // in heldSlots_, which its transform's listener is told
        bool targetSet = false;             // a MoveTo since it was held
    };
    // What a body could pair with: dynamic bodies and triggers, by their bounds.
    struct Reach {
        btVector3 min, max;
        int layer;
        const RigidBody* body; // the dynamic body, or the one a trigger rides on
        bool trigger;
    };
    // Metres a body's bounds are grown by when they are compared with a dynamic body's (which may come at
    // speed) and with a trigger's; the larger figures let it go again, so that it does not go back and forth.
    static constexpr float kDynamicReach = 8.0f;
    static constexpr float kDynamicLetGo = 12.0f;
    static constexpr float kTriggerReach = 0.5f;
    static constexpr float kTriggerLetGo = 1.5f;
    // A body larger than this (half its box's diagonal, metres) is never held.
    static constexpr float kLargestHeld = 8.0f;
    static constexpr float kHeldCell = 16.0f;

    bool Holdable(const BodyState& state) const;
    void Hold(BodyState& state);
    // Back into Bullet where its transform stands now.
    void Release(std::size_t index);
    void Unhold(BodyState& state);
    // Out of the held list, its number given to the last one; nothing else about the body changes.
    void TakeOutOfHeld(std::size_t index);
    // The body's centre in heldPoints_, as a new point or as the one it has.
    void PlaceHeldPoint(std::size_t index, bool added);
    // The per-step placing of one body in Bullet from its transform or its MoveTo target.
    void SyncBody(BodyState& state);
    void SyncHeld();
    // Whether the held body goes back into Bullet in this step; places its box anew when it moved.
    bool SyncOneHeld(std::size_t index, bool triggersMoved, bool listed);
    void IndexTriggers();
    // Whether a body's bounds, grown by `dynamic` or `trigger` metres, meet something it could pair with;
    // the triggers that stand in the world are asked only with `standingTriggers`.
    bool InReach(const btVector3& min, const btVector3& max, int layer, const RigidBody* body, float dynamic,
                 float trigger, bool standingTriggers) const;
    static void HeldBox(HeldBody& held, const btTransform& frame);
    void BuildHeldGrid() const;
    void CastHeld(RayQuery& ray, const btVector3& from, const btVector3& to, LayerMask mask) const;

    std::vector<HeldBody> held_;
    // The held bodies by the centres of their boxes, kept up as they move: the step asks it which standing
    // ones a moving body or trigger came near.
    PointGrid heldPoints_{kHeldCell};
    // Every held body has a slot that keeps its number while the list is packed; the slots that the held
    // bodies' transforms told of a change since the last step, a body's at most once (and once more if it
    // was held or sent by MoveTo since), and slots of bodies no longer held, which are passed over.
    struct HeldListener final : PoseListener {
        explicit HeldListener(std::vector<std::uint32_t>& list) : told(list) {}
        void PoseMayHaveChanged(std::uint32_t slot) override { told.push_back(slot); }
        std::vector<std::uint32_t>& told;
    };
    std::vector<std::uint32_t> movedHeld_;
    HeldListener heldListener_{movedHeld_};
    std::vector<int> heldSlots_; // the held body's number in held_, or -1 for a free slot
    std::vector<std::uint32_t> freeSlots_;
    std::uint64_t heldSyncs_ = 0; // SyncHeld calls, so that a body looked at twice in one counts once
    mutable CellGrid heldGrid_;
    mutable std::vector<CellGrid::Rect> heldRects_;
    mutable bool heldGridStale_ = true;
    mutable float heldHalf_ = 0.0f; // the largest held box's half extent on the ground
    mutable std::uint64_t rayStamp_ = 0;
    std::vector<Reach> movingReach_;
    std::vector<Reach> triggerReach_;
    std::vector<CellGrid::Rect> triggerRects_;
    CellGrid triggerGrid_;
    bool triggersStale_ = true;
    std::uint64_t triggersIndexedStep_ = 0;
    std::vector<BodyState*> holdScratch_;
    std::vector<std::size_t> releaseScratch_;
    std::uint64_t stepCount_ = 0;

    std::vector<Touch> touches_;
    std::vector<Touch> nextTouches_;
    std::vector<Event> pendingExits_;
    std::vector<Event> events_;
    std::vector<Collider*> scratchColliders_;
};

} // namespace engine
