#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/scene/Component.h"

namespace dy {

class Localization;

// Shows a display text by term on the Text of its node, with an optional format argument ("{0}"),
// and writes it again whenever the language switches. The texts come from the app's
// Localization; without one the term itself is shown.
class LocalizedText : public Behaviour<LocalizedText> {
 public:
  LocalizedText() = default;
  LocalizedText(const LocalizedText& other);
  std::string TypeName() const override { return "LocalizedText"; }
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;
  void OnEnable() override;
  void OnDisable() override;

  void SetTerm(std::string term);
  void SetTerm(std::string term, std::string argument);
  const std::string& GetTerm() const { return term_; }
  // Writes the text of the current language into the label now.
  void Refresh();

 private:
  Localization* Source() const;
  std::string term_;
  std::optional<std::string> argument_;
  Localization* subscribedTo_ = nullptr;
  std::uint64_t subscription_ = 0;
};

}  // namespace dy
