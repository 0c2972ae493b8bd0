#pragma once

#include <string>
#include <vector>

namespace dy {

class Scene;

// The sound, the language and the settings of "Main": the language manager and the audio manager
// (both kept across scene loads; the copies a reload brings give way to them), the sound port
// through which every part of the scene plays its sounds (the managers kept across loads use the
// active scene's), and the settings manager wired to its page and to the settings button. Call
// after the canvas is made.
void BuildSound(Scene& scene);

// The language manager of the boot scene, so that the loading screen speaks the player's language
// from its first frame. Call before anything that shows text.
void BuildLanguage(Scene& scene);

// The templates the sound is made of.
std::vector<std::string> MainSceneSoundTemplates();

}  // namespace dy
