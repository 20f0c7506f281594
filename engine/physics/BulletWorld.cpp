/** @file BulletWorld.cpp
 * Sections: [set-up] [colliders] [bodies] [stepping] [contacts] [callbacks] [ray casts]
 */
#include "engine/physics/BulletWorld.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CollisionConfiguration.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Our pair rules live in the filter callback below, and ray queries apply their own; Bullet's group bits
// only say what kind of object a proxy stands for (KindGroup), and its mask bits hold the object's layer
// bit (LayerBits), so that the filter turns away a pair of standing and kinematic things, thousands of cars
// in a queue, and a ray the grounds and zones it is not after, from the proxies alone.
int LayerBits(const ProxyInfo& info) {
    return static_cast<int>(LayerBit(info.layer));
}
constexpr int kMovesOthers = btBroadphaseProxy::DefaultFilter | btBroadphaseProxy::SensorTrigger;

int KindGroup(const ProxyInfo& info) {
    switch (info.kind) {
    case ProxyInfo::Kind::Trigger:
        return btBroadphaseProxy::SensorTrigger;
    case ProxyInfo::Kind::Body:
        return info.dynamic ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::KinematicFilter;
    case ProxyInfo::Kind::Static:
        break;
    }
    return btBroadphaseProxy::StaticFilter;
}
// Rays longer than this are cut, so that an infinite reach never reaches Bullet.
constexpr float kLongestRay = 100000.0f;

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const BulletWorld& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        if (((proxy0->m_collisionFilterGroup | proxy1->m_collisionFilterGroup) & kMovesOthers) == 0) {
            return false; // neither dynamic nor a trigger: never a pair (ShouldPair)
        }
        const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        const auto* infoA = static_cast<const ProxyInfo*>(a->getUserPointer());
        const auto* infoB = static_cast<const ProxyInfo*>(b->getUserPointer());
        return infoA != nullptr && infoB != nullptr && world_.ShouldPair(*infoA, *infoB);
    }

private:
    const BulletWorld& world_;
};

std::uint64_t TouchKey(const Collider& a, const Collider& b) {
    const std::uint64_t x = a.Slot();
    const std::uint64_t y = b.Slot();
    return x < y ? (x << 32) | y : (y << 32) | x;
}

float LargestAxis(const Vector3& v) {
    return std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
}

} // namespace

// [set-up] ------------------------------------------------------------------------------------------------

BulletWorld::BulletWorld() {
    configuration_ = std::make_unique<CollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    auto broadphase = std::make_unique<LayeredBroadphase>();
    layered_ = broadphase.get();
    // Bounds of a moving object reach half its size ahead of it, so that a car driving along is re-sorted
    // into the tree (and looks for new pairs) every dozen steps, not every step; the pairs' own tests stay
    // exact.
    broadphase->setVelocityPrediction(1.0f);
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          configuration_.get());
    dynamics_->setGravity(btVector3(0.0f, -9.81f, 0.0f));
    dynamics_->setInternalTickCallback(&BulletWorld::BeforeStep, this, true);
    // Only awake objects get new bounds: what stands still keeps them (see Rest).
    dynamics_->setForceUpdateAllAabbs(false);
    pairFilter_ = std::make_unique<PairFilter>(*this);
    dynamics_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    layerMasks_.fill(kAllLayers);
    // Room for a level's worth of objects and contacts, so that steady steps never grow these.
    bodies_.reserve(512);
    dynamicBodies_.reserve(16);
    actingBodies_.reserve(16);
    targetsReached_.reserve(64);
    ownObjects_.reserve(2048);
    touches_.reserve(256);
    nextTouches_.reserve(256);
    pendingExits_.reserve(64);
    events_.reserve(256);
    scratchColliders_.reserve(64);
}

BulletWorld::~BulletWorld() {
    // Components leave before the world goes (the engine destroys every object first); anything still
    // here is only let go of, never touched.
    for (int i = dynamics_->getNumCollisionObjects() - 1; i >= 0; --i) {
        dynamics_->removeCollisionObject(dynamics_->getCollisionObjectArray()[i]);
    }
}

void BulletWorld::SetGravity(const Vector3& gravity) {
    dynamics_->setGravity(ToBullet(gravity));
    for (BodyState* state : bodies_) {
        if (state->info.body->UsesGravity()) {
            state->body->setGravity(ToBullet(gravity));
        }
    }
    for (const HeldBody& held : held_) {
        if (held.state->info.body->UsesGravity()) {
            held.state->body->setGravity(ToBullet(gravity));
        }
    }
}

void BulletWorld::SetLayersCollide(int layerA, int layerB, bool collide) {
    auto set = [&](int row, int column) {
        LayerMask& mask = layerMasks_[static_cast<std::size_t>(row)];
        mask = collide ? (mask | LayerBit(column)) : (mask & ~LayerBit(column));
    };
    set(layerA, layerB);
    set(layerB, layerA);
    refilter_ = true;
}

bool BulletWorld::ShouldPair(const ProxyInfo& a, const ProxyInfo& b) const {
    if ((layerMasks_[static_cast<std::size_t>(a.layer)] & LayerBit(b.layer)) == 0) {
        return false;
    }
    if (a.body != nullptr && a.body == b.body) {
        return false; // parts and riders of one body
    }
    if (a.kind == ProxyInfo::Kind::Trigger || b.kind == ProxyInfo::Kind::Trigger) {
        return a.body != nullptr || b.body != nullptr; // a trigger notices bodies only
    }
    return a.dynamic || b.dynamic; // static and kinematic things never push each other
}

bool BulletWorld::StaysActive(const Component& component) {
    if (!component.IsActive() || component.GetGameObject().IsDestroying()) {
        return false;
    }
    // During a deactivation children still carry their old flag while their parent no longer does.
    for (const Transform* at = &component.GetTransform(); at != nullptr; at = at->Parent()) {
        if (!at->GetGameObject().ActiveInHierarchy()) {
            return false;
        }
    }
    return true;
}

btTransform BulletWorld::ColliderFrame(const Collider& collider) {
    const Transform& transform = collider.GetTransform();
    return btTransform(ToBullet(transform.Rotation()), ToBullet(transform.TransformPoint(collider.Center())));
}

btTransform BulletWorld::BodyFrame(const BodyState& state, const Vector3& position,
                                   const Quaternion& rotation) const {
    return btTransform(ToBullet(rotation), ToBullet(position + rotation * state.centerOfMass));
}

// [colliders] ---------------------------------------------------------------------------------------------

void BulletWorld::AddCollider(Collider& collider) {
    if (collider.state_ == nullptr) {
        collider.state_ = std::make_unique<ColliderState>();
    }
    ColliderState& state = *collider.state_;
    if (state.world == this) {
        return;
    }
    state.world = this;
    BuildShape(collider, state);
    Place(collider);
}

void BulletWorld::RemoveCollider(Collider& collider) {
    if (collider.state_ == nullptr || collider.state_->world != this) {
        return;
    }
    ColliderState& state = *collider.state_;
    Unplace(collider);
    ForgetTouches(collider);
    state.world = nullptr;
    state.shape.reset();
    state.edgeInfo.reset();
    state.meshInterface.reset();
    state.mesh.reset();
}

void BulletWorld::RefreshCollider(Collider& collider) {
    if (collider.state_ == nullptr || collider.state_->world != this) {
        return;
    }
    Unplace(collider);
    BuildShape(collider, *collider.state_);
    Place(collider);
}

