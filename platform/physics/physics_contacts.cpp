/*
 * Turns the touching pairs Bullet found in a step into trigger and collision callbacks.
 * CollectPairs has to run first: it moves the previous pairs into old_ and fills pairs_ and
 * contacts_. DiffAndDeliver then merges the two lists into events_ and hands them out through
 * Deliver, FillCollision and CallReceivers. Callbacks run game code that may remove colliders in
 * the middle of this, so pairs carry slot generations, a dropped pair has its a set to -1, and
 * DeliverExitsOf sends the exits a leaving slot still owes.
 */
#include <algorithm>

#include "platform/physics/bullet_math.h"
#include "platform/physics/physics_world.h"

// The contact half of a step: Bullet's manifolds become this step's touching pairs, sorted by
// the two colliders' creation; the diff with the last step's pairs gives enter, stay and exit,
// delivered to the behaviours on both sides.

namespace {
// Resting contacts hover within this of each other and still count as touching.
constexpr float kContactOffset = 0.01f;
}  // namespace

// Reads the user index as a tagged number: 0 and up is a collider slot, -1 means none, -2 and
// below names a body. childIndex matters just for a body without a single collider, and one
// outside its children gives -1.
int PhysicsWorld::ColliderIndexAt(const btCollisionObject* o, int childIndex) const {
  int idx = o->getUserIndex();
  if (idx >= 0) return idx;
  if (idx > -2) return -1;
  // The mapping is its own inverse: -2 is body 0, -5 is body 3.
  const BodySlot& b = bodies_[static_cast<size_t>(-2 - idx)];
  if (b.single >= 0) return b.single;
  if (childIndex >= 0 && childIndex < static_cast<int>(b.children.size()))
    return b.children[static_cast<size_t>(childIndex)];
  return -1;
}

Collider* PhysicsWorld::ColliderAt(const btCollisionObject* o, int childIndex) const {
  int i = ColliderIndexAt(o, childIndex);
  return i >= 0 ? colliders_[static_cast<size_t>(i)].collider : nullptr;
}

