#pragma once

#include <memory>

namespace dy {

class Material;
class PrefabFields;

// A material from its template fields: shader, blend, colours and the planet and sky looks.
// "base" starts from a copy of another material (usually a name from materials.json).
std::shared_ptr<Material> ReadMaterial(const PrefabFields& fields);

}  // namespace dy
