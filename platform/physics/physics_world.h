#pragma once
// The physics service: Bullet's world, flat lists of the registered bodies and colliders, and
// the contact pairs of the last step. One fixed step: pick up settings and teleports, step
// Bullet once, write bodies back to their transforms, then diff the touching pairs against
// the last step's and deliver enter / stay / exit. Nothing here scans the scene.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

class CharacterController;

class PhysicsWorld : public FrameService {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  // One step per fixed step, after FixedUpdate; contacts are delivered at its end.
  void FixedStep(Runtime& rt) override { Step(rt.fixedDeltaTime()); }

  static PhysicsWorld* Find();  // the current runtime's, or nullptr
  static PhysicsWorld& Get();   // created on first use

  // ---- Registration (components call these from OnEnable / OnDisable) ----
  void AddCollider(Collider& c);
  // `quietly`: from a destructor, when nobody can be told any more.
  void RemoveCollider(Collider& c, bool quietly = false);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  // Pending adds and structure changes into Bullet; cheap when nothing is pending.
  void Flush();
  // Flush, plus settings and transforms of everything (before every step; queries once a
  // frame, and transforms again once after each step).
  void SyncAll();
  void PrepareQuery();

  // ---- The step ----
  void Step(float dt);
  // The contact part of a step on its own: pairs from Bullet's manifolds, diffed with the
  // last step's, callbacks delivered (the benchmark times it).
  void DeliverContacts();
  long long stepCount() const { return steps_; }