void BulletWorld::BuildShape(Collider& collider, ColliderState& state) {
    state.shape.reset();
    state.edgeInfo.reset();
    state.meshInterface.reset();
    state.mesh.reset();
    const Vector3 scale = collider.GetTransform().LossyScale();
    const Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    switch (collider.Shape()) {
    case ColliderShape::Box: {
        const Vector3 size = static_cast<BoxCollider&>(collider).Size();
        const Vector3 half =
            Vector3::Scale(Vector3{std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)}, absScale) * 0.5f;
        state.shape = std::make_unique<btBoxShape>(ToBullet(half));
        break;
    }
    case ColliderShape::Sphere: {
        const float radius =
            std::fabs(static_cast<SphereCollider&>(collider).Radius()) * LargestAxis(absScale);
        state.shape = std::make_unique<btSphereShape>(radius);
        break;
    }
    case ColliderShape::Capsule: {
        const auto& capsule = static_cast<CapsuleCollider&>(collider);
        const int axis = static_cast<int>(capsule.Axis());
        const float along = axis == 0 ? absScale.x : (axis == 1 ? absScale.y : absScale.z);
        const float across =
            axis == 0 ? std::fmax(absScale.y, absScale.z)
                      : (axis == 1 ? std::fmax(absScale.x, absScale.z) : std::fmax(absScale.x, absScale.y));
        const float radius = std::fabs(capsule.Radius()) * across;
        // Bullet's capsule height is the straight part between the caps.
        const float straight = std::fmax(std::fabs(capsule.Height()) * along - 2.0f * radius, 0.0f);
        if (axis == 0) {
            state.shape = std::make_unique<btCapsuleShapeX>(radius, straight);
        } else if (axis == 1) {
            state.shape = std::make_unique<btCapsuleShape>(radius, straight);
        } else {
            state.shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
        }
        break;
    }
    case ColliderShape::Mesh: {
        const auto& mesh = static_cast<MeshCollider&>(collider).Mesh();
        if (mesh == nullptr || mesh->TriangleCount() == 0) {
            Log::Warning(
                "The mesh collider of \"" + collider.Name() +
                    "\" has no triangles and stays out of the physics world; give it a mesh with SetMesh",
                &collider);
            return;
        }
        const auto vertexCount = static_cast<std::uint32_t>(mesh->vertices.size());
        for (std::uint32_t index : mesh->indices) {
            if (index >= vertexCount) {
                Log::Error("The mesh collider of \"" + collider.Name() + "\" names vertex " +
                               std::to_string(index) + " of " + std::to_string(vertexCount) +
                               " and stays out of the physics world",
                           &collider);
                return;
            }
        }
        state.mesh = mesh;
        btIndexedMesh part;
        part.m_numTriangles = mesh->TriangleCount();
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
        part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(std::uint32_t));
        part.m_numVertices = static_cast<int>(vertexCount);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
        part.m_vertexStride = static_cast<int>(sizeof(Vector3));
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        state.meshInterface = std::make_unique<btTriangleIndexVertexArray>();
        state.meshInterface->addIndexedMesh(part, PHY_INTEGER);
        auto shape = std::make_unique<btBvhTriangleMeshShape>(state.meshInterface.get(), true);
        shape->setLocalScaling(ToBullet(scale));
        state.edgeInfo = std::make_unique<btTriangleInfoMap>();
        btGenerateInternalEdgeInfo(shape.get(), state.edgeInfo.get());
        state.shape = std::move(shape);
        break;
    }
    }
}

void BulletWorld::Place(Collider& collider) {
    ColliderState& state = *collider.state_;
    if (state.shape == nullptr) {
        return; // a shape that could not be built stays out
    }
    RigidBody* body = collider.GetGameObject().GetComponentInParent<RigidBody>();
    // A body that has not joined yet (later in this activation pass) gathers its colliders when it does.
    BodyState* bodyState = body != nullptr && body->state_ != nullptr && body->state_->world == this
                               ? body->state_.get()
                               : nullptr;
    if (collider.IsTrigger()) {
        MakeOwnObject(collider, bodyState != nullptr ? body : nullptr);
        return;
    }
    if (bodyState == nullptr) {
        MakeOwnObject(collider, nullptr);
        return;
    }
    if (collider.Shape() == ColliderShape::Mesh) {
        Log::Error(
            "The mesh collider of \"" + collider.Name() +
                "\" is under a rigid body and stays out of the physics world; a mesh can only be static",
            &collider);
        return;
    }
    state.partOf = body;
    bodyState->parts.push_back(&collider);
    RebuildBody(*body);
}

void BulletWorld::Unplace(Collider& collider) {
    ColliderState& state = *collider.state_;
    if (RigidBody* body = state.partOf) {
        state.partOf = nullptr;
        auto& parts = body->state_->parts;
        parts.erase(std::find(parts.begin(), parts.end(), &collider));
        RebuildBody(*body);
    } else if (state.object != nullptr) {
        RemoveOwnObject(state);
    }
}

void BulletWorld::MakeOwnObject(Collider& collider, RigidBody* ridesOn) {
    ColliderState& state = *collider.state_;
    const bool trigger = collider.IsTrigger();
    state.info = ProxyInfo{};
    state.info.kind = trigger ? ProxyInfo::Kind::Trigger : ProxyInfo::Kind::Static;
    state.info.layer = collider.GetGameObject().Layer();
    state.info.collider = &collider;
    state.info.body = ridesOn;
    state.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *state.object;
    object.setCollisionShape(state.shape.get());
    object.setUserPointer(&state.info);
    int flags =
        ridesOn != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    if (state.edgeInfo != nullptr) {
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    }
    object.setCollisionFlags(flags);
    object.setWorldTransform(ColliderFrame(collider));
    dynamics_->addCollisionObject(&object, KindGroup(state.info), LayerBits(state.info));
    // Awake for its first step, so that a trigger notices a body already lying still inside it.
    object.forceActivationState(DISABLE_DEACTIVATION);
    state.listIndex = static_cast<int>(ownObjects_.size());
    const Transform& transform = collider.GetTransform();
    ownObjects_.push_back(OwnObject{&state, &transform, transform.LocalToWorld(), transform.ChangeCount()});
    if (trigger) {
        triggersStale_ = true;
    }
    if (ridesOn != nullptr) {
        // A body that carries a trigger pairs wherever it goes: it stays in Bullet.
        BodyState& carrier = *ridesOn->state_;
        ++carrier.riders;
        Unhold(carrier);
    }
}

void BulletWorld::RemoveOwnObject(ColliderState& state) {
    if (state.info.kind == ProxyInfo::Kind::Trigger) {
        triggersStale_ = true;
    }
    if (state.info.body != nullptr && state.info.body->state_ != nullptr) {
        --state.info.body->state_->riders;
    }
    dynamics_->removeCollisionObject(state.object.get());
    const auto index = static_cast<std::size_t>(state.listIndex);
    ownObjects_[index] = ownObjects_.back();
    ownObjects_[index].state->listIndex = state.listIndex;
    ownObjects_.pop_back();
    state.listIndex = -1;
    state.object.reset();
    state.info.body = nullptr;
}

// [bodies] ------------------------------------------------------------------------------------------------

void BulletWorld::AddBody(RigidBody& body) {
    BodyState& state = body.EnsureState();
    if (state.world == this) {
        return;
    }
    state.world = this;
    GatherParts(body);
    RebuildBody(body);
}

