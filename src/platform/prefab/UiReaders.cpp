/*
 * Turns the fields of a template into settings on UI components. RegisterUiReaders gives the
 * library a component type, its name in templates and a reader that takes the component with its
 * fields. Readers pass the component's present value as the fallback for an optional field, so
 * leaving the field out changes nothing, and they report a value out of range under that field's
 * key. Image and Text share ReadGraphic, Button and Toggle share ReadSelectable, and a reference
 * to another node is set in a Link callback that receives that node.
 */
#include <nlohmann/json.hpp>

#include "platform/prefab/EngineReaders.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace dy {

namespace {

// A rectangle is laid out in one of two ways: "stretch" alone, or anchors with a size and a
// position. The pivot may go with either, so both branches read it.
void ReadRectTransform(RectTransform& c, const PrefabFields& f) {
  if (f.Has("stretch")) {
    // Stretch stands in for the anchors and the size, so a template that gives both is
    // contradictory and is reported under "stretch".
    if (f.Has("anchorMin") || f.Has("anchorMax") || f.Has("sizeDelta")) {
      f.Fail("stretch", "give \"stretch\" or anchors and size, not both");
    }
    c.SetPivot(f.Get("pivot", c.GetPivot()));
    c.Stretch(f.Require<glm::vec4>("stretch"));
    return;
  }
  // Each anchor falls back on its own, so a template may move only anchorMax and keep the present
  // anchorMin.
  c.SetAnchors(f.Get("anchorMin", c.GetAnchorMin()), f.Get("anchorMax", c.GetAnchorMax()));
  c.SetPivot(f.Get("pivot", c.GetPivot()));
  c.SetSizeDelta(f.Get("sizeDelta", c.GetSizeDelta()));
  // Last: the position is measured from the anchors and pivot set above.
  if (f.Has("anchoredPosition")) c.SetAnchoredPosition(f.Require<glm::vec2>("anchoredPosition"));
}

// Takes the base class, so that Image and Text read the shared fields under the same keys.
void ReadGraphic(Graphic& c, const PrefabFields& f) {
  c.color = f.Color("color", c.color);
  c.raycastTarget = f.Get("raycastTarget", c.raycastTarget);
}

void ReadImage(Image& c, const PrefabFields& f) {
  ReadGraphic(c, f);
  // A null sprite leaves the present one in place instead of clearing it.
  if (auto sprite = f.GetSprite("sprite")) c.SetSprite(std::move(sprite));
  c.type =
      f.Enum("imageType", {{"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"filled", ImageType::Filled}},
             c.type);
  c.fillMethod = f.Enum("fillMethod",
                        {{"horizontal", FillMethod::Horizontal},
                         {"vertical", FillMethod::Vertical},
                         {"radial360", FillMethod::Radial360}},
                        c.fillMethod);
  c.fillOrigin = f.Get("fillOrigin", c.fillOrigin);
  // The check comes after the fallback, so it covers the value in effect whether it was given or
  // kept. Both 0 and 3 are accepted.
  if (c.fillOrigin < 0 || c.fillOrigin > 3) f.Fail("fillOrigin", "expected 0 to 3");
  c.fillClockwise = f.Get("fillClockwise", c.fillClockwise);
  // The fill amount is held in a local so that its range is checked before the setter receives it.
  // Both ends count: 0 and 1 pass, 1.01 is reported.
  const float amount = f.Get("fillAmount", c.GetFillAmount());
  if (amount < 0.0f || amount > 1.0f) f.Fail("fillAmount", "expected an amount from 0 to 1");
  c.SetFillAmount(amount);
  c.preserveAspect = f.Get("preserveAspect", c.preserveAspect);
  c.pixelsPerUnitMultiplier = f.Get("pixelsPerUnitMultiplier", c.pixelsPerUnitMultiplier);
  // Zero is refused along with negative values, unlike the fill amount above, where zero is valid.
  if (c.pixelsPerUnitMultiplier <= 0.0f) f.Fail("pixelsPerUnitMultiplier", "expected a value above 0");
}

void ReadText(Text& c, const PrefabFields& f) {
  ReadGraphic(c, f);
  c.SetText(f.Get<std::string>("text", c.GetText()));
  c.fontSize = f.Get("fontSize", c.fontSize);
  if (c.fontSize <= 0.0f) f.Fail("fontSize", "expected a size above 0");
  c.alignment = f.Enum("alignment",
                       {{"upperLeft", TextAnchor::UpperLeft},
                        {"upperCenter", TextAnchor::UpperCenter},
                        {"upperRight", TextAnchor::UpperRight},
                        {"middleLeft", TextAnchor::MiddleLeft},
                        {"middleCenter", TextAnchor::MiddleCenter},
                        {"middleRight", TextAnchor::MiddleRight},
                        {"lowerLeft", TextAnchor::LowerLeft},
                        {"lowerCenter", TextAnchor::LowerCenter},
                        {"lowerRight", TextAnchor::LowerRight}},
                       c.alignment);
  c.wrap = f.Get("wrap", c.wrap);
  c.lineSpacing = f.Get("lineSpacing", c.lineSpacing);
  c.outlineColor = f.Color("outlineColor", c.outlineColor);
  c.outlineWidth = f.Get("outlineWidth", c.outlineWidth);
  c.shadowColor = f.Color("shadowColor", c.shadowColor);
  c.shadowOffset = f.Get("shadowOffset", c.shadowOffset);
}

// The term is required and the argument optional. An argument may be written as a whole number or
// as a string: 5 and "5" both reach SetTerm as the text "5".
void ReadLocalizedText(LocalizedText& c, const PrefabFields& f) {
  const std::string term = f.Require<std::string>("term");
  if (!f.Has("argument")) return c.SetTerm(term);
  const nlohmann::json& argument = f.Raw("argument");
  // The JSON type decides here, not the value: 5 is an integer, while 5.0 is parsed as a float and
  // goes on to the string case below.
  if (argument.is_number_integer()) return c.SetTerm(term, std::to_string(argument.get<long long>()));
  c.SetTerm(term, f.Require<std::string>("argument"));
}

// A link to the graphic on another node of the template.
void LinkGraphic(const PrefabFields& f, std::string_view key, Ref<Graphic>& slot) {
  // The callback holds a reference to the slot inside the component, so the component must stay at
  // the same address until the callback has run.
  f.Link(key, [&slot](Node& target) {
    auto* graphic = target.GetComponent<Graphic>();
    // The lookup is by the base class, so either kind of graphic will do. A target without one
    // raises an error naming the node, and the slot keeps its earlier value.
    if (graphic == nullptr) throw PrefabError("", "node \"" + target.GetName() + "\" has no Image or Text");
    slot = graphic;
  });
}

// Works as LinkGraphic does, with the same demand on the slot's lifetime, but looks for the
// target's RectTransform.
void LinkRect(const PrefabFields& f, std::string_view key, Ref<RectTransform>& slot) {
  f.Link(key, [&slot](Node& target) {
    auto* rect = target.GetComponent<RectTransform>();
    if (rect == nullptr) throw PrefabError("", "node \"" + target.GetName() + "\" has no RectTransform");
    slot = rect;
  });
}

// Reads what Button and Toggle have in common; Toggle adds its own fields after this call.
void ReadSelectable(Selectable& c, const PrefabFields& f) {
  c.interactable = f.Get("interactable", c.interactable);
  c.normalColor = f.Color("normalColor", c.normalColor);
  c.pressedColor = f.Color("pressedColor", c.pressedColor);
  c.disabledColor = f.Color("disabledColor", c.disabledColor);
  LinkGraphic(f, "targetGraphic", c.targetGraphic);
}

void ReadScrollRect(ScrollRect& c, const PrefabFields& f) {
  LinkRect(f, "content", c.content);
  LinkRect(f, "viewport", c.viewport);
  c.vertical = f.Get("vertical", c.vertical);
  c.horizontal = f.Get("horizontal", c.horizontal);
  c.movementType = f.Enum("movementType",
                          {{"unrestricted", MovementType::Unrestricted},
                           {"elastic", MovementType::Elastic},
                           {"clamped", MovementType::Clamped}},
                          c.movementType);
  c.elasticity = f.Get("elasticity", c.elasticity);
  c.inertia = f.Get("inertia", c.inertia);
  c.decelerationRate = f.Get("decelerationRate", c.decelerationRate);
  // Both ends are accepted, so 0 and 1 are valid rates.
  if (c.decelerationRate < 0.0f || c.decelerationRate > 1.0f) f.Fail("decelerationRate", "expected a rate from 0 to 1");
}

}  // namespace

// The names given here are the ones templates must use for the component types, so renaming one
// affects every template that uses it.
void RegisterUiReaders(PrefabLibrary& library) {
  library.RegisterComponent<RectTransform>("RectTransform", ReadRectTransform);
  library.RegisterComponent<Canvas>("Canvas", [](Canvas& c, const PrefabFields& f) {
    c.renderMode = f.Enum("renderMode",
                          {{"screen", CanvasRenderMode::ScreenSpaceOverlay}, {"world", CanvasRenderMode::WorldSpace}},
                          c.renderMode);
    c.sortingOrder = f.Get("sortingOrder", c.sortingOrder);
    c.overrideSorting = f.Get("overrideSorting", c.overrideSorting);
  });
  library.RegisterComponent<CanvasScaler>("CanvasScaler", [](CanvasScaler& c, const PrefabFields& f) {
    c.referenceResolution = f.Get("referenceResolution", c.referenceResolution);
    // Either side at zero or below is enough to report the pair, so 1920 by 0 is refused.
    if (c.referenceResolution.x <= 0.0f || c.referenceResolution.y <= 0.0f)
      f.Fail("referenceResolution", "expected sizes above 0");
    c.matchWidthOrHeight = f.Get("matchWidthOrHeight", c.matchWidthOrHeight);
    if (c.matchWidthOrHeight < 0.0f || c.matchWidthOrHeight > 1.0f)
      f.Fail("matchWidthOrHeight", "expected a value from 0 to 1");
  });
  library.RegisterComponent<CanvasGroup>("CanvasGroup", [](CanvasGroup& c, const PrefabFields& f) {
    c.alpha = f.Get("alpha", c.alpha);
    if (c.alpha < 0.0f || c.alpha > 1.0f) f.Fail("alpha", "expected an alpha from 0 to 1");
    c.interactable = f.Get("interactable", c.interactable);
    c.blocksRaycasts = f.Get("blocksRaycasts", c.blocksRaycasts);
    c.ignoreParentGroups = f.Get("ignoreParentGroups", c.ignoreParentGroups);
  });
  library.RegisterComponent<Image>("Image", ReadImage);
  library.RegisterComponent<Text>("Text", ReadText);
  library.RegisterComponent<LocalizedText>("LocalizedText", ReadLocalizedText);
  // The wrapper lets the reader for the base class be registered under the concrete type; a button
  // has no further fields to read.
  library.RegisterComponent<Button>("Button", [](Button& c, const PrefabFields& f) { ReadSelectable(c, f); });
  library.RegisterComponent<Toggle>("Toggle", [](Toggle& c, const PrefabFields& f) {
    ReadSelectable(c, f);
    c.SetIsOnWithoutNotify(f.Get("isOn", c.GetIsOn()));
    // These two links are separate from targetGraphic, which ReadSelectable has already handled,
    // so a toggle can refer to three different graphics.
    LinkGraphic(f, "graphic", c.graphic);
    LinkGraphic(f, "offGraphic", c.offGraphic);
  });
  // There is nothing to read, but the type still has to be registered for the library to know its
  // name.
  library.RegisterComponent<RectMask>("RectMask", [](RectMask&, const PrefabFields&) {});
  library.RegisterComponent<ScrollRect>("ScrollRect", ReadScrollRect);
}

}  // namespace dy
