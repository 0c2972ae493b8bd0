#pragma once

namespace dy {

class Scene;

// The loading screen: a starry backdrop, the game's name, four station pieces that fly together
// and a progress bar, run by the LoadingManager on the screen's own node.
void BuildLoadingScene(Scene& scene);

}  // namespace dy
