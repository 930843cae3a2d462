/*
 * Keeps the transform tree and its cached world poses, and passes lifecycle, timing and lookup
 * work to Runtime. Pose setters store local values and mark the whole subtree dirty; world getters
 * recompute on demand, parents first. World setters convert through the parent and then use the
 * local setters, so each change passes through Changed(). Tree edits must keep three things in
 * step: parent_, the parent's children_ or the scene's roots, and the scene pointer of the
 * subtree.
 */
#include "platform/engine/object.h"

#include <atomic>

#include "platform/engine/runtime.h"

namespace {
// Ids start at 1 and are taken atomically, so objects built on different threads get different
// ids.
std::atomic<uint64_t> g_nextId{1};
// A zero axis inverts to 0 instead of infinity, so points on a flattened axis map back to 0.
Vector3 InverseScale(Vector3 s) {
  auto inv = [](float v) { return v != 0.0f ? 1.0f / v : 0.0f; };
  return {inv(s.x), inv(s.y), inv(s.z)};
}
}  // namespace

Object::Object() : alive_(std::make_shared<AliveBlock>()), id_(g_nextId++) { alive_->ptr = this; }
// Whoever shares the alive block sees a null pointer from here on, even though the block itself
// may outlive the object.
Object::~Object() { alive_->ptr = nullptr; }

// ---------------------------------------------------------------- Transform

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

// Each step takes the first child with the matching name and does not go back: if two children are
// called "Arm" and only the second has "Hand", "Arm/Hand" gives nullptr. Inactive children match
// too. An empty path looks for a child with an empty name, not this transform.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos
                                                                     : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject().name == part) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as its own child here; SetParent relies on that to refuse parenting to
// itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
  if (list) {
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i] == this) return static_cast<int>(i);
    return 0;
  }
  // A root has no parent list, so its place is looked up among the scene's roots, which hold
  // GameObjects. Without a scene the index is 0.
  if (Scene* s = owner_->scene()) {
    for (size_t i = 0; i < s->roots.size(); ++i)
      if (s->roots[i] == owner_) return static_cast<int>(i);
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& list, auto item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    list.erase(it);
    // The index is clamped after the removal, so it means the final position: moving A to 1 in A,
    // B, C gives B, A, C, and a too large index means the end.
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<long>(at), item);
  };
  if (parent_)
    move(parent_->children_, this);
  else if (Scene* s = owner_->scene())
    move(s->roots, owner_);
}

void Transform::SetAsLastSibling() {
  // For a root, a huge index is enough, as SetSiblingIndex clamps it to the list's end.
  SetSiblingIndex(parent_ ? parent_->childCount() : 1 << 30);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would make root(), Changed() and UpdateWorld() run without end.
  if (parent && parent->IsChildOf(*this)) {
    Debug::LogError("SetParent: \"" + owner_->name + "\" cannot become a child of its own child");
    return;
  }
  // The world pose must be read before parent_ changes, since it is derived from the old chain of
  // parents.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else if (Scene* s = owner_->scene()) {
    std::erase(s->roots, owner_);
  }
  parent_ = parent;
  // Marks the subtree dirty under the new parent, even when the local pose is kept and no setter
  // runs below.
  Changed();
  Runtime& rt = owner_->runtime();
  if (parent) {
    parent->children_.push_back(this);
    // The child joins its parent's scene.
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      // Descendants follow as well, so the whole subtree agrees on its scene.
      t->owner_->scene_ = parent->owner_->scene_;
      for (Transform* c : t->children_) stack.push_back(c);
    }
  } else if (Scene* s = owner_->scene()) {
    // A detached object stays in its current scene and becomes the last root.
    s->roots.push_back(owner_);
  }
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vector3 ps = parent ? parent->lossyScale() : Vector3::one();
    // Divides the old world scale by the new parent's: 2 under a parent of 4 becomes 0.5 locally.
    SetLocalScale(Vector3::Scale(scale, InverseScale(ps)));
  }
  // Runs last, when links and pose are settled. A root has no parent to switch it off, hence true.
  rt.PropagateActive(*owner_, parent ? parent->owner_->activeInHierarchy() : true);
}

// Visits the subtree even if it is already dirty, because changeCount_ must count each change.
// Setting an equal value counts too.
void Transform::Changed() {
  ++changeCount_;
  hasChanged = true;
  worldDirty_ = true;
  for (Transform* c : children_) c->Changed();
}

