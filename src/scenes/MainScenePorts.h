#pragma once

namespace dy {

class Scene;

// Binds "Main"'s ports: what the station, the fleet and the drift field call upward reaches the
// managers above them, each looked up through its singleton when called, so no binding outlives
// what it calls. Features that come later bind their own ports beside these.
void BindMainScenePorts(Scene& scene);

}  // namespace dy
