// Linked into every test and benchmark program: they read the source tree's assets, whose path the
// build knows, where the game looks its own up at run time.
#include "platform/assets/AssetLocator.h"

namespace {

[[maybe_unused]] const bool kSourceAssets = [] {
  dy::AssetLocator::SetRoot(DY_ASSETS_DIR);
  return true;
}();

}  // namespace