void BulletWorld::RemoveBody(RigidBody& body) {
    if (body.state_ == nullptr || body.state_->world != this) {
        return;
    }
    BodyState& state = *body.state_;
    if (state.inWorld) {
        ExtractBody(state);
    }
    state.world = nullptr;
    Rehome(body);
}

void BulletWorld::RefreshBody(RigidBody& body) {
    if (body.state_ != nullptr && body.state_->world == this) {
        RebuildBody(body);
    }
}

void BulletWorld::AttachAction(RigidBody& body, btActionInterface& action) {
    BodyState& state = body.EnsureState();
    Unhold(state);
    state.actions.push_back(&action);
    state.keepAwake = true;
    if (state.inWorld) {
        if (!body.IsKinematic()) {
            state.body->forceActivationState(DISABLE_DEACTIVATION);
        }
        WakeBody(state);
        if (state.actingIndex < 0) {
            state.actingIndex = static_cast<int>(actingBodies_.size());
            actingBodies_.push_back(&state);
        }
    }
}

void BulletWorld::DetachAction(RigidBody& body, btActionInterface& action) {
    if (body.state_ == nullptr) {
        return;
    }
    BodyState& state = *body.state_;
    auto found = std::find(state.actions.begin(), state.actions.end(), &action);
    if (found == state.actions.end()) {
        return;
    }
    state.actions.erase(found);
    state.keepAwake = !state.actions.empty();
    if (state.actions.empty() && state.actingIndex >= 0) {
        Unlist(actingBodies_, state.actingIndex, &BodyState::actingIndex);
    }
}

void BulletWorld::GatherParts(RigidBody& body) {
    BodyState& state = *body.state_;
    scratchColliders_.clear();
    body.GetGameObject().GetComponentsInChildren<Collider>(scratchColliders_);
    // Bodies that lose colliders to this one (it was added between them and their colliders).
    std::vector<RigidBody*> losers;
    for (Collider* collider : scratchColliders_) {
        ColliderState* colliderState = collider->state_.get();
        if (colliderState == nullptr || colliderState->world != this || colliderState->shape == nullptr ||
            collider->GetGameObject().GetComponentInParent<RigidBody>() != &body) {
            continue;
        }
        if (collider->IsTrigger()) {
            if (colliderState->info.body != &body) {
                if (colliderState->object != nullptr) {
                    RemoveOwnObject(*colliderState);
                }
                MakeOwnObject(*collider, &body);
            }
            continue;
        }
        if (colliderState->partOf == &body) {
            continue;
        }
        if (collider->Shape() == ColliderShape::Mesh) {
            if (colliderState->object != nullptr) {
                RemoveOwnObject(*colliderState);
            }
            Log::Error("The mesh collider of \"" + collider->Name() +
                           "\" is under a rigid body and leaves the physics world; a mesh can only be static",
                       collider);
            continue;
        }
        if (RigidBody* previous = colliderState->partOf) {
            auto& parts = previous->state_->parts;
            parts.erase(std::find(parts.begin(), parts.end(), collider));
            if (std::find(losers.begin(), losers.end(), previous) == losers.end()) {
                losers.push_back(previous);
            }
        } else if (colliderState->object != nullptr) {
            RemoveOwnObject(*colliderState);
        }
        colliderState->partOf = &body;
        state.parts.push_back(collider);
    }
    for (RigidBody* loser : losers) {
        RebuildBody(*loser);
    }
}

void BulletWorld::Rehome(RigidBody& leaving) {
    BodyState& state = *leaving.state_;
    // Nothing may point at the parts' shapes once they are handed on.
    state.compound.reset();
    state.body->setCollisionShape(state.emptyShape.get());
    std::vector<Collider*> moving;
    moving.swap(state.parts);
    for (const OwnObject& own : ownObjects_) {
        if (own.state->info.body == &leaving) {
            moving.push_back(own.state->info.collider);
        }
    }
    for (Collider* collider : moving) {
        ColliderState& colliderState = *collider->state_;
        colliderState.partOf = nullptr;
        if (colliderState.object != nullptr) {
            RemoveOwnObject(colliderState);
        }
        // Those going inactive with the body are forgotten by their own deactivation right after.
        if (StaysActive(*collider)) {
            Place(*collider);
        }
    }
    moving.clear();
    state.parts.swap(moving); // keep the capacity for the body's next life
}

void BulletWorld::RebuildBody(RigidBody& body) {
    BodyState& state = *body.state_;
    if (state.inWorld) {
        ExtractBody(state);
    }
    btRigidBody& rigid = *state.body;
    const Transform& transform = body.GetTransform();
    const Vector3 position = transform.Position();
    const Quaternion rotation = transform.Rotation();
    state.centerOfMass = body.CenterOfMass();
    const btTransform frame = BodyFrame(state, position, rotation);

    state.compound.reset();
    btCollisionShape* shape = state.emptyShape.get();
    const bool lone = state.parts.size() == 1 && &state.parts[0]->GetGameObject() == &body.GetGameObject() &&
                      state.parts[0]->Center() == Vector3::Zero && body.CenterOfMass() == Vector3::Zero;
    if (lone) {
        shape = state.parts[0]->state_->shape.get();
    } else if (!state.parts.empty()) {
        state.compound =
            std::make_unique<btCompoundShape>(state.parts.size() > 8, static_cast<int>(state.parts.size()));
        const btTransform toBody = frame.inverse();
        for (Collider* part : state.parts) {
            state.compound->addChildShape(toBody * ColliderFrame(*part), part->state_->shape.get());
        }
        shape = state.compound.get();
    }
    rigid.setCollisionShape(shape);

    state.info.kind = ProxyInfo::Kind::Body;
    state.info.body = &body;
    state.info.dynamic = !body.IsKinematic();
    state.info.layer = body.GetGameObject().Layer();
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (body.IsKinematic()) {
        rigid.setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
        // Bullet takes a massless body for a static one unless it is marked kinematic as well.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
    } else {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        if (state.parts.empty()) {
            // No shape to weigh: a ball of half a metre, so that the body still turns sensibly.
            inertia.setValue(0.1f * body.Mass(), 0.1f * body.Mass(), 0.1f * body.Mass());
        } else {
            shape->calculateLocalInertia(body.Mass(), inertia);
        }
        rigid.setMassProps(body.Mass(), inertia);
    }
    rigid.setCollisionFlags(flags);
    rigid.setDamping(body.LinearDamping(), body.AngularDamping());
    const BodyConstraints constraints = body.Constraints();
    auto free = [&](BodyConstraints flag) { return HasConstraint(constraints, flag) ? 0.0f : 1.0f; };
    rigid.setLinearFactor(btVector3(free(BodyConstraints::FreezePositionX),
                                    free(BodyConstraints::FreezePositionY),
                                    free(BodyConstraints::FreezePositionZ)));
    rigid.setAngularFactor(btVector3(free(BodyConstraints::FreezeRotationX),
                                     free(BodyConstraints::FreezeRotationY),
                                     free(BodyConstraints::FreezeRotationZ)));
    // A frozen axis holds from now on, whatever velocity the body had along it.
    rigid.setLinearVelocity(rigid.getLinearVelocity() * rigid.getLinearFactor());
    rigid.setAngularVelocity(rigid.getAngularVelocity() * rigid.getAngularFactor());
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);

    rigid.setWorldTransform(frame);
    rigid.setInterpolationWorldTransform(frame);
    rigid.updateInertiaTensor();
    state.transform = &transform;
    state.lastPose = transform.LocalToWorld();
    state.seenChange = transform.ChangeCount();
    state.hasTarget = false;
    state.writeTarget = false;
    if (body.IsKinematic()) {
        rigid.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        rigid.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }
    InsertBody(state);
}

