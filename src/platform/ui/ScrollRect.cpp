/*
 * Scrolls a content rectangle behind a viewport by drag, glide and spring. BeginDrag records where
 * pointer and content started, Drag places the content from those, and EndDrag hands it over to
 * Tick, which moves it on by velocity or back to its limits. Tick has to run during the drag as
 * well, since that is where the release velocity is measured. Limits come from CalculateOffset,
 * which compares both boxes in the viewport's local space.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ui/Remap.h"

namespace dy {

// Dampens a pull past the edge; the result keeps the sign and stays below the view size. With a
// view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  const float s = overStretch < 0.0f ? -1.0f : 1.0f;
  return (1.0f - 1.0f / (std::abs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize * s;
}

// Eases towards the target like a critically damped spring, carrying the speed between calls
// through `velocity`. The polynomial approximates exp(-x), so long steps still settle.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0.0f) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // A step that would pass the target stops on it, with no speed left to swing back.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

void ScrollRect::OnCloned(const CloneMap& map) {
  content = RemapRef(content, map);
  viewport = RemapRef(viewport, map);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = glm::vec2(0.0f);
  // Forgetting the last position keeps a move made while disabled from being measured as speed.
  hasPrev_ = false;
}

void ScrollRect::Dump(nlohmann::json& out) const {
  out["enabled"] = IsEnabled();
  out["verticalNormalizedPosition"] = GetVerticalNormalizedPosition();
  out["velocity"] = {velocity_.x, velocity_.y};
}

RectTransform* ScrollRect::GetViewport() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetNode().GetComponent<RectTransform>();
}

ScrollRect::Box ScrollRect::ViewBounds() const {
  const RectTransform* v = GetViewport();
  if (v == nullptr) return {};
  const UiRect r = v->GetRect();
  return {r.min, r.Max()};
}

ScrollRect::Box ScrollRect::ContentBounds() const {
  const RectTransform* v = GetViewport();
  const RectTransform* c = content.Get();
  if (v == nullptr || c == nullptr) return {};
  Box b{glm::vec2(1e30f), glm::vec2(-1e30f)};
  for (const glm::vec3& w : c->GetWorldCorners()) {
    const glm::vec2 p(v->GetNode().InverseTransformPoint(w));
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  // Content smaller than the view is treated as view-sized around its pivot.
  const Box view = ViewBounds();
  const glm::vec2 excess = view.Size() - b.Size();
  const glm::vec2 pivot = c->GetPivot();
  for (int a = 0; a < 2; ++a) {
    if (excess[a] <= 0.0f) continue;
    // For example, with a view from 0 to 100 and content from 60 to 100 with pivot 1, the excess
    // is 60 and the centre 80 - 30 = 50. The box becomes 0 to 100, so top-aligned content rests at
    // the top.
    const float centre = (b.min[a] + b.max[a]) * 0.5f - excess[a] * (pivot[a] - 0.5f);
    b.min[a] = centre - view.Size()[a] * 0.5f;
    b.max[a] = centre + view.Size()[a] * 0.5f;
  }
  return b;
}

// Returns the correction that brings the content back over the view once it has moved by `delta`;
// zero means within limits. A view top of 100 and a content top of 90 give +10. A gap at the max
// side is handled first, and the small tolerance keeps rounding from waking the spring.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
  glm::vec2 offset(0.0f);
  if (movementType == MovementType::Unrestricted) return offset;
  const Box view = ViewBounds();
  Box c = ContentBounds();
  c.min += delta;
  c.max += delta;
  for (int a = 0; a < 2; ++a) {
    if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
    const float toMax = view.max[a] - c.max[a];
    const float toMin = view.min[a] - c.min[a];
    if (toMax > 0.001f)
      offset[a] = toMax;
    else if (toMin < -0.001f)
      offset[a] = toMin;
  }
  return offset;
}

void ScrollRect::SetContentPosition(glm::vec2 position) {
  RectTransform* c = content.Get();
  if (c == nullptr) return;
  const glm::vec2 old = c->GetAnchoredPosition();
  const glm::vec2 next = {horizontal ? position.x : old.x, vertical ? position.y : old.y};
  // Listeners hear about real moves only; the x they receive is a constant 0.
  if (next == old) return;
  c->SetAnchoredPosition(next);
  onValueChanged.Invoke({0.0f, GetVerticalNormalizedPosition()});
}

// 0 is the bottom and 1 the top. With a view of 100 starting at 0 and content of 400 starting at
// -150, 150 / 300 gives 0.5.
float ScrollRect::GetVerticalNormalizedPosition() const {
  const Box view = ViewBounds();
  const Box c = ContentBounds();
  const float hidden = c.Size().y - view.Size().y;
  if (hidden <= 0.001f) return view.min.y > c.min.y + 0.001f ? 1.0f : 0.0f;
  return (view.min.y - c.min.y) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
  RectTransform* ct = content.Get();
  if (ct == nullptr) return;
  const Box view = ViewBounds();
  const Box c = ContentBounds();
  const float hidden = c.Size().y - view.Size().y;
  const float wantedMin = view.min.y - value * hidden;
  const glm::vec2 pos = ct->GetAnchoredPosition();
  // Writes the position directly, so onValueChanged is not invoked here, unlike in
  // SetContentPosition.
  ct->SetAnchoredPosition({pos.x, pos.y + wantedMin - c.min.y});
  velocity_ = glm::vec2(0.0f);
}

void ScrollRect::BeginDrag(glm::vec2 localPointer) {
  if (!IsActiveAndEnabled() || content.Get() == nullptr) return;
  dragging_ = true;
  velocity_ = glm::vec2(0.0f);
  pointerStart_ = localPointer;
  contentStart_ = content->GetAnchoredPosition();
}

void ScrollRect::Drag(glm::vec2 localPointer) {
  if (!dragging_ || !IsActiveAndEnabled() || content.Get() == nullptr) return;
  // Working from the drag's start, not the last position, keeps the rubber effect from adding up
  // between calls.
  glm::vec2 position = contentStart_ + Mask(localPointer - pointerStart_);
  const glm::vec2 current = content->GetAnchoredPosition();
  const glm::vec2 offset = CalculateOffset(position - current);
  position += offset;
  if (movementType == MovementType::Elastic) {
    const glm::vec2 view = ViewBounds().Size();
    for (int a = 0; a < 2; ++a) {
      // The offset has put the content at its edge and points inwards, so subtracting the damped
      // amount lets it hang out a little.
      if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], view[a]);
    }
  }
  SetContentPosition(position);
}

void ScrollRect::EndDrag() { dragging_ = false; }

void ScrollRect::Tick(float dt) {
  RectTransform* c = content.Get();
  if (c == nullptr || !IsActiveAndEnabled() || dt <= 0.0f) return;
  const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
  if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
    glm::vec2 position = c->GetAnchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
        velocity_[a] = 0.0f;
        continue;
      }
      if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
        float speed = velocity_[a];
        position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
        if (std::abs(speed) < 1.0f) speed = 0.0f;
        velocity_[a] = speed;
      } else if (inertia) {
        // The rate is the share of speed kept per second, so the power makes the slowdown
        // independent of frame length: two steps of 0.5 s equal one of 1 s.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
        position[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Corrects the planned position before it is written, so listeners never see it beyond the
      // limit.
      position += CalculateOffset(position - c->GetAnchoredPosition());
    }
    SetContentPosition(position);
  }
  const glm::vec2 now = c->GetAnchoredPosition();
  if (dragging_ && inertia && hasPrev_) {
    const glm::vec2 fresh = (now - prevPosition_) / dt;
    // Blends in the measured speed to smooth out jerky pointers: a step of 0.02 s takes 20 percent
    // of the new value, and from 0.1 s on all of it.
    velocity_ = glm::mix(velocity_, fresh, std::min(dt * 10.0f, 1.0f));
  }
  prevPosition_ = now;
  hasPrev_ = true;
}

}  // namespace dy
