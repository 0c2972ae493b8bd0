#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/Singleton.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Node.h"
#include "station/IconData.h"

namespace dy {

// Which drag axes turn the camera rig.
enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

// Told of the two tutorial moments; the tutorial manager is the one that listens.
class INoviceGuidanceObserver {
 public:
  virtual ~INoviceGuidanceObserver() = default;
  virtual void NoviceGuidanceEnd() = 0;
  virtual void NoviceGuidanceDrift() = 0;
};

// The main scene's camera control: one finger orbits the rig around the station, two fingers zoom
// by the lens's field of view. It also relays the tutorial's two events to their observers and
// holds the icon data the station and the fleet read. Created first in "Main": it resets the
// clock and the object pool that an earlier scene left behind.
class GameManager : public Behaviour<GameManager, Singleton<GameManager>> {
 public:
  // Pitch limits of the orbit, and the field of view a pinch may reach, in degrees.
  static constexpr float kMinPitch = 0.0f;
  static constexpr float kMaxPitch = 60.0f;
  static constexpr float kMinFieldOfView = 40.0f;
  static constexpr float kMaxFieldOfView = 90.0f;
  // Pixels of change in finger distance per degree of field of view.
  static constexpr float kPinchPixelsPerDegree = 20.0f;
  // The rig's rotation when the scene starts (the rig is authored turned the same way).
  static constexpr glm::vec2 kStartOffs{45.0f, -40.0f};
  // The tutorial's viewpoint and how long the turn to it takes.
  static constexpr glm::vec2 kNoviceOffs{45.0f, 80.0f};
  static constexpr float kNoviceTurnSeconds = 1.5f;
  // The part of the screen the menus leave to the station, as fractions of the screen from the
  // bottom-left: above the bottom bar, below the wallet and level rows, in from the edges.
  static constexpr glm::vec2 kFreeScreenMin{0.03f, 0.15f};
  static constexpr glm::vec2 kFreeScreenMax{0.97f, 0.85f};
  // The camera stands no nearer the rig's pivot than this, and glides to a new framing this fast.
  static constexpr float kMinCameraDistance = 20.0f;
  static constexpr float kFramingSeconds = 0.4f;
  // The developer keys' time scales.
  static constexpr float kFastTimeScale = 3.0f;
  static constexpr float kNormalTimeScale = 1.0f;

  // Authored (set where "Main" is built, before the manager is switched on).
  NodeHandle mainCameraParent;
  Ref<Camera> mainCamera;
  RotationAxes rotationAxes = RotationAxes::MouseXAndY;
  float rotateSpeed = 0.1f;
  // The rig's rotation: x = pitch about world X, y = yaw about world Y, degrees.
  glm::vec2 offs = kStartOffs;
  bool isRotate = true;
  // In registration order; the observers live as long as the scene, as this manager does.
  std::vector<INoviceGuidanceObserver*> noviceGuidanceObserver;
  Touch oldTouch1{};
  Touch oldTouch2{};
  dy::IconData iconData;

  GameManager() = default;
  GameManager(const GameManager&) = default;
  ~GameManager() override;

  std::string TypeName() const override { return "GameManager"; }
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnCloned(const CloneMap& map) override;
  void Dump(nlohmann::json& out) const override;

  Node* MainCameraParent() const { return mainCameraParent.Get(); }
  const dy::IconData& IconData() const { return iconData; }
  bool IsRotate() const { return isRotate; }
  void SetIsRotate(bool value) { isRotate = value; }

  void SetMainCameraNoviceRotate();
  // The opening view frames `box` (the station with the lanes its drift objects come in on): the
  // camera stands back along the rig as far as the box needs to show whole in the free part of the
  // screen, seen at the starting angles and field of view whatever the player has turned or zoomed
  // since. The first framing places the camera at once; later ones glide. `pivot` is where the rig
  // goes.
  void FrameStation(const Bounds& box, glm::vec3 pivot);
  // The least distance back from `pivot` along a rig turned by `rigRotation` at which every corner
  // of `box` shows in the free part of a screen of `aspect`, through a vertical field of view of
  // `fieldOfView` degrees.
  static float FramingDistance(const Bounds& box, glm::vec3 pivot, glm::quat rigRotation, float fieldOfView,
                               float aspect);
  // No duplicate check: an observer added twice is told twice.
  void AddNoviceGuidanceObserver(INoviceGuidanceObserver* target);
  void NotifyNoviceDriftObservers();
  void NotifyNoviceEndObservers();

 private:
  // False when the frame stops here (the finger is on the UI).
  bool OneFingerOrbit(const Touch& touch);
  // False on the frame the second finger touches down.
  bool TwoFingerZoom(const Touch& finger0, const Touch& finger1);
  void DeveloperKeys(const Input& input);
  bool IsPointerOverUi() const;
  void ApplyOffs();

  // The field of view the opening view is framed with: the lens's own, as the scene starts.
  float framingFieldOfView_ = 0.0f;
};

}  // namespace dy