void PhysicsWorld::CollectPairs() {
  // This step's pairs replace the last step's, which become old_ for the diff.
  pairs_.swap(old_);
  contacts_.swap(oldContacts_);
  pairs_.clear();
  contacts_.clear();
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    // Bullet can keep a manifold while two bounding boxes overlap, even with no contact points in
    // it.
    if (np == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    int ia = ColliderIndexAt(m->getBody0(), first.m_index0);
    int ib = ColliderIndexAt(m->getBody1(), first.m_index1);
    if (ia < 0 || ib < 0 || ia == ib) continue;
    const ColliderSlot& A = colliders_[static_cast<size_t>(ia)];
    const ColliderSlot& B = colliders_[static_cast<size_t>(ib)];
    const bool trigger = A.isTrigger || B.isTrigger;
    float closest = BT_LARGE_FLOAT;
    // Distance is negative when the shapes overlap, so the minimum is the deepest point: 0.02 and
    // -0.003 give -0.003.
    for (int k = 0; k < np; ++k) closest = std::min(closest, m->getContactPoint(k).getDistance());
    if (trigger) {
      if (closest > 0) continue;  // a trigger needs a real overlap
    } else {
      if (closest > kContactOffset) continue;
      if (A.controller || B.controller) continue;  // characters report no solid contacts
    }
    // The lower id becomes a whichever way Bullet ordered the bodies, so a pair gets the same key
    // in the next step.
    const bool swap = A.id > B.id;
    Pair p;
    p.a = swap ? ib : ia;
    p.b = swap ? ia : ib;
    const ColliderSlot& first0 = colliders_[static_cast<size_t>(p.a)];
    const ColliderSlot& first1 = colliders_[static_cast<size_t>(p.b)];
    // The older id fills the high half: ids 5 and 9 give (5 << 32) | 9, so sorting by key goes by
    // a's id, then b's.
    p.key = (first0.id << 32) | (first1.id & 0xffffffffull);
    // Stamps both slots as touching in this step, which lets DeliverExitsOf return early for slots
    // without the stamp.
    colliders_[static_cast<size_t>(p.a)].pairStep = colliders_[static_cast<size_t>(p.b)].pairStep =
        steps_;
    p.genA = first0.generation;
    p.genB = first1.generation;
    p.trigger = trigger;
    // Bit 1 is set once side a was sent its enter, bit 2 once side b was; DiffAndDeliver carries
    // them over for a lasting pair.
    p.entered = 0;
    p.contactBegin = static_cast<int>(contacts_.size());
    p.contactCount = 0;
    p.impulse = Vector3{};
    if (!trigger) {
      // Bullet's normal points from its second body to its first, so it is flipped when the two
      // were swapped.
      const float sign = swap ? -1.0f : 1.0f;
      for (int k = 0; k < np; ++k) {
        const btManifoldPoint& cp = m->getContactPoint(k);
        Vector3 normal = FromBt(cp.m_normalWorldOnB) * sign;  // towards a
        p.impulse += normal * cp.getAppliedImpulse();
        ContactPoint c;
        c.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5f);
        c.normal = normal;
        c.separation = cp.getDistance();
        c.thisCollider = first0.collider;
        c.otherCollider = first1.collider;
        contacts_.push_back(c);
        ++p.contactCount;
      }
    }
    pairs_.push_back(p);
  }
  std::sort(pairs_.begin(), pairs_.end(),
            [](const Pair& x, const Pair& y) { return x.key < y.key; });
  // Two manifolds for one pair (a compound's parts): keep one, add up the impulse.
  if (pairs_.size() > 1) {
    // w is the last pair kept and r the one being read: keys 3, 3, 7 become 3, 7 and w ends at 1.
    // The kept pair's contact range stays as it was.
    size_t w = 0;
    for (size_t r = 1; r < pairs_.size(); ++r) {
      if (pairs_[r].key == pairs_[w].key)
        pairs_[w].impulse += pairs_[r].impulse;
      else
        pairs_[++w] = pairs_[r];
    }
    pairs_.resize(w + 1);
  }
}

// Walks both sorted lists at once, like a merge. Old keys 3, 7 against new keys 7, 9 give exit 3,
// stay 7, enter 9, so events go out in key order, not grouped by kind.
void PhysicsWorld::DiffAndDeliver() {
  events_.clear();
  size_t i = 0, j = 0;
  while (i < old_.size() || j < pairs_.size()) {
    if (j == pairs_.size() || (i < old_.size() && old_[i].key < pairs_[j].key)) {
      // A negative a means DeliverExitsOf already dealt with this pair.
      if (old_[i].a >= 0) events_.push_back({Event::Exit, false, static_cast<int>(i)});
      ++i;
    } else if (i == old_.size() || pairs_[j].key < old_[i].key) {
      events_.push_back({Event::Enter, true, static_cast<int>(j)});
      ++j;
    } else {
      // Same pair: a stay, unless its exits went out when a side left (then it enters anew).
      if (old_[i].a >= 0) {
        pairs_[j].entered = old_[i].entered;
        events_.push_back({Event::Stay, true, static_cast<int>(j)});
      } else {
        events_.push_back({Event::Enter, true, static_cast<int>(j)});
      }
      ++i;
      ++j;
    }
  }
  if (events_.empty()) return;
  delivering_ = true;
  // The position is a member because DeliverExitsOf, called from inside a callback, must find the
  // events still waiting after this one.
  for (deliverIndex_ = 0; deliverIndex_ < events_.size(); ++deliverIndex_) {
    const Event e = events_[deliverIndex_];
    if (e.kind == Event::Done) continue;
    Pair& p =
        e.fromCurrent ? pairs_[static_cast<size_t>(e.pair)] : old_[static_cast<size_t>(e.pair)];
    // An earlier callback in this loop may have dropped the pair after its event was queued.
    if (p.a < 0) continue;
    Deliver(p, e.kind, e.fromCurrent ? &contacts_ : nullptr);
  }
  delivering_ = false;
}