void BulletWorld::InsertBody(BodyState& state) {
    btRigidBody& rigid = *state.body;
    RigidBody& body = *state.info.body;
    dynamics_->addRigidBody(&rigid, KindGroup(state.info), LayerBits(state.info));
    rigid.setGravity(body.UsesGravity() ? dynamics_->getGravity() : btVector3(0.0f, 0.0f, 0.0f));
    // Kinematic bodies must never sleep, or Bullet stops deriving their velocity; a vehicle's chassis must
    // not either, or its wheels stop working.
    if (body.IsKinematic() || state.keepAwake) {
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.activate(true);
    }
    state.resting = false;
    state.stepAwake = true;
    state.inWorld = true;
    state.listIndex = static_cast<int>(bodies_.size());
    bodies_.push_back(&state);
    if (state.info.dynamic) {
        state.dynamicIndex = static_cast<int>(dynamicBodies_.size());
        dynamicBodies_.push_back(&state);
    }
    if (!state.actions.empty()) {
        state.actingIndex = static_cast<int>(actingBodies_.size());
        actingBodies_.push_back(&state);
    }
}

void BulletWorld::Unlist(std::vector<BodyState*>& list, int& index, int BodyState::*member) {
    const auto at = static_cast<std::size_t>(index);
    list[at] = list.back();
    list[at]->*member = index;
    list.pop_back();
    index = -1;
}

void BulletWorld::RemoveFromStep(BodyState& state) {
    dynamics_->removeRigidBody(state.body.get());
    const auto index = static_cast<std::size_t>(state.listIndex);
    bodies_[index] = bodies_.back();
    bodies_[index]->listIndex = state.listIndex;
    bodies_.pop_back();
    state.listIndex = -1;
}

void BulletWorld::ExtractBody(BodyState& state) {
    if (state.heldIndex >= 0) {
        TakeOutOfHeld(static_cast<std::size_t>(state.heldIndex));
        state.inWorld = false;
        return;
    }
    RemoveFromStep(state);
    if (state.dynamicIndex >= 0) {
        Unlist(dynamicBodies_, state.dynamicIndex, &BodyState::dynamicIndex);
    }
    if (state.actingIndex >= 0) {
        Unlist(actingBodies_, state.actingIndex, &BodyState::actingIndex);
    }
    state.inWorld = false;
}

void BulletWorld::ReaddAll() {
    refilter_ = false;
    // What may pair with what has changed: every held body is looked at afresh from inside Bullet.
    while (!held_.empty()) {
        Release(held_.size() - 1);
    }
    triggersStale_ = true;
    for (BodyState* state : bodies_) {
        RigidBody& body = *state->info.body;
        state->info.layer = body.GetGameObject().Layer();
        dynamics_->removeRigidBody(state->body.get());
        dynamics_->addRigidBody(state->body.get(), KindGroup(state->info), LayerBits(state->info));
        state->body->forceActivationState(body.IsKinematic() || state->keepAwake ? DISABLE_DEACTIVATION
                                                                                 : ACTIVE_TAG);
        // The pairs are made anew: a step awake finds the touches again.
        state->resting = false;
        state->stepAwake = true;
    }
    for (OwnObject& own : ownObjects_) {
        ColliderState* state = own.state;
        state->info.layer = state->info.collider->GetGameObject().Layer();
        dynamics_->removeCollisionObject(state->object.get());
        dynamics_->addCollisionObject(state->object.get(), KindGroup(state->info), LayerBits(state->info));
        state->object->forceActivationState(DISABLE_DEACTIVATION);
        own.resting = false;
        own.stepAwake = true;
    }
}

// [stepping] ----------------------------------------------------------------------------------------------

void BulletWorld::Step(float seconds) {
    ++stepCount_;
    SyncIn();
    if (refilter_) {
        ReaddAll();
    }
    dynamics_->stepSimulation(seconds, 0, seconds);
    SyncOut();

    // Exits of colliders switched off since the last step go first, then what this step changed.
    events_.clear();
    events_.swap(pendingExits_);
    CollectTouches();
    for (const Event& event : events_) {
        Deliver(event);
    }
}

void BulletWorld::BeforeStep(btDynamicsWorld* dynamics, btScalar seconds) {
    // Before gravity and the solver, unlike Bullet's own actions: then the velocity a step reports is the
    // one it moved the body with, and a bus at rest reads 0 and not the suspension's last push.
    auto& world = *static_cast<BulletWorld*>(dynamics->getWorldUserInfo());
    for (BodyState* state : world.actingBodies_) {
        for (btActionInterface* action : state->actions) {
            action->updateAction(dynamics, seconds);
        }
    }
}

void BulletWorld::Rest(btCollisionObject& object) {
    object.forceActivationState(ISLAND_SLEEPING);
}

void BulletWorld::RestBody(BodyState& state) {
    if (state.info.dynamic || state.keepAwake || state.resting) {
        return;
    }
    if (state.stepAwake) {
        state.stepAwake = false;
        return;
    }
    // What Bullet's own step works out for a kinematic body that stood still: no velocity.
    btRigidBody& rigid = *state.body;
    const btVector3 none(0.0f, 0.0f, 0.0f);
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    rigid.setLinearVelocity(none);
    rigid.setAngularVelocity(none);
    rigid.setInterpolationLinearVelocity(none);
    rigid.setInterpolationAngularVelocity(none);
    Rest(rigid);
    state.resting = true;
}

void BulletWorld::WakeBody(BodyState& state) {
    if (state.resting) {
        state.body->forceActivationState(DISABLE_DEACTIVATION);
        state.resting = false;
    }
}

void BulletWorld::SyncBody(BodyState& state) {
    btRigidBody& rigid = *state.body;
    if (state.info.dynamic) {
        state.linearBefore = rigid.getLinearVelocity();
        state.angularBefore = rigid.getAngularVelocity();
    }
    if (state.hasTarget) {
        // A kinematic move: Bullet derives the velocity from the previous pose to this one.
        state.hasTarget = false;
        state.writeTarget = true;
        targetsReached_.push_back(&state);
        rigid.setWorldTransform(BodyFrame(state, state.targetPosition, state.targetRotation));
        WakeBody(state);
        return;
    }
    const Transform& transform = *state.transform;
    if (!transform.UnchangedSince(state.seenChange)) {
        const Matrix4x4& pose = transform.LocalToWorld();
        state.seenChange = transform.ChangeCount();
        if (!(pose == state.lastPose)) {
            // The game placed the object: the body jumps there without a sweep.
            state.lastPose = pose;
            const btTransform frame = BodyFrame(state, transform.Position(), transform.Rotation());
            rigid.setWorldTransform(frame);
            rigid.setInterpolationWorldTransform(frame);
            if (state.info.dynamic) {
                rigid.activate(true);
            } else {
                WakeBody(state);
            }
            return;
        }
    }
    RestBody(state);
}

