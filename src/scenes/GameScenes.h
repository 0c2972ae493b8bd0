#pragma once

namespace dy {

class SceneManager;

// The scene the app opens first, and again after every sail.
inline constexpr const char* kBootScene = "Loading";
inline constexpr const char* kMainScene = "Main";

// Tells the scene manager how to build "Loading" and "Main".
void RegisterGameScenes(SceneManager& scenes);

}  // namespace dy