// Caches the behaviours of an object that can receive callbacks. The count alone would miss one
// component removed and another added, so each remembered alive block is checked too, and a null
// ptr forces a rebuild.
const std::vector<Behaviour*>& PhysicsWorld::ReceiversOf(Receivers& r, const GameObject& g) {
  const auto& comps = g.components();
  bool valid = r.object == &g && r.count == comps.size();
  for (size_t i = 0; valid && i < r.alive.size(); ++i) valid = r.alive[i]->ptr != nullptr;
  if (!valid) {
    r.object = &g;
    r.count = comps.size();
    r.alive.clear();
    r.behaviours.clear();
    for (auto& c : comps) {
      r.alive.push_back(c->aliveBlock());
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (b && !dynamic_cast<Collider*>(b) && !dynamic_cast<Rigidbody*>(b))
        r.behaviours.push_back(b);
    }
  }
  return r.behaviours;
}

// Calls the behaviours on the collider's own object first, then those on its rigidbody's object if
// that is a different one.
template <class F>
void PhysicsWorld::CallReceivers(int slot, F&& call) {
  Collider& self = *colliders_[static_cast<size_t>(slot)].collider;
  const uint32_t gen = colliders_[static_cast<size_t>(slot)].generation;
  const GameObject* bodyObject = nullptr;
  if (int body = colliders_[static_cast<size_t>(slot)].body; body >= 0)
    if (Rigidbody* rb = bodies_[static_cast<size_t>(body)].rb;
        rb && &rb->gameObject() != &self.gameObject())
      bodyObject = &rb->gameObject();
  for (int side = 0; side < 2; ++side) {
    const GameObject* g = side == 0 ? &self.gameObject() : bodyObject;
    if (!g || !Live(slot, gen)) break;  // a callback took the collider out
    // A copy: callbacks may add components, and slots may move as colliders come and go.
    Receivers& r = colliders_[static_cast<size_t>(slot)].receivers[side];
    const std::vector<Behaviour*>& list = ReceiversOf(r, *g);
    if (list.empty()) continue;
    receiverScratch_.assign(list.begin(), list.end());
    std::vector<Behaviour*> calls;
    // Taking the buffer leaves the scratch empty, so a nested delivery cannot overwrite this list;
    // the swap after the loop gives the memory back for reuse.
    calls.swap(receiverScratch_);
    for (Behaviour* b : calls) {
      // A callback may have taken the collider, or (loading a scene at once) its object away.
      if (!Live(slot, gen)) break;
      if (b->destroyed() || !b->isActiveAndEnabled()) continue;
      // Caught per behaviour, so one that throws does not keep the rest from being called.
      try {
        call(*b);
      } catch (const std::exception& ex) {
        if (runtime_) runtime_->ReportGameError(b->type().name.c_str(), ex.what());
      }
    }
    calls.swap(receiverScratch_);
  }
}

void PhysicsWorld::FillCollision(Collision& c, const Pair& p, bool selfIsA,
                                 const std::vector<ContactPoint>* contacts) {
  const int self = selfIsA ? p.a : p.b, other = selfIsA ? p.b : p.a;
  const ColliderSlot& os = colliders_[static_cast<size_t>(other)];
  const ColliderSlot& ss = colliders_[static_cast<size_t>(self)];
  c.collider = os.collider;
  c.rigidbody = os.body >= 0 ? bodies_[static_cast<size_t>(os.body)].rb : nullptr;
  c.gameObject = c.rigidbody ? &c.rigidbody->gameObject() : &os.collider->gameObject();
  c.transform = &c.gameObject->transform();
  Vector3 vOther = os.body >= 0 ? bodies_[static_cast<size_t>(os.body)].preVelocity : Vector3{};
  Vector3 vSelf = ss.body >= 0 ? bodies_[static_cast<size_t>(ss.body)].preVelocity : Vector3{};
  // A side without a body counts as standing still: self falling at (0, -5, 0) onto such a
  // collider gets (0, 5, 0).
  c.relativeVelocity = vOther - vSelf;
  // The stored impulse was summed along normals towards a, so b sees it negated, as with the
  // contact normals below.
  c.impulse = selfIsA ? p.impulse : -p.impulse;
  c.contacts.clear();
  if (contacts) {
    for (int k = 0; k < p.contactCount; ++k) {
      ContactPoint cp = (*contacts)[static_cast<size_t>(p.contactBegin + k)];
      if (!selfIsA) {
        cp.normal = -cp.normal;
        std::swap(cp.thisCollider, cp.otherCollider);
      }
      c.contacts.push_back(cp);
    }
  }
  c.contactCount = static_cast<int>(c.contacts.size());
}