  // ---- Settings ----
  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);
  bool queriesHitTriggers = true;
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;
  int layerMaskFor(int layer) const { return matrix_[static_cast<size_t>(layer & 31)]; }
  std::array<std::string, 32>& layerNames() { return layerNames_; }

  // ---- Queries ----
  bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, int mask, bool triggers,
               RaycastHit* hit);
  void RaycastAll(Vector3 origin, Vector3 dir, float maxDistance, int mask, bool triggers,
                  std::vector<RaycastHit>& out);
  // Sweeps `shape` from `from` along dir; `ignore` is left out (the character's own capsule).
  bool ConvexCast(const btConvexShape& shape, Vector3 from, Quaternion rot, Vector3 dir,
                  float maxDistance, int mask, bool triggers, RaycastHit* hit,
                  const btCollisionObject* ignore = nullptr, bool skipStartOverlaps = true,
                  const Transform* ignoreTree = nullptr);
  // Colliders overlapping `shape` placed at (pos, rot), each once, by creation order.
  void Overlap(const btCollisionShape& shape, Vector3 pos, Quaternion rot, int mask, bool triggers,
               std::vector<Collider*>& out, const btCollisionObject* ignore = nullptr);
  // Penetrations of `object` with non-trigger colliders (the character's recovery).
  struct Penetration {
    Vector3 normal;  // pushes the object out
    float depth;
  };
  void Penetrations(btCollisionObject& object, int mask, std::vector<Penetration>& out,
                    const Transform* ignoreTree = nullptr);

  // ---- For the components ----
  Rigidbody* AttachedBody(const Collider& c);
  // After Flush, with a switch of kind (kinematic or dynamic) applied; nullptr when out of the
  // world.
  btRigidBody* BodyOf(const Rigidbody& rb);
  btCollisionObject* ObjectOf(const Collider& c);
  bool RaycastCollider(const Collider& c, Vector3 origin, Vector3 dir, float maxDistance,
                       RaycastHit* hit);  // its own object (statics, triggers, characters)
  // The character moved itself: its capsule follows at once.
  void ControllerMoved(CharacterController& cc);
  btDiscreteDynamicsWorld& bullet() { return *world_; }

  // Exposed for the benchmark and the window.
  size_t colliderCount() const { return colliders_.size() - freeColliders_.size(); }
  template <class F>
  void ForEachCollider(F&& f) const {  // every collider in the world, by slot
    for (const ColliderSlot& s : colliders_)
      if (s.collider) f(*s.collider);
  }
  size_t bodyCount() const { return bodies_.size() - freeBodies_.size(); }

 private:
  // Role bits kept in each Bullet object's user index 2, read by the pair filter.
  enum Role : int { kMoving = 1, kDynamic = 2, kTrigger = 4, kController = 8, kNoSolid = 16 };

  // The behaviours a collider's callbacks go to, on one object, kept until a component of
  // that object comes or goes (the alive blocks tell a removal; the count an addition).
  struct Receivers {
    const GameObject* object = nullptr;
    size_t count = 0;
    std::vector<std::shared_ptr<AliveBlock>> alive;
    std::vector<Behaviour*> behaviours;  // game behaviours only: ours have no callbacks
  };
  struct ColliderSlot {
    Collider* collider = nullptr;  // null: a free slot
    Receivers receivers[2];        // its object's, and its body's object's
    uint32_t generation = 0;
    bool pending = true;  // not in Bullet yet (or its attachment must be looked at again)
    int body = -1;        // the body it moves with
    bool child = false;   // part of that body's shape
    int childIndex = -1;  // in the body's compound
    bool controller = false;
    uint64_t id = 0;          // the collider's instance id: pairs sort by it
    long long pairStep = -1;  // the last step it was in a touching pair
    ColliderShape params;
    bool isTrigger = false;
    int layer = 0;
    uint64_t seenChange = ~0ull;
    Vector3 scale = Vector3::one();
    btTransform local;  // child: pose in the body's frame
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<int> meshIndices;
    std::vector<btScalar> meshVertices;
    std::unique_ptr<btCollisionObject> object;  // own object when not a body's child
  };
  struct BodySlot {
    Rigidbody* rb = nullptr;
    uint32_t generation = 0;
    bool pending = true;
    bool shapeDirty = true;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<int> attached;  // collider slots that move with it (children and triggers)
    std::vector<int> children;  // compound child index -> collider slot
    int single = -1;            // the one collider used directly as the body's shape
    // Settings as last applied.
    float mass = -1, drag = -1, angularDrag = -1, dragStep = -1;
    bool useGravity = true, isKinematic = false;
    int constraints = -1, layer = 0;
    CollisionDetectionMode ccd = CollisionDetectionMode::Discrete;
    Vector3 centerOfMass;
    uint64_t seenChange = ~0ull;
    bool hasMovePosition = false, hasMoveRotation = false, wasActive = true;
    Vector3 movePosition;
    Quaternion moveRotation;
    Vector3 preVelocity;
  };
  struct Pair {
    uint64_t key;
    int a, b;  // collider slots, a created first; a = -1: exits already delivered
    uint32_t genA, genB;
    int contactBegin, contactCount;
    Vector3 impulse;  // on a
    bool trigger;
    uint8_t entered;  // bit 0: a was told of the enter, bit 1: b was
  };
  struct Event {
    enum Kind : uint8_t { Enter, Stay, Exit, Done } kind;
    bool fromCurrent;  // in pairs_ (this step's) or old_ (the last step's)
    int pair;
  };

  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;
  friend struct PairFilter;
  friend struct QueryFilter;

  Runtime* runtime_;
  Vector3 gravity_{0, -9.81f, 0};
  std::array<int, 32> matrix_;
  std::array<std::string, 32> layerNames_;

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<ColliderSlot> colliders_;
  std::vector<int> freeColliders_;
  std::vector<BodySlot> bodies_;
  std::vector<int> freeBodies_;
  std::vector<int> pendingColliders_, pendingBodies_;
  bool structureDirty_ = false;
  long long steps_ = 0;
  long long querySyncFrame_ = -1;
  bool posesDirty_ = false;
  bool delivering_ = false;

  // Contact pairs of this step (sorted by key) and of the one before, with their points.
  std::vector<Pair> pairs_, old_;
  std::vector<ContactPoint> contacts_, oldContacts_;
  std::vector<Event> events_;
  size_t deliverIndex_ = 0;
  std::vector<uint32_t> queryStamp_;
  uint32_t stamp_ = 0;
  Collision collision_;  // reused for each delivery
  std::vector<Behaviour*> receiverScratch_;

  // Slot helpers.
  ColliderSlot* SlotOf(const Collider& c);
  int ColliderIndexAt(const btCollisionObject* o, int childIndex) const;
  Collider* ColliderAt(const btCollisionObject* o, int childIndex) const;
  void Attach(int slot);
  void Detach(int slot);
  // A collider's Bullet shape, built aside so the old one stays valid until it is swapped.
  struct ShapeBuild {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<int> meshIndices;
    std::vector<btScalar> meshVertices;
  };
  ShapeBuild BuildShape(const ColliderSlot& s) const;
  static void Install(ColliderSlot& s, ShapeBuild& b);  // swaps: b then holds the old one
  int FindBodySlot(const Collider& c) const;
  void MakeOwnObject(int slot);
  void RemoveObject(btCollisionObject* o);
  void AddObject(btCollisionObject* o, int layer);
  void RebuildBody(int slot);
  void ApplyBodySettings(BodySlot& b, bool force);
  int RoleOf(const ColliderSlot& s) const;
  void SyncCollider(int slot);
  void SyncColliderPose(int slot);
  void SyncPoses();  // transforms only: teleports of bodies, moves of colliders
  void SyncBody(int slot, float dt);
  void RefreshLayers(int a, int b);
  btTransform PoseOf(const Collider& c, const ColliderShape& p) const;  // with centre
  btTransform BodyPose(const BodySlot& b) const;                        // the Bullet body's frame
  void TeleportBody(BodySlot& b, bool keepPushing);
  void WriteBack(BodySlot& b);

  // Contacts.
  void CollectPairs();
  void DiffAndDeliver();
  bool Live(int slot, uint32_t gen) const {
    return slot >= 0 && colliders_[static_cast<size_t>(slot)].collider &&
           colliders_[static_cast<size_t>(slot)].generation == gen;
  }
  void Deliver(Pair& p, Event::Kind kind, const std::vector<ContactPoint>* contacts);
  void DeliverExitsOf(int slot);
  template <class F>
  void CallReceivers(int slot, F&& call);
  static const std::vector<Behaviour*>& ReceiversOf(Receivers& r, const GameObject& g);
  void FillCollision(Collision& c, const Pair& p, bool selfIsA,
                     const std::vector<ContactPoint>* contacts);
  bool AcceptObject(const btCollisionObject* o, int mask, bool triggers) const;
  bool AcceptSlot(int slot, int mask, bool triggers) const;
};