void BulletWorld::SyncIn() {
    targetsReached_.clear();
    movingReach_.clear();
    for (OwnObject& own : ownObjects_) {
        const ProxyInfo& info = own.state->info;
        const Transform& transform = *own.transform;
        btCollisionObject& object = *own.state->object;
        bool moved = false;
        if (!transform.UnchangedSince(own.seenChange)) {
            const Matrix4x4& pose = transform.LocalToWorld();
            own.seenChange = transform.ChangeCount();
            if (!(pose == own.lastPose)) {
                own.lastPose = pose;
                moved = true;
                object.setWorldTransform(ColliderFrame(*info.collider));
                if (own.resting) {
                    object.forceActivationState(DISABLE_DEACTIVATION);
                    own.resting = false;
                }
            }
        }
        if (info.kind == ProxyInfo::Kind::Trigger) {
            if (info.body != nullptr) {
                // Riding on a body, it goes where the body goes: looked at every step.
                Reach reach{};
                object.getCollisionShape()->getAabb(object.getWorldTransform(), reach.min, reach.max);
                reach.layer = info.layer;
                reach.body = info.body;
                reach.trigger = true;
                movingReach_.push_back(reach);
            } else if (moved) {
                triggersStale_ = true;
            }
        }
        if (moved) {
            continue;
        }
        if (own.stepAwake) {
            own.stepAwake = false;
        } else if (!own.resting) {
            Rest(object);
            own.resting = true;
        }
    }
    // Thousands of bodies lie scattered over the heap: each is asked for two strides ahead, and its
    // transform and Bullet body one stride ahead, once the state that names them has come.
    constexpr std::size_t kStride = 6;
    const std::size_t count = bodies_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * kStride < count) {
            __builtin_prefetch(bodies_[i + 2 * kStride]);
            __builtin_prefetch(reinterpret_cast<const char*>(bodies_[i + 2 * kStride]) + 64);
        }
        if (i + kStride < count) {
            const BodyState& ahead = *bodies_[i + kStride];
            const auto* transform = reinterpret_cast<const char*>(ahead.transform);
            for (std::size_t offset = 0; offset < sizeof(Transform); offset += 64) {
                __builtin_prefetch(transform + offset);
            }
            __builtin_prefetch(ahead.body.get());
        }
        SyncBody(*bodies_[i]);
    }
    for (BodyState* state : dynamicBodies_) {
        Reach reach{};
        state->body->getAabb(reach.min, reach.max);
        reach.layer = state->info.layer;
        reach.body = state->info.body;
        reach.trigger = false;
        movingReach_.push_back(reach);
    }
    if (triggersStale_) {
        IndexTriggers();
    }
    SyncHeld();
    CheckLayers();
}

// [held bodies] -------------------------------------------------------------------------------------------

bool BulletWorld::Holdable(const BodyState& state) const {
    if (!state.inWorld || state.heldIndex >= 0 || state.info.dynamic || state.keepAwake ||
        !state.actions.empty() || state.riders > 0 || state.hasTarget || state.writeTarget ||
        state.parts.size() != 1) {
        return false;
    }
    // Touching something in the last step: its touch ends in Bullet, with its event.
    if (state.touchStep != 0 && state.touchStep + 1 >= stepCount_) {
        return false;
    }
    const Collider& part = *state.parts.front();
    if (part.Shape() != ColliderShape::Box || part.state_ == nullptr || part.state_->shape == nullptr) {
        return false;
    }
    const btVector3 half = static_cast<const btBoxShape&>(*part.state_->shape).getHalfExtentsWithMargin();
    return half.length() <= kLargestHeld;
}

void BulletWorld::HeldBox(HeldBody& held, const btTransform& frame) {
    // The very products Bullet forms for a ray against the body's box, so that both answer alike.
    held.pose = held.part < 0 ? frame : frame * held.local;
    const btMatrix3x3& basis = held.pose.getBasis();
    const btVector3 extent(basis[0].absolute().dot(held.half), basis[1].absolute().dot(held.half),
                           basis[2].absolute().dot(held.half));
    held.min = held.pose.getOrigin() - extent;
    held.max = held.pose.getOrigin() + extent;
}

void BulletWorld::Hold(BodyState& state) {
    HeldBody held{};
    held.state = &state;
    held.transform = state.transform;
    held.collider = state.parts.front();
    held.body = state.info.body;
    held.centerOfMass = state.centerOfMass;
    held.seenChange = state.seenChange;
    held.layer = state.info.layer;
    if (state.compound != nullptr) {
        held.part = 0;
        held.local = state.compound->getChildTransform(0);
    } else {
        held.part = -1;
        held.local.setIdentity();
    }
    held.half = static_cast<const btBoxShape&>(*held.collider->state_->shape).getHalfExtentsWithMargin();
    HeldBox(held, state.body->getWorldTransform());

    RemoveFromStep(state);
    // What Bullet's step works out for a kinematic body that its transform places: no velocity.
    const btVector3 none(0.0f, 0.0f, 0.0f);
    state.body->setLinearVelocity(none);
    state.body->setAngularVelocity(none);
    if (freeSlots_.empty()) {
        freeSlots_.push_back(static_cast<std::uint32_t>(heldSlots_.size()));
        heldSlots_.push_back(-1);
    }
    held.slot = freeSlots_.back();
    freeSlots_.pop_back();
    state.heldIndex = static_cast<int>(held_.size());
    heldSlots_[held.slot] = state.heldIndex;
    held_.push_back(held);
    heldGridStale_ = true;
    heldPoints_.Reserve(held_.capacity());
    // Each body told at most once by its transform, once by MoveTo and once here.
    movedHeld_.reserve(3 * heldSlots_.capacity());
    freeSlots_.reserve(heldSlots_.capacity());
    PlaceHeldPoint(held_.size() - 1, true);
    Transform& transform = state.info.body->GetTransform();
    transform.SetPoseListener(&heldListener_, held.slot);
    // Its box is Bullet's, placed when the transform was last read: a transform changed since then is looked
    // at in the next step, as one changed while held is.
    if (!transform.UnchangedSince(held.seenChange)) {
        movedHeld_.push_back(held.slot);
    }
}

void BulletWorld::TakeOutOfHeld(std::size_t index) {
    BodyState& state = *held_[index].state;
    heldSlots_[held_[index].slot] = -1;
    freeSlots_.push_back(held_[index].slot);
    held_[index] = held_.back();
    held_.pop_back();
    if (index < held_.size()) {
        held_[index].state->heldIndex = static_cast<int>(index);
        heldSlots_[held_[index].slot] = static_cast<int>(index);
    }
    heldPoints_.Remove(index);
    if (held_.empty()) {
        heldPoints_.Clear();
    }
    state.heldIndex = -1;
    heldGridStale_ = true;
    state.info.body->GetTransform().SetPoseListener(nullptr);
}

void BulletWorld::NoteTarget(BodyState& state) {
    if (state.heldIndex < 0) {
        return;
    }
    HeldBody& held = held_[static_cast<std::size_t>(state.heldIndex)];
    if (!held.targetSet) {
        held.targetSet = true;
        movedHeld_.push_back(held.slot);
    }
}

void BulletWorld::PlaceHeldPoint(std::size_t index, bool added) {
    const btVector3& centre = held_[index].pose.getOrigin();
    if (added) {
        heldPoints_.Add(centre.x(), centre.z());
    } else {
        heldPoints_.Move(index, centre.x(), centre.z());
    }
}

void BulletWorld::Release(std::size_t index) {
    BodyState& state = *held_[index].state;
    TakeOutOfHeld(index);
    btRigidBody& rigid = *state.body;
    const Transform& transform = *state.transform;
    const btTransform frame = BodyFrame(state, transform.Position(), transform.Rotation());
    rigid.setWorldTransform(frame);
    rigid.setInterpolationWorldTransform(frame);
    state.lastPose = transform.LocalToWorld();
    state.seenChange = transform.ChangeCount();
    InsertBody(state);
}

