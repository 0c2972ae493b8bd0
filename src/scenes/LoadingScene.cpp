/*
 * Builds the loading screen's whole node tree in one call: the language manager first, then
 * canvas, backdrop, title, picture, progress bar and label. Small helpers attach a rect or a
 * picture to a node, and AddPiece stacks them into a glow and a body. Nothing moves here: the last
 * step hands the fill image and the handles of the four outer pieces to LoadingManager.
 */
#include "scenes/LoadingScene.h"

#include "core/LoadingManager.h"
#include "platform/app/App.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/MainSceneAudio.h"
#include "scenes/ModelIcons.h"

namespace dy {
namespace {

RectTransform& AddRect(Node& node, glm::vec2 size, glm::vec2 anchoredPosition = glm::vec2(0.0f)) {
  auto& rect = node.AddComponent<RectTransform>();
  rect.SetSize(size);
  rect.SetAnchoredPosition(anchoredPosition);
  return rect;
}

// Without a UI system the image keeps its colour but gets no sprite. Raycasts are off, so these
// pictures never catch a tap.
Image& AddImage(Node& node, UiSystem* ui, const char* sprite, glm::vec4 color) {
  auto& image = node.AddComponent<Image>();
  if (ui != nullptr) image.SetSprite(ui->GetSprite(sprite));
  image.color = color;
  image.raycastTarget = false;
  return image;
}

// A piece of the station picture: the picture of one of the game's buildings (its model's icon)
// on a soft glow of its colour, starting off to one side.
Node& AddPiece(Node& parent, UiSystem* ui, const char* name, BuildName model, float size, glm::vec2 start,
               glm::vec3 glowColor) {
  Node& piece = parent.CreateChild(name);
  AddRect(piece, {size, size}, start);
  Node& glow = piece.CreateChild("Glow");
  // Half as wide again as the body: a 300-unit piece gets a 450-unit glow, which shows around its
  // edge.
  AddRect(glow, glm::vec2(size * 1.5f));
  AddImage(glow, ui, "Glow", glm::vec4(glowColor, 0.35f));
  Node& body = piece.CreateChild("Body");
  AddRect(body, {size, size});
  // The pointer from c_str() has to last for this call alone, as AddImage passes it to GetSprite
  // and does not keep it.
  AddImage(body, ui, BuildIconName(model).c_str(), glm::vec4(1.0f));
  return piece;
}

}  // namespace

void BuildLoadingScene(Scene& scene) {
  App* app = scene.GetApp();
  // A scene without an app gives a null ui, which AddImage accepts, so the tree is still built in
  // full.
  UiSystem* ui = app ? app->ui.get() : nullptr;
  BuildLanguage(scene);

  Node& canvasNode = scene.CreateNode("Canvas");
  canvasNode.AddComponent<RectTransform>();
  canvasNode.AddComponent<Canvas>();
  auto& scaler = canvasNode.AddComponent<CanvasScaler>();
  scaler.matchWidthOrHeight = 1.0f;

  // A sibling of the screen node rather than its child, so the zoom set on the screen does not
  // scale it.
  Node& backdrop = canvasNode.CreateChild("Backdrop");
  backdrop.AddComponent<RectTransform>().Stretch();
  AddImage(backdrop, ui, "White", {0.035f, 0.05f, 0.13f, 1.0f});

  // The loading screen itself: it settles from a slight zoom to its own size as the switch begins.
  Node& screen = canvasNode.CreateChild("LoadingScreen");
  screen.AddComponent<RectTransform>().Stretch();
  screen.SetLocalScale(glm::vec3(1.06f));

  Node& title = screen.CreateChild("Title");
  auto& titleRect = AddRect(title, {900.0f, 160.0f}, {0.0f, 520.0f});
  (void)titleRect;
  auto& titleText = title.AddComponent<Text>();
  titleText.SetText("DRIFTYARD");
  titleText.fontSize = 120.0f;
  titleText.color = {0.93f, 0.96f, 1.0f, 1.0f};
  titleText.shadowColor = {0.2f, 0.45f, 1.0f, 0.6f};
  titleText.raycastTarget = false;

  Node& picture = screen.CreateChild("Picture");
  AddRect(picture, {900.0f, 600.0f}, {0.0f, 60.0f});
  // The station's core, which the four pieces fly in to join.
  AddPiece(picture, ui, "Hub", BuildName::SpaceStationCore, 300.0f, {0.0f, 0.0f}, {0.78f, 0.84f, 0.95f});
  // The outer pieces start in four different corners: this one lower left, then upper right, upper
  // left and lower right. An x of 700 lies well past the picture's half-width of 450. The hub's
  // node is not kept, because the manager gets no handle to it.
  Node& ring = AddPiece(picture, ui, "Ring", BuildName::Ring, 280.0f, {-700.0f, -300.0f}, {0.45f, 0.75f, 1.0f});
  Node& satellite =
      AddPiece(picture, ui, "Satellite", BuildName::Satellite, 260.0f, {700.0f, 400.0f}, {1.0f, 0.78f, 0.35f});
  Node& connector = AddPiece(picture, ui, "RedHeadConnector", BuildName::RedHeadConnector, 250.0f, {-700.0f, 420.0f},
                             {1.0f, 0.36f, 0.32f});
  Node& solar = AddPiece(picture, ui, "SolarSatellite", BuildName::SolarSatellite, 270.0f, {700.0f, -420.0f},
                         {0.35f, 0.95f, 0.6f});

  Node& bar = screen.CreateChild("Progress");
  AddRect(bar, {760.0f, 44.0f}, {0.0f, -560.0f});
  AddImage(bar, ui, "ProgressBg", {1.0f, 1.0f, 1.0f, 1.0f});
  Node& fill = bar.CreateChild("Fill");
  // Insets of 6 on each side leave 748 by 32 inside the 760 by 44 bar.
  fill.AddComponent<RectTransform>().Stretch({6.0f, 6.0f, 6.0f, 6.0f});
  auto& fillImage = AddImage(fill, ui, "ProgressFill", {1.0f, 1.0f, 1.0f, 1.0f});
  // The fill amount sets how much of the image shows, so progress needs no resizing of the rect; 0
  // starts the bar empty.
  fillImage.type = ImageType::Filled;
  fillImage.fillMethod = FillMethod::Horizontal;
  fillImage.SetFillAmount(0.0f);

  Node& label = screen.CreateChild("Label");
  AddRect(label, {760.0f, 80.0f}, {0.0f, -640.0f});
  auto& labelText = label.AddComponent<Text>();
  labelText.fontSize = 44.0f;
  labelText.color = {0.75f, 0.82f, 0.95f, 1.0f};
  labelText.raycastTarget = false;
  // The words come from a term, unlike the title, which is the same text in every language.
  label.AddComponent<LocalizedText>().SetTerm("loading");

  auto& manager = screen.AddComponent<LoadingManager>();
  manager.progress = &fillImage;
  manager.ring = ring.GetHandle();
  manager.satellite = satellite.GetHandle();
  manager.redHeadConnector = connector.GetHandle();
  manager.solarSatellite = solar.GetHandle();
}

}  // namespace dy
