#include "scenes/MainScene.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Skybox.h"
#include "platform/scene/Scene.h"

namespace dy {
namespace {

void BuildCamera(Scene& scene) {
  // The rig: a pivot at the station's centre with the camera at a fixed offset behind and above.
  Node& rig = scene.CreateNode("CameraRig");
  Node& cameraNode = rig.CreateChild("Main Camera");
  cameraNode.SetTag("MainCamera");
  cameraNode.SetLocalPosition({0.0f, 18.0f, -30.0f});
  cameraNode.LookAt(glm::vec3(0.0f));
  cameraNode.AddComponent<Camera>().fieldOfView = 60.0f;
}

void BuildSkyAndLight(Scene& scene) {
  Skybox::ForScene(scene).material =
      Material::MakeSky({0.02f, 0.03f, 0.09f}, {0.10f, 0.13f, 0.30f}, {0.03f, 0.02f, 0.07f}, 1.0f);
  Node& sun = scene.CreateNode("Sun");
  sun.SetEulerAngles({40.0f, -30.0f, 0.0f});
  sun.AddComponent<Light>();
}

void BuildPlanet(Scene& scene) {
  Node& planet = scene.CreateNode("Planet");
  planet.SetPosition({-45.0f, -25.0f, 60.0f});
  planet.SetLocalScale(glm::vec3(40.0f));
  planet.AddComponent<MeshRenderer>(PrimitiveType::Sphere,
                                    Material::MakePlanet({0.25f, 0.45f, 0.85f, 1.0f}, {0.55f, 0.75f, 0.95f, 1.0f}, 6.0f,
                                                         {0.4f, 0.7f, 1.0f}));
}

// The station's core, so that the level has a centre to orbit until its buildings are placed.
void BuildStationCore(Scene& scene) {
  Node& core = scene.CreateNode("StationCore");
  core.SetLocalScale({6.0f, 1.2f, 6.0f});
  core.AddComponent<MeshRenderer>(PrimitiveType::Cylinder, Material::MakeLit({0.62f, 0.66f, 0.74f, 1.0f}));
  Node& ring = scene.CreateNode("StationRing");
  ring.SetLocalScale({14.0f, 5.0f, 14.0f});
  ring.AddComponent<MeshRenderer>(PrimitiveType::Torus,
                                  Material::MakeLit({0.35f, 0.55f, 0.9f, 1.0f}, {0.02f, 0.05f, 0.12f}));
}

}  // namespace

std::vector<SceneStep> MainSceneSteps() { return {BuildCamera, BuildSkyAndLight, BuildPlanet, BuildStationCore}; }

}  // namespace dy
