/*
 * Keeps the registered colliders in one slot list and answers ray casts, taps and trigger steps
 * from it. Removal leaves a null hole, so each walk skips nulls until Compact closes the gaps. A
 * trigger step gathers world shapes, finds touching pairs, compares their keys with the last
 * step's and only then runs callbacks, which may destroy nodes or switch colliders off; handles
 * and refs are therefore checked again around each call.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <utility>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Node.h"

namespace dy {

namespace {

// The range check comes first because shifting a 32-bit value by 32 or more, or by a negative
// count, is undefined.
bool InMask(int layer, int layerMask) {
  if (layer < 0 || layer > 31) return false;
  return ((static_cast<std::uint32_t>(layerMask) >> layer) & 1u) != 0;
}

// The smaller id goes in the high half, so (7, 3) and (3, 7) both give 3 << 32 | 7.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

// Calls OnTriggerEnter(other) on the active components of a node, by index, so that a callback
// that adds components or switches things off leaves the walk sound.
void NotifyNode(const NodeHandle& node, const Ref<Collider>& other) {
  for (size_t k = 0;; ++k) {
    Node* n = node.Get();
    Collider* o = other.Get();
    if (n == nullptr || o == nullptr || k >= n->GetComponents().size()) return;
    Component* c = n->GetComponents()[k].get();
    if (c->IsActiveAndEnabled()) c->OnTriggerEnter(*o);
  }
}

void Deliver(Collider& receiver, const Ref<Collider>& other) {
  Node& node = receiver.GetNode();
  NodeHandle bodyNode;
  // A body on the collider's own node is left out, or that node would be notified twice.
  if (Rigidbody* body = receiver.GetAttachedRigidbody(); body != nullptr && &body->GetNode() != &node) {
    bodyNode = body->GetNode().GetHandle();
  }
  // Both handles are taken before any callback, since the first one may destroy the receiver.
  const NodeHandle own = node.GetHandle();
  NotifyNode(own, other);
  if (bodyNode) NotifyNode(bodyNode, other);
}

struct Candidate {
  Collider* collider;
  std::uint32_t id;
  Shape shape;
  Aabb bounds;
  const Rigidbody* body;
};

bool CanPair(const Candidate& a, const Candidate& b) {
  if (!a.collider->isTrigger && !b.collider->isTrigger) return false;
  if (a.body == nullptr && b.body == nullptr) return false;
  // Equal bodies mean parts of one moving object, which do not trigger each other.
  return a.body != b.body;
}

struct Start {
  Ref<Collider> a;
  Ref<Collider> b;
  std::uint32_t idA;
  std::uint32_t idB;
};

}  // namespace

Physics::~Physics() {
  for (Collider* c : colliders_) {
    if (c == nullptr) continue;
    // Colliders that outlive the physics then read as unregistered.
    c->id_ = 0;
    c->slot_ = -1;
  }
}

void Physics::Register(Collider& collider) {
  if (collider.id_ != 0) return;
  // Id 0 means unregistered, so the counter skips it after wrapping around.
  if (nextId_ == 0) nextId_ = 1;
  collider.id_ = nextId_++;
  collider.slot_ = static_cast<int>(colliders_.size());
  colliders_.push_back(&collider);
  ++count_;
}

void Physics::Unregister(Collider& collider) {
  const int slot = collider.slot_;
  const auto at = static_cast<size_t>(slot);
  // The slot must hold this very collider, so a repeated call changes nothing and count_ stays
  // right.
  if (slot < 0 || at >= colliders_.size() || colliders_[at] != &collider) return;
  colliders_[at] = nullptr;
  collider.slot_ = -1;
  collider.id_ = 0;
  --count_;
  // With 10 left, compaction waits until the list exceeds 36 slots, which keeps removal cheap on
  // average.
  if (colliders_.size() > 2 * count_ + 16) Compact();
}

// Order is preserved, as trigger callbacks follow the registration order of this list.
void Physics::Compact() {
  size_t out = 0;
  for (Collider* c : colliders_) {
    if (c == nullptr) continue;
    c->slot_ = static_cast<int>(out);
    colliders_[out++] = c;
  }
  colliders_.resize(out);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) const {
  const float length = glm::length(ray.direction);
  // Written as negated comparisons so that NaN is rejected along with a zero direction or a
  // negative limit.
  if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return std::nullopt;
  const Ray unit{ray.origin, ray.direction / length};
  std::optional<RaycastHit> best;
  for (Collider* c : colliders_) {
    if (c == nullptr || !InMask(c->GetNode().GetLayer(), layerMask)) continue;
    const auto hit = c->Raycast(unit);
    if (!hit || hit->distance > maxDistance) continue;
    // On equal distances the collider registered earlier wins.
    if (best && hit->distance >= best->distance) continue;
    best = RaycastHit{c, &c->GetNode(), unit.GetPoint(hit->distance), hit->normal, hit->distance};
  }
  return best;
}

Node* Physics::DispatchTap(const Ray& ray, float maxDistance, int layerMask) {
  const auto hit = Raycast(ray, maxDistance, layerMask);
  if (!hit) return nullptr;
  NodeHandle at = hit->node->GetHandle();
  while (at) {
    bool taken = false;
    for (size_t k = 0;; ++k) {
      Node* n = at.Get();
      if (n == nullptr) return nullptr;  // destroyed by a handler
      if (k >= n->GetComponents().size()) break;
      Component* c = n->GetComponents()[k].get();
      // Every handler on the node is offered the tap, even after one has taken it.
      if (c->IsActiveAndEnabled() && c->HandlesTaps() && c->OnTapped()) taken = true;
    }
    if (taken) return at.Get();
    Node* parent = at->GetParent();
    at = parent ? parent->GetHandle() : NodeHandle();
  }
  return nullptr;
}

void Physics::CheckTriggers() {
  std::vector<Candidate> live;
  live.reserve(count_);
  for (Collider* c : colliders_) {
    if (c == nullptr) continue;
    const Shape shape = c->GetWorldShape();
    live.push_back({c, c->id_, shape, shape.Bounds(), c->GetAttachedRigidbody()});
  }

  // Sweep along x: only colliders whose x extents meet can overlap.
  std::vector<size_t> byX(live.size());
  for (size_t i = 0; i < byX.size(); ++i) byX[i] = i;
  std::sort(byX.begin(), byX.end(),
            [&live](size_t a, size_t b) { return live[a].bounds.min.x < live[b].bounds.min.x; });
  std::vector<std::pair<size_t, size_t>> touching;
  for (size_t k = 0; k < byX.size(); ++k) {
    const Candidate& a = live[byX[k]];
    // The list is sorted by min x, so the first box starting beyond a's max x ends the scan: with
    // a spanning 0 to 2, a box starting at 3 stops it.
    for (size_t m = k + 1; m < byX.size() && live[byX[m]].bounds.min.x <= a.bounds.max.x; ++m) {
      const Candidate& b = live[byX[m]];
      if (!CanPair(a, b) || !a.bounds.Overlaps(b.bounds) || !Overlaps(a.shape, b.shape)) continue;
      // The smaller index goes first, so sorting restores registration order after the sweep.
      touching.emplace_back(std::min(byX[k], byX[m]), std::max(byX[k], byX[m]));
    }
  }
  // Callbacks run in registration order, whatever the placement, so a run is repeatable.
  std::sort(touching.begin(), touching.end());

  std::vector<std::uint64_t> now;
  std::vector<Start> starts;
  for (const auto& [i, j] : touching) {
    const Candidate& a = live[i];
    const Candidate& b = live[j];
    const std::uint64_t key = PairKey(a.id, b.id);
    now.push_back(key);
    if (!std::binary_search(overlapping_.begin(), overlapping_.end(), key)) {
      // Ids are stored beside the refs because re-enabling gives a collider a new id, which
      // exposes a stale start.
      starts.push_back({Ref<Collider>(a.collider), Ref<Collider>(b.collider), a.id, b.id});
    }
  }
  std::sort(now.begin(), now.end());
  // Stored sorted for the next step's binary search, and before the callbacks, so pairs skipped
  // below still count as seen under their old ids.
  overlapping_ = std::move(now);

  for (const Start& s : starts) {
    // A collider switched off (or off and on again) by an earlier callback of this step is out.
    if (!s.a || !s.b || s.a->id_ != s.idA || s.b->id_ != s.idB) continue;
    Deliver(*s.a, s.b);
    // The first delivery may have destroyed either collider, so both refs are tested again.
    if (s.a && s.b) Deliver(*s.b, s.a);
  }
}

}  // namespace dy
