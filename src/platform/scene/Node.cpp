/*
 * Keeps a tree of owned nodes in which activity, scene and world placement flow from parent to
 * child. Changes of a node's activity go through RefreshActive, which runs component steps on its
 * way down, while local transform writes only mark the subtree dirty and GetLocalToWorld rebuilds
 * on the next read. To move a node, Detach hands out its unique_ptr and Adopt or the scene takes
 * it in; SetParent then settles transform and activity. Component steps can change the tree in
 * mid-walk, so flags are set before each step and the loops around them go by index.
 */
#include "platform/scene/Node.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace dy {

namespace {

// One counter for all nodes, so a matrix built later gets a higher number than one built earlier,
// whichever node it belongs to. GetTransformVersion needs this to compare versions along a parent
// chain.
unsigned nextTransformVersion = 1;

// fmod keeps the sign, so -90 becomes 270. Results within 1e-4 of a full turn become 0, so a
// rounding error such as -0.00001 doesn't read as nearly 360.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0.0f;
  return d;
}

}  // namespace

// "Icon[2]" gives name "Icon" and occurrence 2. Text whose suffix is not a plain index, such as
// "Icon[x]", "Icon[-1]", "Icon[]" or a bare "[2]", is kept whole as the name with occurrence 0.
// The name is a view into the caller's text and must not outlive it.
PathSegment ParsePathSegment(std::string_view text) {
  PathSegment seg{text, 0};
  if (text.size() >= 3 && text.back() == ']') {
    const auto open = text.rfind('[');
    if (open != std::string_view::npos && open > 0) {
      int k = 0;
      const auto digits = text.substr(open + 1, text.size() - open - 2);
      const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
      if (ec == std::errc() && ptr == digits.data() + digits.size() && k >= 0) {
        seg.name = text.substr(0, open);
        seg.occurrence = k;
      }
    }
  }
  return seg;
}

glm::quat EulerToQuat(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  // Yaw about y, then pitch about x, then roll about z (z applied first to a vector).
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(glm::quat q) {
  // In double precision and with atan2 for the pitch: asin near the poles, in floats, misreads
  // rotations close to straight up or down by a fifth of a degree.
  const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
  // Row-major element r(i, j) is m[j][i] in glm's column-major storage.
  auto r = [&m](int i, int j) { return m[j][i]; };
  // The length of (sin yaw * cos pitch, cos yaw * cos pitch), which is |cos pitch|. It is never
  // negative, so pitch comes out between -90 and 90 before wrapping, and angles may read back in
  // another form: (100, 0, 0) returns as (80, 180, 180), the same rotation.
  const double cx = std::hypot(r(0, 2), r(2, 2));
  const double x = std::atan2(-r(1, 2), cx);
  double y = 0.0;
  double z = 0.0;
  if (cx > 1e-9) {
    y = std::atan2(r(0, 2), r(2, 2));
    z = std::atan2(r(1, 0), r(1, 1));
  } else {
    // Straight up or down: yaw and roll turn about the same axis; all of it goes to yaw.
    y = std::atan2(-r(2, 0), r(0, 0));
  }
  const glm::dvec3 d = glm::degrees(glm::dvec3(x, y, z));
  return {Wrap360(static_cast<float>(d.x)), Wrap360(static_cast<float>(d.y)), Wrap360(static_cast<float>(d.z))};
}

Node::Node(std::string name) : name_(std::move(name)), token_(std::make_shared<Node*>(this)) {}

// Clearing the shared token makes every NodeHandle and Ref to this node read null from here on;
// the token itself lives as long as a handle holds it. No OnDisable or OnDestroy runs here.
Node::~Node() {
  *token_ = nullptr;
  if (watched_) NoteWatchedTreeChange();
  // A node freed without the scene's teardown (a template, or a subtree a test drops) must not
  // leave its components in the update list.
  for (auto& c : components_) {
    if (c->live_ && scene_ != nullptr) scene_->GetManager()->GetBehaviours().Remove(*c);
    c->live_ = false;
  }
}

// A root takes its parent activity from the scene. Under an inactive parent only the node's own
// flag changes, and it takes effect when the parent is switched on.
void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr && scene_->IsActive());
  RefreshActive(parentActive);
}

// Stops where the state is already right, leaving the subtree below untouched. A node's own
// components are handled before its children, both when switching on and when switching off.
void Node::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !pendingDestroy_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (watched_) NoteWatchedTreeChange();
  Behaviours* live = scene_ ? &scene_->GetManager()->GetBehaviours() : nullptr;
  if (now) {
    // Awake or OnEnable may add components or switch this node off. An added one has already been
    // woken by Attach and is skipped by the flags; after a switch-off the nested call has disabled
    // what was live, and the loop ends.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
      Component& c = *components_[i];
      if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
      }
      // Checked again because Awake may have disabled the component or the node.
      if (activeInHierarchy_ && c.enabled_ && !c.live_) {
        c.live_ = true;
        if (live) live->Add(c);
        c.OnEnable();
      }
    }
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component& c = *components_[i];
      if (!c.live_) continue;
      c.live_ = false;
      if (live) live->Remove(c);
      c.OnDisable();
    }
  }
  // Children may be reparented by a step above; walk by index over what is there now.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

