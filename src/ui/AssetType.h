#pragma once

namespace dy {

// What a reward pays: it picks the floating text, the flying icon, their pool names and the
// wallet field that receives it.
enum class AssetType { Money = 0, Diamond = 1 };

}  // namespace dy
