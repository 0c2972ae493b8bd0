#pragma once

#include <string>
#include <vector>

namespace dy {

class Scene;

// The templates the tutorial is made of.
std::vector<std::string> MainSceneGuideTemplates();

// The first-run tutorial of "Main": its manager, wired to the parts of the screen it hides and to
// the hand, and the sign-in page it opens at its end. Call after the managers are made.
void BuildGuide(Scene& scene);

}  // namespace dy
