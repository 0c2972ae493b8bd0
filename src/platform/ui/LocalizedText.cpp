/*
 * Keeps the text on a node in step with a term and the current language. Enabling writes the text
 * and subscribes to the app's localization; each notice and each SetTerm runs Refresh again, until
 * disabling unsubscribes.
 */
#include "platform/ui/LocalizedText.h"

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/ui/Text.h"

namespace dy {

// The subscription is not copied: sharing its number would let the copy's OnDisable cancel the
// original's.
LocalizedText::LocalizedText(const LocalizedText& other)
    : Behaviour<LocalizedText>(other), term_(other.term_), argument_(other.argument_) {}

Localization* LocalizedText::Source() const {
  App* app = GetApp();
  return app ? app->i18n.get() : nullptr;
}

void LocalizedText::OnEnable() {
  Refresh();
  if (Localization* l = Source()) {
    subscribedTo_ = l;
    subscription_ = l->Subscribe([this] { Refresh(); });
  }
}

void LocalizedText::OnDisable() {
  // Uses the remembered source, so the number goes back to the object that issued it.
  if (subscribedTo_ != nullptr) subscribedTo_->Unsubscribe(subscription_);
  subscribedTo_ = nullptr;
}

void LocalizedText::SetTerm(std::string term) {
  term_ = std::move(term);
  // Dropping the old argument makes Refresh use plain lookup instead of Format.
  argument_.reset();
  Refresh();
}

void LocalizedText::SetTerm(std::string term, std::string argument) {
  term_ = std::move(term);
  argument_ = std::move(argument);
  Refresh();
}

void LocalizedText::Refresh() {
  Text* text = GetNode().GetComponent<Text>();
  if (text == nullptr || term_.empty()) return;
  const Localization* l = Source();
  if (l == nullptr) {
    text->SetText(term_);
    return;
  }
  text->SetText(argument_ ? l->Format(term_, *argument_) : l->Get(term_));
}

void LocalizedText::Dump(nlohmann::json& out) const {
  out["term"] = term_;
  if (argument_) out["argument"] = *argument_;
}

}  // namespace dy