// The component is linked and stored before Awake, so that step can already use GetNode and find
// it through GetComponent. On an inactive node it stays asleep until RefreshActive wakes it.
void Node::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.node_ = this;
  components_.push_back(std::move(component));
  // Lookups remember misses too; a stored null for this type would otherwise hide the new
  // component.
  lookups_.clear();
  if (c.WatchesTree()) watched_ = true;
  if (watched_) NoteWatchedTreeChange();
  if (!activeInHierarchy_) return;
  c.awoken_ = true;
  c.Awake();
  if (activeInHierarchy_ && c.enabled_ && !c.live_) {
    c.live_ = true;
    scene_->GetManager()->GetBehaviours().Add(c);
    c.OnEnable();
  }
}

// Changes only the pointers. Live components stay in the old manager's update list, so a move to
// another manager must disable them first, as SetParent does.
void Node::AssignScene(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->AssignScene(scene);
}

Node* Node::GetChild(int index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

int Node::GetSiblingIndex() const {
  if (parent_ != nullptr) {
    for (size_t i = 0; i < parent_->children_.size(); ++i) {
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
    }
  }
  return scene_ ? scene_->RootIndex(*this) : 0;
}

// The index counts places after the node has been taken out: with A, B, C, moving A to 1 gives B,
// A, C. No component steps run, and the transform stays valid because the parent is the same.
void Node::SetSiblingIndex(int index) {
  if (parent_ == nullptr && scene_ == nullptr) return;
  NoteSubtreeChange();
  auto owned = Detach();
  if (parent_ != nullptr) {
    parent_->Adopt(std::move(owned), index);
  } else {
    scene_->InsertRoot(std::move(owned), index);
  }
}

// Gives ownership to the caller, so dropping the result frees the node. parent_ and scene_ are
// left as they were, which SetSiblingIndex uses to put the node back. Null means the node has
// neither parent nor scene.
std::unique_ptr<Node> Node::Detach() {
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    auto owned = std::move(*it);
    siblings.erase(it);
    return owned;
  }
  return scene_ ? scene_->TakeRoot(*this) : nullptr;
}

// Out-of-range indexes go to the nearest end, which is how SetAsLastSibling can pass a huge
// number. Only the parent link is set; scene, transform and activity are up to the caller.
void Node::Adopt(std::unique_ptr<Node> child, int index) {
  const int count = GetChildCount();
  index = std::clamp(index, 0, count);
  child->parent_ = this;
  children_.insert(children_.begin() + index, std::move(child));
}

bool Node::IsChildOf(const Node& ancestor) const {
  for (const Node* n = parent_; n != nullptr; n = n->parent_) {
    if (n == &ancestor) return true;
  }
  return false;
}

// Moving a node under itself or its own descendant is ignored, since it would cut a loop off from
// the tree.
void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == parent_ && parent != nullptr) return;
  if (parent == this || (parent != nullptr && parent->IsChildOf(*this))) return;
  Scene* targetScene = parent ? parent->scene_ : scene_;
  if (parent == nullptr && (scene_ == nullptr || parent_ == nullptr)) return;  // no owner to take it

  // Read before the move, while the old parent chain still defines the world placement.
  const glm::vec3 worldPos = GetPosition();
  const glm::quat worldRot = GetRotation();
  const glm::vec3 worldScale = GetLossyScale();

  // Leaving this manager's scenes (into a template): disable while the update list is known.
  if (targetScene != scene_ && scene_ != nullptr &&
      (targetScene == nullptr || targetScene->GetManager() != scene_->GetManager())) {
    // Must come before AssignScene: removal from the update list goes through scene_, which is
    // about to change. Moves between scenes of one manager skip this, so their components stay
    // live.
    RefreshActive(false);
  }
  NoteSubtreeChange();
  auto owned = Detach();
  // A node with no parent and no scene is owned by whoever holds its unique_ptr, so it cannot be
  // moved from here.
  if (!owned) return;
  Node* oldParent = parent_;
  parent_ = nullptr;
  if (targetScene != scene_) AssignScene(targetScene);
  if (parent != nullptr) {
    parent->Adopt(std::move(owned), parent->GetChildCount());
  } else {
    scene_->InsertRoot(std::move(owned), scene_->GetRootCount());
  }
  (void)oldParent;
  if (worldPositionStays) {
    if (parent != nullptr) {
      // Undoes the new parent's transform: with the parent at x = 10 and scale 2, a world x of 14
      // becomes local 2, and a world scale of 3 becomes 1.5. A parent axis of scale 0 gives local
      // scale 0 instead of a division by zero.
      localPosition_ = glm::vec3(parent->GetWorldToLocal() * glm::vec4(worldPos, 1.0f));
      localRotation_ = glm::normalize(glm::inverse(parent->GetRotation()) * worldRot);
      const glm::vec3 ps = parent->GetLossyScale();
      localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                              ps.z != 0 ? worldScale.z / ps.z : 0.0f);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // Needed even when local values are kept, because the world matrix now depends on another
  // parent.
  MarkTransformDirty();
  const bool parentActive = parent ? parent->activeInHierarchy_ : (scene_ != nullptr && scene_->IsActive());
  RefreshActive(parentActive);
}

