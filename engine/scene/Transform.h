/** @file Transform.h Position, rotation and scale of a game object, and its place in the hierarchy. */
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World, Self };

// Told when a transform's world pose may have changed: one of its own pose setters ran, or an ancestor's, or
// it or an ancestor was moved in the hierarchy. Told the first time only, until it listens again, and with
// the slot it gave, so that a system watching thousands of transforms visits only those it was told of and
// the telling touches nothing but the transform and the listener.
class PoseListener {
public:
    virtual void PoseMayHaveChanged(std::uint32_t slot) = 0;

protected:
    ~PoseListener() = default;
};

// Every game object has exactly one, made with it. World values are cached and recomputed lazily; a change
// marks the whole subtree stale.
class Transform final : public Component {
public:
    Transform() = default;
    // Copies the local pose only; the copy's place in a hierarchy is set by whoever copies the tree.
    Transform(const Transform& other)
        : Component(other), localPosition_(other.localPosition_), localRotation_(other.localRotation_),
          localScale_(other.localScale_) {}

    const Vector3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& position);
    const Quaternion& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    const Vector3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& scale);
    Vector3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    void SetLocalPose(const Vector3& position, const Quaternion& rotation);

    Vector3 Position() const;
    void SetPosition(const Vector3& position);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& rotation);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    Vector3 EulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    // The world scale, exact only while no parent combines rotation with non-uniform scale.
    Vector3 LossyScale() const;

    Vector3 Forward() const;
    Vector3 Right() const;
    Vector3 Up() const;

    const Matrix4x4& LocalToWorld() const;
    // Counts the times the world pose went stale. A transform that is not stale now and counts what it
    // counted when its pose was last read has not moved since, and the check reads no matrix: the physics
    // step asks it of thousands of standing bodies each step.
    std::uint32_t ChangeCount() const { return changes_; }
    bool UnchangedSince(std::uint32_t changeCount) const { return !dirty_ && changes_ == changeCount; }
    // Asks the cache ahead for what the check above and a read of the local pose and parent touch, and no
    // more: a walk over thousands of scattered transforms waits on memory, not on arithmetic.
    void PrefetchPose() const {
        __builtin_prefetch(&localPosition_);
        __builtin_prefetch(&parent_);
        __builtin_prefetch(&dirty_);
        __builtin_prefetch(&changes_);
    }
    // At most one listener per transform (the world of the body that rides on it); null stops the telling.
    // The listener must be taken off before it goes.
    void SetPoseListener(PoseListener* listener, std::uint32_t slot = 0);
    PoseListener* GetPoseListener() const { return listener_; }
    // The listener has looked at the pose since it was told: the next change tells it again.
    void ListenAgain() const { told_ = false; }
    Matrix4x4 WorldToLocal() const;
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    // Directions are rotated only; vectors are rotated and scaled.
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;

    void Translate(const Vector3& offset, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3{0.0f, 1.0f, 0.0f});

    // --- Hierarchy -------------------------------------------------------------------------------------
    Transform* Parent() const { return parent_; }
    // Moves the object (and its subtree) under `parent`, or to the root of the parent's scene when null.
    // With `worldPositionStays` the world pose is kept, else the local one. A move into an active parent
    // activates the subtree (running its hooks); refused when it would make a cycle.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    // Counts every change of a parent or of a sibling order anywhere, so that a cache built over a hierarchy
    // (the interface's hit list) can tell that it is out of date.
    static std::uint64_t HierarchyVersion() { return hierarchyVersion_; }
    static void NoteHierarchyChange() { ++hierarchyVersion_; }
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    // A direct child by name, or a path of names separated by '/' ("Body/Door").
    Transform* Find(std::string_view path) const;
    // A descendant at any depth by name, depth first.
    Transform* FindDeep(std::string_view name) const;

private:
    static inline std::uint64_t hierarchyVersion_ = 0;
    friend class World;
    // Every change of the pose or of the place in the hierarchy goes through here.
    void MarkDirty();
    void MarkStale();
    void TellListeners();
    // The listened transforms in the subtree, this one included, added to every ancestor's count.
    int ListenedHere() const { return listenedBelow_ + (listener_ != nullptr ? 1 : 0); }
    void AddListenedAbove(int count);
    void Refresh() const;

    Vector3 localPosition_{0.0f, 0.0f, 0.0f};
    Quaternion localRotation_{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    mutable bool dirty_ = true;
    // Every child is stale already, so a change here need not visit them: agents move every frame while only
    // the drawing reads their parts' poses.
    mutable bool staleChildren_ = false;
    std::uint32_t changes_ = 0;
    mutable Matrix4x4 localToWorld_;
    mutable Quaternion worldRotation_{0.0f, 0.0f, 0.0f, 1.0f};
    mutable Vector3 lossyScale_{1.0f, 1.0f, 1.0f};
    PoseListener* listener_ = nullptr;
    std::uint32_t listenerSlot_ = 0;
    mutable bool told_ = false; // the listener was told and has not listened again yet
    // Listened transforms strictly below this one: a change walks down only into subtrees that have some,
    // so that the walk costs nothing for the thousands of parts nobody listens to.
    int listenedBelow_ = 0;
};

} // namespace engine
