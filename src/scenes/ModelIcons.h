#pragma once

#include <memory>
#include <string>

#include "station/BuildName.h"
#include "station/SpaceshipType.h"

namespace dy {

class Graphics;
class Node;
class PrefabLibrary;
class SpriteRegistry;

// Side of the square icon pictures, in pixels.
inline constexpr int kModelIconSize = 160;

// "Icon_RoundBox", "Icon_Ufo": the sprite names the icon data and the menus refer to.
std::string BuildIconName(BuildName name);
std::string SpaceshipIconName(SpaceshipType type);

// A copy of a building kind's template showing only its top level, or of a ship's template
// without its status display and effects: what an icon pictures. Null without such a template.
std::unique_ptr<Node> MakeIconModel(const PrefabLibrary& library, BuildName name);
std::unique_ptr<Node> MakeIconModel(const PrefabLibrary& library, SpaceshipType type);

// Registers an icon sprite for every building kind and every ship type. With graphics (its
// context current) each is its template drawn into a texture; without graphics (headless runs),
// or for a kind whose template is missing, a drawn badge stands in, so every name exists.
// Returns how many icons were drawn from models.
int RegisterModelIcons(const PrefabLibrary& library, Graphics* graphics, SpriteRegistry& sprites,
                       int size = kModelIconSize);

}  // namespace dy