// The counter moves only on a name match: among A, B, A, occurrence 1 is the third child. Inactive
// children count too.
Node* Node::FindChild(std::string_view name, int occurrence) const {
  int seen = 0;
  for (const auto& child : children_) {
    if (child->name_ == name && seen++ == occurrence) return child.get();
  }
  return nullptr;
}

// Empty parts are skipped, so "/A//B" equals "A/B", and an empty path returns this node. The first
// missing step ends the walk with null.
Node* Node::Find(std::string_view path) const {
  const Node* at = this;
  while (!path.empty() && at != nullptr) {
    const auto slash = path.find('/');
    const auto part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const PathSegment seg = ParsePathSegment(part);
    at = at->FindChild(seg.name, seg.occurrence);
  }
  return const_cast<Node*>(at);
}

Node& Node::CreateChild(std::string name) {
  auto child = std::make_unique<Node>(std::move(name));
  Node& ref = *child;
  child->AssignScene(scene_);
  Adopt(std::move(child), GetChildCount());
  // The new child has no components yet, so this only sets its flag; Attach reads it to decide
  // whether to wake components added later.
  ref.RefreshActive(activeInHierarchy_);
  return ref;
}

std::string Node::GetPath() const {
  // Adds the number of earlier siblings with the same name, the count FindChild uses: the first
  // "Item" stays "Item", the second becomes "Item[1]".
  auto segment = [](const Node& n) {
    int k = 0;
    if (n.parent_ != nullptr) {
      for (const auto& s : n.parent_->children_) {
        if (s.get() == &n) break;
        if (s->name_ == n.name_) ++k;
      }
    } else if (n.scene_ != nullptr) {
      for (int i = 0; i < n.scene_->GetRootCount(); ++i) {
        const Node* s = n.scene_->GetRoot(i);
        if (s == &n) break;
        if (s->name_ == n.name_) ++k;
      }
    }
    return k == 0 ? n.name_ : n.name_ + "[" + std::to_string(k) + "]";
  };
  std::string path = segment(*this);
  for (const Node* n = parent_; n != nullptr; n = n->parent_) path = segment(*n) + "/" + path;
  return path;
}

// Nothing is recomputed here, so several writes between two reads cost one matrix rebuild.
void Node::MarkTransformDirty() {
  if (worldDirty_) {
    // Children of a dirty node are dirty too, unless one was cleaned by reading it since.
    for (auto& child : children_) {
      if (!child->worldDirty_) child->MarkTransformDirty();
    }
    return;
  }
  worldDirty_ = true;
  for (auto& child : children_) child->MarkTransformDirty();
}

void Node::SetLocalPosition(glm::vec3 position) {
  localPosition_ = position;
  MarkTransformDirty();
}

void Node::SetLocalRotation(glm::quat rotation) {
  // mat4_cast expects a unit quaternion; any other length would distort the world matrix.
  localRotation_ = glm::normalize(rotation);
  MarkTransformDirty();
}

glm::vec3 Node::GetLocalEulerAngles() const { return QuatToEuler(localRotation_); }

void Node::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }

void Node::SetLocalScale(glm::vec3 scale) {
  localScale_ = scale;
  MarkTransformDirty();
}

const glm::mat4& Node::GetLocalToWorld() const {
  if (worldDirty_) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
    local = glm::scale(local, localScale_);
    // The parent's call also refreshes its cached rotation and scale, which the next lines read
    // directly, so it has to come first.
    world_ = parent_ ? parent_->GetLocalToWorld() * local : local;
    // The world rotation and scale as the chain composes them, kept with the matrix: asked for
    // every frame (billboards, colliders), a walk to the root each time is what they would cost.
    worldRotation_ = parent_ ? glm::normalize(parent_->worldRotation_ * localRotation_) : localRotation_;
    worldScale_ = parent_ ? parent_->worldScale_ * localScale_ : localScale_;
    worldDirty_ = false;
    worldVersion_ = nextTransformVersion++;
  }
  return world_;
}