void BulletWorld::Unhold(BodyState& state) {
    if (state.heldIndex >= 0) {
        Release(static_cast<std::size_t>(state.heldIndex));
    }
}

bool BulletWorld::InReach(const btVector3& min, const btVector3& max, int layer, const RigidBody* body,
                          float dynamic, float trigger, bool standingTriggers) const {
    const LayerMask mine = LayerBit(layer);
    const auto overlaps = [&](const Reach& reach, float grow) {
        return min.x() - grow <= reach.max.x() && max.x() + grow >= reach.min.x() &&
               min.y() - grow <= reach.max.y() && max.y() + grow >= reach.min.y() &&
               min.z() - grow <= reach.max.z() && max.z() + grow >= reach.min.z();
    };
    for (const Reach& reach : movingReach_) {
        if (reach.body != body && (layerMasks_[static_cast<std::size_t>(reach.layer)] & mine) != 0 &&
            overlaps(reach, reach.trigger ? trigger : dynamic)) {
            return true;
        }
    }
    if (!standingTriggers) {
        return false;
    }
    bool near = false;
    const float x = 0.5f * (min.x() + max.x());
    const float z = 0.5f * (min.z() + max.z());
    triggerGrid_.Visit(CellGrid::Rect{x, z, x, z}, [&](int item) {
        const Reach& reach = triggerReach_[static_cast<std::size_t>(item)];
        near = near ||
               ((layerMasks_[static_cast<std::size_t>(reach.layer)] & mine) != 0 && overlaps(reach, trigger));
    });
    return near;
}

void BulletWorld::IndexTriggers() {
    triggersStale_ = false;
    triggersIndexedStep_ = stepCount_;
    triggerReach_.clear();
    triggerRects_.clear();
    // Listed in every cell where the centre of a body that could reach it may lie.
    constexpr float kGrow = kTriggerLetGo + kLargestHeld;
    for (const OwnObject& own : ownObjects_) {
        const ProxyInfo& info = own.state->info;
        if (info.kind != ProxyInfo::Kind::Trigger || info.body != nullptr) {
            continue;
        }
        const btCollisionObject& object = *own.state->object;
        Reach reach{};
        object.getCollisionShape()->getAabb(object.getWorldTransform(), reach.min, reach.max);
        reach.layer = info.layer;
        reach.trigger = true;
        triggerReach_.push_back(reach);
        triggerRects_.push_back(CellGrid::Rect{reach.min.x() - kGrow, reach.min.z() - kGrow,
                                               reach.max.x() + kGrow, reach.max.z() + kGrow});
    }
    triggerGrid_.Build(triggerRects_, kHeldCell);
}

bool BulletWorld::SyncOneHeld(std::size_t index, bool triggersMoved, bool listed) {
    HeldBody& held = held_[index];
    bool moved = false;
    if (listed) {
        if (held.targetSet) {
            return true;
        }
        // Worked out afresh whatever the change count says: a transform set again while stale and then read
        // counts as unchanged since the pose was last taken from it, but its listener heard of the change.
        // The world rotation composed as the transform composes it, without working out its matrix: nothing
        // headless reads a moving car's matrix, and the traffic moves it every frame.
        const Transform& transform = *held.transform;
        held.seenChange = transform.ChangeCount();
        const Transform* parent = transform.Parent();
        const Quaternion rotation =
            parent != nullptr ? parent->Rotation() * transform.LocalRotation() : transform.LocalRotation();
        const btTransform before = held.pose;
        const Vector3 position = transform.Position();
        HeldBox(held, btTransform(ToBullet(rotation), ToBullet(position + rotation * held.centerOfMass)));
        moved = !(held.pose == before);
        if (moved) {
            heldGridStale_ = true;
            PlaceHeldPoint(index, false);
        }
    }
    return InReach(held.min, held.max, held.layer, held.body, kDynamicReach, kTriggerReach,
                   moved || triggersMoved);
}

void BulletWorld::SyncHeld() {
    releaseScratch_.clear();
    holdScratch_.clear();
    const std::uint64_t stamp = ++heldSyncs_;
    // A box that stands where it stood, among triggers that stand as they stood, is no nearer any of them.
    const bool triggersMoved = triggersIndexedStep_ == stepCount_;
    // The held bodies whose transforms told of a change, where those transforms stand now. Thousands may lie
    // scattered over the heap: each is asked for ahead of its turn.
    constexpr std::size_t kStride = 8;
    const std::size_t listed = movedHeld_.size();
    const auto heldAt = [&](std::size_t k) { return heldSlots_[movedHeld_[k]]; };
    for (std::size_t k = 0; k < listed; ++k) {
        if (k + 2 * kStride < listed && heldAt(k + 2 * kStride) >= 0) {
            __builtin_prefetch(&held_[static_cast<std::size_t>(heldAt(k + 2 * kStride))]);
        }
        if (k + kStride < listed && heldAt(k + kStride) >= 0) {
            held_[static_cast<std::size_t>(heldAt(k + kStride))].transform->PrefetchPose();
        }
        const int at = heldAt(k);
        if (at < 0) {
            continue; // no longer held
        }
        const auto index = static_cast<std::size_t>(at);
        HeldBody& held = held_[index];
        if (held.syncStamp == stamp) {
            continue;
        }
        held.syncStamp = stamp;
        held.transform->ListenAgain();
        if (SyncOneHeld(index, triggersMoved, true)) {
            releaseScratch_.push_back(index);
        }
    }
    movedHeld_.clear();
    if (triggersMoved) {
        // The triggers were placed anew: every standing body is asked of them too.
        for (std::size_t i = 0; i < held_.size(); ++i) {
            if (held_[i].syncStamp != stamp && SyncOneHeld(i, true, false)) {
                releaseScratch_.push_back(i);
            }
        }
    } else if (!held_.empty()) {
        // A standing body can have come within reach only of what moves: those near each are asked.
        for (const Reach& reach : movingReach_) {
            // A held box reaches no farther from its centre than half its diagonal, at most kLargestHeld; the
            // metre more covers the rounding of bounds worked out from that centre.
            const float grow = (reach.trigger ? kTriggerReach : kDynamicReach) + kLargestHeld + 1.0f;
            const CellGrid::Rect area{reach.min.x() - grow, reach.min.z() - grow, reach.max.x() + grow,
                                      reach.max.z() + grow};
            heldPoints_.Visit(area, [&](std::size_t i) {
                HeldBody& held = held_[i];
                if (held.syncStamp == stamp) {
                    return;
                }
                held.syncStamp = stamp;
                if (SyncOneHeld(i, false, false)) {
                    releaseScratch_.push_back(i);
                }
            });
        }
    }
    // In the order of the list, as a walk over all of it would find them.
    std::sort(releaseScratch_.begin(), releaseScratch_.end());
    // Bodies in Bullet that nothing could pair with any more.
    for (BodyState* state : bodies_) {
        if (!Holdable(*state)) {
            continue;
        }
        btVector3 min;
        btVector3 max;
        state->body->getAabb(min, max);
        if (!InReach(min, max, state->info.layer, state->info.body, kDynamicLetGo, kTriggerLetGo, true)) {
            holdScratch_.push_back(state);
        }
    }
    // From the back: each release moves the last held body into the place it leaves.
    for (auto at = releaseScratch_.rbegin(); at != releaseScratch_.rend(); ++at) {
        BodyState& state = *held_[*at].state;
        Release(*at);
        SyncBody(state);
    }
    for (BodyState* state : holdScratch_) {
        Hold(*state);
    }
}