// A clean transform has clean ancestors: they are updated before it, and Changed() dirties
// downwards. That is why the early return is enough. Const getters write the cache through here.
void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  if (parent_) {
    parent_->UpdateWorld();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    // Scales multiply per axis and ignore rotation, so this is only an approximation under a
    // rotated, non-uniformly scaled parent. The position below goes through the local poses
    // instead.
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    worldPosition_ = parent_->TransformPoint(localPosition_);
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  worldDirty_ = false;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Changed();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q;
  Changed();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Changed();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  localRotation_ = q;
  // One call covers both values, so the change mark rises by one, not two.
  Changed();
}

// Through the chain of local poses, so a non-uniform scale under a rotation maps points as
// the full matrices would.
Vector3 Transform::TransformPoint(Vector3 local) const {
  Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the outermost parent inwards, and within each level in reverse:
// translation, rotation, scale. At position 10 with scale 2, world 14 gives (14 - 10) / 2 = 2.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  return Vector3::Scale(InverseScale(localScale_),
                        Quaternion::Inverse(localRotation_) * (p - localPosition_));
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}

void Transform::SetPosition(Vector3 world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

void Transform::SetRotation(Quaternion world) {
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vector3 world, Quaternion worldRotation) {
  if (parent_)
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(world),
                                Quaternion::Inverse(parent_->rotation()) * worldRotation);
  else
    SetLocalPositionAndRotation(world, worldRotation);
}

Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::Translate(Vector3 delta, Space space) {
  // A Self delta is turned but not scaled, so its length is in world units even under a scaled
  // parent.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 euler, Space space) {
  Quaternion q = Quaternion::Euler(euler);
  // Multiplying on the right turns about the transform's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion q = Quaternion::AngleAxis(degrees, axis);
  // Swings the offset from point, then turns the transform by the same q so that it keeps its
  // facing relative to point. The change mark rises twice.
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // A target at the transform's own position gives no direction, so the rotation is left alone.
  if (d.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, up));
}

// ---------------------------------------------------------------- Component, Behaviour

Component::~Component() = default;
// owner_ is null until AttachComponent sets it, so these accessors must not be used in a
// component's constructor.
Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
Runtime& Component::runtime() const { return owner_->runtime(); }

void Behaviour::set_enabled(bool on) { runtime().SetBehaviourEnabled(*this, on); }
bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && owner_->activeInHierarchy() && !destroyPending_;
}
void Behaviour::Invoke(const std::string& method, float delay) {
  // The negative rate marks a single call. InvokeRepeating turns rates of 0.00001 or less into 0,
  // so a negative one cannot pass for it.
  runtime().Invoke(*this, method, delay, -1.0f);
}
void Behaviour::InvokeRepeating(const std::string& method, float delay, float rate) {
  if (rate <= 0.00001f) rate = 0.0f;  // rejected with the engine's message
  runtime().Invoke(*this, method, delay, rate);
}
void Behaviour::CancelInvoke() { runtime().CancelInvoke(*this); }
void Behaviour::CancelInvoke(const std::string& method) { runtime().CancelInvoke(*this, method); }
// The null name asks about any method; the overload below passes a pointer to one name.
bool Behaviour::IsInvoking() const { return runtime().IsInvoking(*this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const {
  return runtime().IsInvoking(*this, &method);
}
RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  return runtime().StartRoutine(*this, std::move(routine));
}
void Behaviour::StopCoroutine(const RoutineHandle& handle) { runtime().StopRoutine(handle); }
void Behaviour::StopAllCoroutines() { runtime().StopRoutines(*this); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Runtime& runtime, std::string n)
    : name(std::move(n)), runtime_(&runtime), transform_(*this) {}

// Members are destroyed in reverse order of declaration, so components go while transform_ and
// name still exist.
GameObject::~GameObject() = default;

void GameObject::SetActive(bool on) { runtime_->SetObjectActive(*this, on); }

void GameObject::AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
  c->owner_ = this;
  c->type_ = &type;
  // The mirror defaults to true, so it is copied here for components added to an inactive object.
  if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->ownerActive_ = activeInHierarchy_;
  // Taken before the move empties c. It stays valid when the vector grows, as the component lives
  // on the heap.
  Component& ref = *c;
  components_.push_back(std::move(c));
  // Comes last, so the runtime sees a component with owner and type set and already in the list.
  runtime_->OnComponentAdded(ref);
}

// With no current runtime the static lookups find nothing: nullptr here, an empty list for the
// plural form.
GameObject* GameObject::Find(const std::string& name) {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindByName(name) : nullptr;
}
GameObject* GameObject::FindWithTag(const std::string& tag) {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindWithTag(tag) : nullptr;
}
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindObjectsWithTag(tag) : std::vector<GameObject*>{};
}