// Rebuilds dirty matrices first, so a pending change counts even if nobody has read it yet. With
// this node at 5 and its parent at 7, the answer is 7.
unsigned Node::GetTransformVersion() const {
  GetLocalToWorld();
  // A parent recomputed after this node would not have bumped ours; fold the chain in.
  unsigned v = worldVersion_;
  for (const Node* n = parent_; n != nullptr; n = n->parent_) v = std::max(v, n->worldVersion_);
  return v;
}

glm::vec3 Node::GetPosition() const { return glm::vec3(GetLocalToWorld()[3]); }

void Node::SetPosition(glm::vec3 position) {
  SetLocalPosition(parent_ ? glm::vec3(parent_->GetWorldToLocal() * glm::vec4(position, 1.0f)) : position);
}

glm::quat Node::GetRotation() const {
  GetLocalToWorld();
  return worldRotation_;
}

void Node::SetRotation(glm::quat rotation) {
  // World rotation is parent times local, so the parent's is taken off on the left: under a parent
  // yawed 90, a world yaw of 120 is stored as 30.
  SetLocalRotation(parent_ ? glm::inverse(parent_->GetRotation()) * rotation : rotation);
}

glm::vec3 Node::GetEulerAngles() const { return QuatToEuler(GetRotation()); }

void Node::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Node::GetLossyScale() const {
  GetLocalToWorld();
  return worldScale_;
}

glm::vec3 Node::TransformPoint(glm::vec3 p) const { return glm::vec3(GetLocalToWorld() * glm::vec4(p, 1.0f)); }

glm::vec3 Node::InverseTransformPoint(glm::vec3 p) const { return glm::vec3(GetWorldToLocal() * glm::vec4(p, 1.0f)); }

// Uses rotation alone, so the vector keeps its length whatever the node's scale or position.
glm::vec3 Node::TransformDirection(glm::vec3 d) const { return GetRotation() * d; }

void Node::LookAt(glm::vec3 worldTarget, glm::vec3 up) {
  const glm::vec3 dir = worldTarget - GetPosition();
  // A target at the node's own position gives no direction; the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  glm::vec3 f = glm::normalize(dir);
  // Within about 0.8 degrees of the up axis, the cross product that yields the side axis nearly
  // vanishes, so z stands in as up.
  if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // quatLookAtLH points +z along f, matching forward = +z.
  SetRotation(glm::quatLookAtLH(f, up));
}

bool Node::HasWatched() const {
  if (watched_) return true;
  for (const auto& child : children_) {
    if (child->HasWatched()) return true;
  }
  return false;
}

void Node::NoteSubtreeChange() const {
  if (HasWatched()) NoteWatchedTreeChange();
}

void Node::CollectComponents(std::vector<Component*>& out) const {
  for (const auto& c : components_) out.push_back(c.get());
  for (const auto& child : children_) child->CollectComponents(out);
}

// Fills the new nodes directly instead of through Attach, so no component step runs and watched_
// has to be copied by hand. The copy has no scene and starts inactive, with activeSelf_ kept for
// when it is placed.
std::unique_ptr<Node> Node::CloneInto(CloneMap& map) const {
  auto copy = std::make_unique<Node>(name_);
  copy->tag_ = tag_;
  copy->layer_ = layer_;
  copy->activeSelf_ = activeSelf_;
  copy->localPosition_ = localPosition_;
  copy->localRotation_ = localRotation_;
  copy->localScale_ = localScale_;
  copy->watched_ = watched_;
  map[this] = copy.get();
  for (const auto& c : components_) {
    auto cc = c->Clone();
    // Component's copy constructor carries over only the enabled flag, so the node link must be
    // set here.
    cc->node_ = copy.get();
    copy->components_.push_back(std::move(cc));
  }
  for (const auto& child : children_) {
    auto cc = child->CloneInto(map);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

std::unique_ptr<Node> Node::CloneTree() const {
  CloneMap map;
  auto copy = CloneInto(map);
  std::vector<Component*> all;
  copy->CollectComponents(all);
  // Runs after the full copy, when the map holds every node, so a link to a later sibling can be
  // resolved as well.
  for (Component* c : all) c->OnCloned(map);
  return copy;
}

// Children go first, the reverse of RefreshActive. Clearing awoken_ before the hook keeps
// OnDestroy from running twice if this is called again; OnDisable is not run here.
void Node::RunDestroy() {
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->RunDestroy();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.awoken_) {
      c.awoken_ = false;
      c.OnDestroy();
    }
  }
}

}  // namespace dy