void BulletWorld::BuildHeldGrid() const {
    heldGridStale_ = false;
    heldRects_.clear();
    heldHalf_ = 0.0f;
    for (const HeldBody& held : held_) {
        const float x = 0.5f * (held.min.x() + held.max.x());
        const float z = 0.5f * (held.min.z() + held.max.z());
        heldRects_.push_back(CellGrid::Rect{x, z, x, z});
        heldHalf_ = std::fmax(heldHalf_, std::fmax(held.max.x() - x, held.max.z() - z));
    }
    heldGrid_.Build(heldRects_, kHeldCell);
}

void BulletWorld::CastHeld(RayQuery& ray, const btVector3& from, const btVector3& to, LayerMask mask) const {
    if (held_.empty()) {
        return;
    }
    if (heldGridStale_) {
        BuildHeldGrid();
    }
    const std::uint64_t stamp = ++rayStamp_;
    // A box the ray's own bounds miss is passed over without its exact test; the millimetre keeps a box
    // whose bounds rounding drew a hair too tight.
    constexpr float kSlack = 1e-3f;
    btVector3 low = from;
    btVector3 high = from;
    low.setMin(to);
    high.setMax(to);
    low -= btVector3(kSlack, kSlack, kSlack);
    high += btVector3(kSlack, kSlack, kSlack);
    const auto offer = [&](int item) {
        const HeldBody& held = held_[static_cast<std::size_t>(item)];
        if (held.rayStamp == stamp || (mask & LayerBit(held.layer)) == 0) {
            return;
        }
        held.rayStamp = stamp;
        if (held.min.x() > high.x() || held.max.x() < low.x() || held.min.y() > high.y() ||
            held.max.y() < low.y() || held.min.z() > high.z() || held.max.z() < low.z()) {
            return;
        }
        ray.OfferBox(*held.state->body, held.half, held.pose, held.part);
    };
    // A body is listed by the centre of its box: the ray's cells, grown by the largest box.
    const float grow = heldHalf_;
    const CellGrid::Rect area{std::fmin(from.x(), to.x()) - grow, std::fmin(from.z(), to.z()) - grow,
                              std::fmax(from.x(), to.x()) + grow, std::fmax(from.z(), to.z()) + grow};
    int x0 = 0;
    int z0 = 0;
    int x1 = 0;
    int z1 = 0;
    if (!heldGrid_.Cells(area, x0, z0, x1, z1)) {
        return;
    }
    constexpr long kFewCells = 64;
    if (static_cast<long>(x1 - x0 + 1) * static_cast<long>(z1 - z0 + 1) <= kFewCells) {
        heldGrid_.Visit(area, offer);
        return;
    }
    // A long ray: along it, a cell at a time, each time with the cells around that a box may reach from.
    const float cell = heldGrid_.CellSize();
    const float length = std::hypot(to.x() - from.x(), to.z() - from.z());
    const int ring = 1 + static_cast<int>(std::ceil(grow / cell));
    const auto samples = static_cast<long>(std::ceil(length / cell)) + 1;
    for (long s = 0; s <= samples; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(samples);
        const float x = from.x() + (to.x() - from.x()) * t;
        const float z = from.z() + (to.z() - from.z()) * t;
        const CellGrid::Rect around{x - ring * cell, z - ring * cell, x + ring * cell, z + ring * cell};
        heldGrid_.Visit(around, offer);
    }
}

void BulletWorld::CheckLayers() {
    // A handful per step: a layer change is rare, and a few steps' delay costs nothing.
    constexpr std::size_t kPerStep = 16;
    const std::size_t total = bodies_.size() + ownObjects_.size() + held_.size();
    for (std::size_t i = 0; i < kPerStep && i < total; ++i) {
        layerCursor_ = (layerCursor_ + 1) % total;
        std::size_t at = layerCursor_;
        int layer = 0;
        const GameObject* object = nullptr;
        if (at < bodies_.size()) {
            layer = bodies_[at]->info.layer;
            object = &bodies_[at]->info.body->GetGameObject();
        } else if ((at -= bodies_.size()) < ownObjects_.size()) {
            layer = ownObjects_[at].state->info.layer;
            object = &ownObjects_[at].state->info.collider->GetGameObject();
        } else {
            at -= ownObjects_.size();
            layer = held_[at].layer;
            object = &held_[at].state->info.body->GetGameObject();
        }
        if (object->Layer() != layer) {
            refilter_ = true;
            return;
        }
    }
}

void BulletWorld::SyncOut() {
    for (BodyState* state : targetsReached_) {
        if (!state->writeTarget) {
            continue;
        }
        state->writeTarget = false;
        Transform& transform = state->info.body->GetTransform();
        transform.SetPositionAndRotation(state->targetPosition, state->targetRotation);
        state->lastPose = transform.LocalToWorld();
        state->seenChange = transform.ChangeCount();
    }
    targetsReached_.clear();
    for (BodyState* state : dynamicBodies_) {
        const btRigidBody& rigid = *state->body;
        if (!rigid.isActive()) {
            continue;
        }
        RigidBody& body = *state->info.body;
        Transform& transform = body.GetTransform();
        const btTransform& frame = rigid.getWorldTransform();
        const Quaternion rotation = FromBullet(frame.getRotation());
        transform.SetPositionAndRotation(FromBullet(frame.getOrigin()) - rotation * body.CenterOfMass(),
                                         rotation);
        // What the transform reads back, so that only the game's own changes count as teleports.
        state->lastPose = transform.LocalToWorld();
        state->seenChange = transform.ChangeCount();
    }
}

// [contacts] ----------------------------------------------------------------------------------------------

Collider* BulletWorld::PartAt(const ProxyInfo& info, int index) const {
    if (info.kind != ProxyInfo::Kind::Body) {
        return info.collider;
    }
    const BodyState& state = *info.body->state_;
    if (state.compound == nullptr) {
        return state.parts.empty() ? nullptr : state.parts.front();
    }
    return index >= 0 && static_cast<std::size_t>(index) < state.parts.size()
               ? state.parts[static_cast<std::size_t>(index)]
               : nullptr;
}

