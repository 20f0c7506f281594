/** @file Transform.cpp */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

// Keeps each node's local pose as the source of truth and derives its world matrix, rotation and
// scale on demand. Setters write local values, mark the node and its descendants stale and tell
// the pose listeners in the subtree; reads of the cached world values go through Refresh, which
// brings the parent up to date first. World-space setters convert into the parent's space and end
// in the local setters. The remaining methods search the tree and order siblings, while
// reparenting is handed to World. Stale flags, listener counts and parent links depend on each
// other, so an edit to one must keep the others right.
void Transform::MarkDirty() {
    MarkStale();
    // Told even when the pose was stale already: a listener cannot tell a second change from the matrix.
    if (listener_ != nullptr || listenedBelow_ > 0) {
        TellListeners();
    }
}

void Transform::MarkStale() {
    // A stale node always has stale descendants, so a stale node ends the walk.
    if (dirty_) {
        return;
    }
    dirty_ = true;
    // Counts passages from fresh to stale, not sets: two setters in a row with no read between
    // them add one.
    ++changes_;
    // True when this node was read but no child has been since; the children and all below them
    // are still stale, so visiting them would change nothing.
    if (staleChildren_) {
        return;
    }
    for (Transform* child : children_) {
        child->MarkStale();
    }
    staleChildren_ = true;
}

void Transform::TellListeners() {
    if (listener_ != nullptr && !told_) {
        // Set before the call, so that a listener calling ListenAgain from inside it is told of
        // the next change.
        told_ = true;
        listener_->PoseMayHaveChanged(listenerSlot_);
    }
    if (listenedBelow_ == 0) {
        return;
    }
    for (Transform* child : children_) {
        if (child->listener_ != nullptr || child->listenedBelow_ > 0) {
            child->TellListeners();
        }
    }
}

void Transform::SetPoseListener(PoseListener* listener, std::uint32_t slot) {
    // Swapping one listener for another leaves the ancestors' counts alone; only going from none
    // to one or back changes them.
    if ((listener_ != nullptr) != (listener != nullptr)) {
        AddListenedAbove(listener != nullptr ? 1 : -1);
    }
    listener_ = listener;
    listenerSlot_ = slot;
    told_ = false;
}

void Transform::AddListenedAbove(int count) {
    for (Transform* at = parent_; at != nullptr; at = at->parent_) {
        at->listenedBelow_ += count;
    }
}

void Transform::Refresh() const {
    if (!dirty_) {
        return;
    }
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_ != nullptr) {
        // Without this the parent's next change would skip this node, which would go on giving its
        // old matrix as fresh.
        parent_->staleChildren_ = false;
        // Asking the parent refreshes it first, so the recursion climbs to the nearest fresh
        // ancestor and fills the caches on the way down.
        localToWorld_ = parent_->LocalToWorld() * local;
        worldRotation_ = parent_->Rotation() * localRotation_;
        lossyScale_ = Vector3::Scale(parent_->LossyScale(), localScale_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = rotation.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    MarkDirty();
}

void Transform::SetLocalPose(const Vector3& position, const Quaternion& rotation) {
    localPosition_ = position;
    localRotation_ = rotation.Normalized();
    MarkDirty();
}

Vector3 Transform::LocalEulerAngles() const {
    return localRotation_.EulerAngles();
}
void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    SetLocalRotation(Quaternion::Euler(degrees));
}

const Matrix4x4& Transform::LocalToWorld() const {
    Refresh();
    return localToWorld_;
}

Matrix4x4 Transform::WorldToLocal() const {
    return LocalToWorld().Inverse();
}

// Needs only the parent's matrix, so a stale node stays stale and its own caches are left
// unfilled.
Vector3 Transform::Position() const {
    if (parent_ == nullptr) {
        return localPosition_;
    }
    return parent_->LocalToWorld().MultiplyPoint3x4(localPosition_);
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    Refresh();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent times local, so local is the parent's inverse times world.
    SetLocalRotation(parent_ != nullptr ? Quaternion::Inverse(parent_->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    if (parent_ != nullptr) {
        SetLocalPose(parent_->InverseTransformPoint(position),
                     Quaternion::Inverse(parent_->Rotation()) * rotation);
    } else {
        SetLocalPose(position, rotation);
    }
}

Vector3 Transform::EulerAngles() const {
    return Rotation().EulerAngles();
}
void Transform::SetEulerAngles(const Vector3& degrees) {
    SetRotation(Quaternion::Euler(degrees));
}

Vector3 Transform::LossyScale() const {
    Refresh();
    return lossyScale_;
}

Vector3 Transform::Forward() const {
    return Rotation() * Vector3{0.0f, 0.0f, 1.0f};
}
Vector3 Transform::Right() const {
    return Rotation() * Vector3{1.0f, 0.0f, 0.0f};
}
Vector3 Transform::Up() const {
    return Rotation() * Vector3{0.0f, 1.0f, 0.0f};
}

Vector3 Transform::TransformPoint(const Vector3& point) const {
    return LocalToWorld().MultiplyPoint3x4(point);
}
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return WorldToLocal().MultiplyPoint3x4(point);
}
Vector3 Transform::TransformDirection(const Vector3& direction) const {
    return Rotation() * direction;
}
Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(Rotation()) * direction;
}
Vector3 Transform::TransformVector(const Vector3& vector) const {
    return LocalToWorld().MultiplyVector(vector);
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
    // The offset is turned but not scaled: (0, 0, 2) in Self space moves the object two world
    // units along its forward axis whatever its scale.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // A turn on the right acts about the object's own axes, one on the left about the world's.
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: 180 degrees about y around (1, 0, 0)
    // takes (3, 0, 0) to (-1, 0, 0).
    SetPositionAndRotation(point + turn * (Position() - point), turn * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 direction = target - Position();
    if (direction.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(direction, worldUp));
    }
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    return World::Current().SetParent(*this, parent, worldPositionStays);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
    if (parent_ == nullptr) {
        const auto& roots = GetGameObject().GetScene()->Roots();
        return static_cast<int>(std::find(roots.begin(), roots.end(), &GetGameObject()) - roots.begin());
    }
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        return;
    }
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, so with four siblings an index of 10 becomes 3 and puts this one
    // last.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    NoteHierarchyChange();
}

Transform& Transform::Root() {
    Transform* at = this;
    while (at->parent_ != nullptr) {
        at = at->parent_;
    }
    return *at;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* at = this; at != nullptr; at = at->parent_) {
        if (at == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // Only the first child of that name is followed; a later namesake is not tried when the
        // rest of the path fails.
        for (Transform* child : at->children_) {
            if (child->GetGameObject().Name() == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves the start, and gives null rather than this transform.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* child : children_) {
        if (child->GetGameObject().Name() == name) {
            return child;
        }
        if (Transform* found = child->FindDeep(name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace engine