// Tells side a, then side b, and uses the entered bits to keep the calls matched: a side gets a
// stay or exit only if it was sent the enter.
void PhysicsWorld::Deliver(Pair& p, Event::Kind kind, const std::vector<ContactPoint>* contacts) {
  for (int side = 0; side < 2; ++side) {
    // Checked again for the second side, since the first side's callbacks may have removed either
    // collider.
    if (!Live(p.a, p.genA) || !Live(p.b, p.genB)) return;
    const bool selfIsA = side == 0;
    const uint8_t bit = selfIsA ? 1 : 2;
    if (kind == Event::Enter) p.entered |= bit;
    if (kind == Event::Exit) {
      if (!(p.entered & bit)) continue;
      p.entered &= static_cast<uint8_t>(~bit);
    }
    if (kind == Event::Stay && !(p.entered & bit)) continue;
    Collider* other = colliders_[static_cast<size_t>(selfIsA ? p.b : p.a)].collider;
    if (p.trigger) {
      CallReceivers(selfIsA ? p.a : p.b, [&](Behaviour& r) {
        if (kind == Event::Enter)
          r.OnTriggerEnter(*other);
        else if (kind == Event::Stay)
          r.OnTriggerStay(*other);
        else
          r.OnTriggerExit(*other);
      });
    } else {
      // A delivery inside another (an exit while a side leaves) gets its own Collision.
      Collision local;
      // The shared collision_ keeps its contact storage between calls; exits pass no contacts and
      // so take the local one.
      Collision& c = delivering_ && contacts ? collision_ : local;
      FillCollision(c, p, selfIsA, contacts);
      CallReceivers(selfIsA ? p.a : p.b, [&](Behaviour& r) {
        if (kind == Event::Enter)
          r.OnCollisionEnter(c);
        else if (kind == Event::Stay)
          r.OnCollisionStay(c);
        else
          r.OnCollisionExit(c);
      });
    }
  }
}

void PhysicsWorld::DeliverExitsOf(int slot) {
  // Most colliders that go touch nothing: no need to look through every pair.
  if (!delivering_ && colliders_[static_cast<size_t>(slot)].pairStep != steps_) return;
  std::vector<Pair> exits;
  for (Pair& p : pairs_)
    if (p.a >= 0 && (p.a == slot || p.b == slot)) {
      // A pair whose enter is still waiting has no bits set, so it gets no exit either.
      if (p.entered) exits.push_back(p);
      // Makes the waiting events skip this pair, and the next diff report an enter if the same key
      // turns up again.
      p.a = -1;
    }
  // Exits of this step not delivered yet go now, before the slot is gone.
  if (delivering_)
    for (size_t k = deliverIndex_ + 1; k < events_.size(); ++k) {
      Event& e = events_[k];
      if (e.kind != Event::Exit || e.fromCurrent) continue;
      Pair& p = old_[static_cast<size_t>(e.pair)];
      if (p.a >= 0 && (p.a == slot || p.b == slot)) {
        exits.push_back(p);
        e.kind = Event::Done;
      }
    }
  // These are copies, so a callback that removes another collider can mark pairs_ without
  // disturbing this loop.
  for (Pair& p : exits) {
    p.contactCount = 0;
    Deliver(p, Event::Exit, nullptr);
  }
}