void BulletWorld::CollectTouches() {
    nextTouches_.clear();
    auto wasTouching = [this](std::uint64_t key) {
        auto found = std::lower_bound(touches_.begin(), touches_.end(), key,
                                      [](const Touch& touch, std::uint64_t k) { return touch.key < k; });
        return found != touches_.end() && found->key == key;
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& manifold = *dispatcher_->getManifoldByIndexInternal(i);
        const int contacts = manifold.getNumContacts();
        if (contacts == 0) {
            continue;
        }
        const ProxyInfo* infoA = Info(manifold.getBody0());
        const ProxyInfo* infoB = Info(manifold.getBody1());
        if (infoA == nullptr || infoB == nullptr) {
            continue;
        }
        const bool trigger =
            infoA->kind == ProxyInfo::Kind::Trigger || infoB->kind == ProxyInfo::Kind::Trigger;
        for (int p = 0; p < contacts; ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            Collider* a = PartAt(*infoA, point.m_index0);
            Collider* b = PartAt(*infoB, point.m_index1);
            if (a == nullptr || b == nullptr || a == b) {
                continue;
            }
            const std::uint64_t key = TouchKey(*a, *b);
            // Bullet keeps points a little apart from each other; only an overlap starts a touch, and any
            // kept point holds it, so a resting contact does not flicker.
            if (point.getDistance() > 0.0f && !wasTouching(key)) {
                continue;
            }
            // Bullet's normal points from body 1 toward body 0.
            Vector3 normal = FromBullet(point.m_normalWorldOnB);
            if (a->Slot() > b->Slot()) {
                std::swap(a, b);
                normal = -normal;
            }
            nextTouches_.push_back(
                Touch{key, a, b, trigger, FromBullet(point.getPositionWorldOnB()), normal});
        }
    }
    std::sort(nextTouches_.begin(), nextTouches_.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });
    nextTouches_.erase(std::unique(nextTouches_.begin(), nextTouches_.end(),
                                   [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                       nextTouches_.end());

    // Both lists are sorted by key: one walk finds what began and what ended.
    auto before = touches_.begin();
    auto now = nextTouches_.begin();
    while (before != touches_.end() || now != nextTouches_.end()) {
        if (now == nextTouches_.end() || (before != touches_.end() && before->key < now->key)) {
            if (before->trigger) {
                events_.push_back(
                    Event{Event::Kind::TriggerExit, before->a, before->b, before->point, before->normal});
            }
            ++before;
        } else if (before == touches_.end() || now->key < before->key) {
            const auto kind = now->trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter;
            events_.push_back(Event{kind, now->a, now->b, now->point, now->normal});
            ++now;
        } else {
            ++before;
            ++now;
        }
    }
    touches_.swap(nextTouches_);
    for (const Touch& touch : touches_) {
        for (const Collider* collider : {touch.a, touch.b}) {
            if (RigidBody* body = collider->state_ != nullptr ? collider->state_->partOf : nullptr) {
                body->state_->touchStep = stepCount_;
            }
        }
    }
}

void BulletWorld::ForgetTouches(Collider& collider) {
    auto kept = touches_.begin();
    for (Touch& touch : touches_) {
        if (touch.a == &collider || touch.b == &collider) {
            if (touch.trigger) {
                pendingExits_.push_back(
                    Event{Event::Kind::TriggerExit, touch.a, touch.b, touch.point, touch.normal});
            }
        } else {
            *kept++ = touch;
        }
    }
    touches_.erase(kept, touches_.end());
}

// [callbacks] ---------------------------------------------------------------------------------------------

namespace {

// Every active component on the collider's object and, when the collider moves with a body on another
// object, on the body's object. Stops as soon as either collider is gone.
template <class Call>
void Notify(Collider& self, const Handle<Collider>& selfHandle, const Handle<Collider>& other, Call&& call) {
    Handle<GameObject> objects[2] = {&self.GetGameObject(), nullptr};
    if (RigidBody* body = self.AttachedBody();
        body != nullptr && &body->GetGameObject() != &self.GetGameObject()) {
        objects[1] = &body->GetGameObject();
    }
    for (const Handle<GameObject>& handle : objects) {
        GameObject* object = handle.Get();
        if (object == nullptr) {
            continue;
        }
        // By index: a callback may add components; the handle check catches a destroyed object.
        for (std::size_t i = 0; i < object->Components().size(); ++i) {
            Collider* otherCollider = other.Get();
            if (otherCollider == nullptr || !selfHandle.IsValid() || !handle.IsValid()) {
                return;
            }
            Component& component = *object->Components()[i];
            if (component.IsActive()) {
                call(component, *otherCollider);
            }
        }
    }
}

} // namespace

Vector3 BulletWorld::ImpactVelocity(const Collider& collider, const Vector3& point) const {
    const RigidBody* body = collider.AttachedBody();
    if (body == nullptr) {
        return Vector3::Zero;
    }
    // A kinematic body's velocity is that of the move it has just made.
    if (body->IsKinematic()) {
        return body->PointVelocity(point);
    }
    const BodyState& state = *body->state_;
    const btVector3 arm = ToBullet(point) - state.body->getCenterOfMassPosition();
    return FromBullet(state.linearBefore + state.angularBefore.cross(arm));
}

void BulletWorld::Deliver(const Event& event) {
    Collider* a = event.a.Get();
    Collider* b = event.b.Get();
    if (a == nullptr || b == nullptr) {
        return;
    }
    switch (event.kind) {
    case Event::Kind::TriggerEnter:
        Notify(*a, event.a, event.b, [](Component& c, Collider& other) { c.OnTriggerEnter(other); });
        if ((b = event.b.Get()) != nullptr) {
            Notify(*b, event.b, event.a, [](Component& c, Collider& other) { c.OnTriggerEnter(other); });
        }
        break;
    case Event::Kind::TriggerExit:
        Notify(*a, event.a, event.b, [](Component& c, Collider& other) { c.OnTriggerExit(other); });
        if ((b = event.b.Get()) != nullptr) {
            Notify(*b, event.b, event.a, [](Component& c, Collider& other) { c.OnTriggerExit(other); });
        }
        break;
    case Event::Kind::CollisionEnter: {
        const Vector3 relative = ImpactVelocity(*a, event.point) - ImpactVelocity(*b, event.point);
        Collision collision;
        collision.point = event.point;
        collision.normal = event.normal;
        collision.relativeVelocity = relative;
        Notify(*a, event.a, event.b, [&](Component& c, Collider& other) {
            collision.collider = &other;
            collision.thisCollider = event.a.Get();
            c.OnCollisionEnter(collision);
        });
        if ((b = event.b.Get()) != nullptr) {
            collision.normal = -event.normal;
            collision.relativeVelocity = -relative;
            Notify(*b, event.b, event.a, [&](Component& c, Collider& other) {
                collision.collider = &other;
                collision.thisCollider = event.b.Get();
                c.OnCollisionEnter(collision);
            });
        }
        break;
    }
    }
}

// [ray casts] ---------------------------------------------------------------------------------------------

std::optional<RayHit> BulletWorld::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           LayerMask mask, TriggerHits triggers) const {
    const float length = direction.Magnitude();
    if (!(length > 0.0f) || !(maxDistance > 0.0f) || mask == 0) {
        return std::nullopt;
    }
    const float reach = std::fmin(maxDistance, kLongestRay);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + direction * (reach / length));
    RayQuery ray(from, to, mask, triggers == TriggerHits::Include, nullptr);
    ray.Run(*layered_);
    CastHeld(ray, from, to, mask);
    if (!ray.hit) {
        return std::nullopt;
    }
    Collider* collider = PartAt(*Info(ray.object), ray.part);
    if (collider == nullptr) {
        return std::nullopt;
    }
    RayHit hit;
    hit.point = FromBullet(from.lerp(to, ray.fraction));
    hit.normal = FromBullet(ray.normal);
    hit.distance = ray.fraction * reach;
    hit.collider = collider;
    return hit;
}

void BulletWorld::SetRayShortcuts(bool on) {
    layered_->SetShortcuts(on);
}

bool BulletWorld::CastWheelRay(const btVector3& from, const btVector3& to, const btCollisionObject& self,
                               int layer, btVector3& point, btVector3& normal, btScalar& fraction) const {
    const LayerMask mask = layerMasks_[static_cast<std::size_t>(layer)];
    RayQuery ray(from, to, mask, false, &self);
    ray.Run(*layered_);
    CastHeld(ray, from, to, mask);
    if (!ray.hit) {
        return false;
    }
    point = from.lerp(to, ray.fraction);
    normal = ray.normal;
    fraction = ray.fraction;
    return true;
}

} // namespace engine
