/*
 * Teaches the prefab library to build three component types from template fields. Each reader
 * receives a component and the template's fields and copies the values over;
 * RegisterMenuPrefabComponents ties each reader to the type name that templates use.
 */
#include "ui/MenuPrefabComponents.h"

#include <vector>

#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "ui/AudioManager.h"

namespace dy {
namespace {

// [left, right, top, bottom], the order the dump writes.
RectOffset ReadPadding(const PrefabFields& f, RectOffset fallback) {
  if (!f.Has("padding")) return fallback;
  // Four numbers are asked for, and the return below indexes all four.
  const std::vector<float> v = f.Numbers("padding", 4);
  for (float side : v) {
    // Zero is allowed; a side such as -1 is reported against the "padding" key.
    if (side < 0.0f) f.Fail("padding", "expected no negative side");
  }
  return {v[0], v[1], v[2], v[3]};
}

// The component's current value serves as each fallback, so a key the template leaves out keeps
// the default.
void ReadVerticalLayoutGroup(VerticalLayoutGroup& c, const PrefabFields& f) {
  c.padding = ReadPadding(f, c.padding);
  c.spacing = f.Get("spacing", c.spacing);
  c.childControlWidth = f.Get("childControlWidth", c.childControlWidth);
}

// Only these two spellings map to a mode; an absent key gives the fallback.
FitMode ReadFit(const PrefabFields& f, const char* key, FitMode fallback) {
  return f.Enum(key, {{"unconstrained", FitMode::Unconstrained}, {"preferredSize", FitMode::PreferredSize}}, fallback);
}

void ReadContentSizeFitter(ContentSizeFitter& c, const PrefabFields& f) {
  c.horizontalFit = ReadFit(f, "horizontalFit", c.horizontalFit);
  c.verticalFit = ReadFit(f, "verticalFit", c.verticalFit);
}

// Sources are passed by reference for LinkComponent to fill, while clips are assigned from what
// GetClip returns, with no fallback.
void ReadAudioManager(AudioManager& c, const PrefabFields& f) {
  f.LinkComponent("background", c.background);
  f.LinkComponent("check", c.check);
  f.LinkComponent("check2", c.check2);
  f.LinkComponent("lotReward", c.lotReward);
  f.LinkComponent("signIn", c.signIn);
  f.LinkComponent("money", c.money);
  f.LinkComponent("drift", c.drift);
  c.moneyClip = f.GetClip("moneyClip");
  c.buildMoveClip = f.GetClip("buildMoveClip");
  c.buildDoneClip = f.GetClip("buildDoneClip");
  c.buildFixClip = f.GetClip("buildFixClip");
  c.inhaleClip = f.GetClip("inhaleClip");
}

}  // namespace

void RegisterMenuPrefabComponents(PrefabLibrary& library) {
  library.RegisterComponent<VerticalLayoutGroup>("VerticalLayoutGroup", ReadVerticalLayoutGroup);
  library.RegisterComponent<ContentSizeFitter>("ContentSizeFitter", ReadContentSizeFitter);
  library.RegisterComponent<AudioManager>("AudioManager", ReadAudioManager);
}

}  // namespace dy
