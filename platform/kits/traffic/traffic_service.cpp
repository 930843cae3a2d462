/*
 * Keeps the membership lists of the traffic system and runs its fixed step. Each step first copies
 * cars and obstacles into flat entries and sorts them into hashed grid buckets, then lets the AI
 * cars drive against that copy. Members join and leave through Add and Remove, and each one stores
 * its own index so that leaving needs no search. Brake zones stay out of the grid and are tested
 * one by one.
 */
#include "platform/kits/traffic/traffic_service.h"

#include <algorithm>

#include "platform/engine/facades.h"
#include "platform/kits/traffic/ai_brake_zone.h"
#include "platform/kits/traffic/traffic_obstacle.h"
#include "platform/kits/traffic/traffic_vehicle_ai.h"
#include "platform/kits/traffic/traffic_vehicle_controller.h"

TrafficService& TrafficService::Get() { return CurrentRuntime().Service<TrafficService>(); }

// Swap-remove from a flat list, keeping each member's slot right.
template <class T>
void TrafficService::AddTo(std::vector<T*>& list, T& member, int& slot) {
  // A slot of 0 or more means the member is already listed, so adding it twice does nothing.
  if (slot >= 0) return;
  slot = static_cast<int>(list.size());
  list.push_back(&member);
}
template <class T>
void TrafficService::RemoveFrom(std::vector<T*>& list, int& slot) {
  if (slot < 0 || slot >= static_cast<int>(list.size())) return;
  list[slot] = list.back();
  list[slot]->slot_ = slot;
  list.pop_back();
  // Must come last: when the member removed is also the last in the list, the line that renumbers
  // the moved member has just written to this same slot.
  slot = -1;
}

void TrafficService::Add(TrafficVehicleAI& car) { AddTo(cars_, car, car.slot_); }
void TrafficService::Remove(TrafficVehicleAI& car) { RemoveFrom(cars_, car.slot_); }
void TrafficService::Add(TrafficObstacle& o) { AddTo(obstacles_, o, o.slot_); }
void TrafficService::Remove(TrafficObstacle& o) { RemoveFrom(obstacles_, o.slot_); }
void TrafficService::Add(AIBrakeZone& z) { AddTo(zones_, z, z.slot_); }
void TrafficService::Remove(AIBrakeZone& z) { RemoveFrom(zones_, z.slot_); }

void TrafficService::FixedStep(Runtime& rt) { Step(rt.fixedDeltaTime()); }

void TrafficService::Rebuild() {
  entries_.clear();
  for (size_t i = 0; i < cars_.size(); ++i) {
    TrafficVehicleAI* c = cars_[i];
    const Transform& t = c->transform();
    Entry e;
    e.position = t.position();
    e.forward = t.forward();
    // A car driven some other way (the hero's) reports its own speed.
    e.speed = c->controller_ ? c->controller_->speed : c->speed;
    e.radius = c->halfWidth;
    e.halfLength = c->halfLength;
    // This index holds only for the list as it stands now, since a removal moves the last car into
    // the gap.
    e.car = static_cast<int>(i);
    e.parked = c->vehicleStatus != VehicleStatus::AI;
    entries_.push_back(e);
  }
  for (TrafficObstacle* o : obstacles_) {
    if (!o->isActiveAndEnabled()) continue;
    Entry e;
    e.position = o->transform().position();
    e.forward = o->transform().forward();
    e.radius = o->radius;
    e.halfLength = o->radius;
    e.person = o->person;
    e.scary = o->scary;
    e.parked = !o->person;
    entries_.push_back(e);
  }
  // Counting sort into the buckets in use: count, lay them out, then fill in entry order.
  for (int b : usedBuckets_) bucketBegin_[b] = bucketEnd_[b] = 0;
  // The old list is needed until the loop above has zeroed its buckets; otherwise they would keep
  // ranges from the previous step.
  usedBuckets_.clear();
  bucketOf_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const int b = Bucket(Cell(entries_[i].position.x), Cell(entries_[i].position.z));
    bucketOf_[i] = b;
    if (bucketEnd_[b]++ == 0) usedBuckets_.push_back(b);
  }
  int next = 0;
  for (int b : usedBuckets_) {
    const int count = bucketEnd_[b];
    // Both ends start at the bucket's first place, and the fill below moves the end up. With
    // counts 2 and 3 the buckets begin at 0 and 2 and finish at 2 and 5.
    bucketBegin_[b] = bucketEnd_[b] = next;
    next += count;
  }
  order_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) order_[bucketEnd_[bucketOf_[i]]++] = static_cast<int>(i);
}

void TrafficService::Step(float seconds) {
  if (seconds <= 0) return;
  // Done before any car moves, so the cars look at the same positions whatever their order in the
  // list.
  Rebuild();  // people read it too, cars or none
  // Cars may leave the list while driving (a destroyed template); walk a stable count.
  for (size_t i = 0; i < cars_.size(); ++i) {
    TrafficVehicleAI* c = cars_[i];
    if (c->isActiveAndEnabled() && c->vehicleStatus == VehicleStatus::AI) c->Drive(seconds, *this);
  }
}

float TrafficService::SpeedLimitAt(Vector3 position) const {
  float limit = -1;
  for (const AIBrakeZone* z : zones_) {
    if (!z->isActiveAndEnabled() || !z->Contains(position)) continue;
    // Converts km/h to m/s, so 50 becomes about 13.9. A negative target is raised to 0, a full
    // stop, because below zero means no limit here. Where zones overlap the lowest limit wins.
    const float v = std::max(0.0f, z->targetSpeed) / 3.6f;
    limit = limit < 0 ? v : std::min(limit, v);
  }
  return limit;
}
