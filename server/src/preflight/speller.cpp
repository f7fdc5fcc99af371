/*
 * Finds the Hunspell dictionary files of a language and answers whether at least one of them knows
 * a word; Spellers builds a Speller on the first request for a language and keeps it for later
 * ones.
 */
#include "preflight/speller.h"

#include <hunspell.hxx>

namespace vellumdesk::preflight {
namespace {

std::vector<const char*> dictionary_names(const std::string& language) {
  if (language == "en") return {"en_US", "en_GB"};
  if (language == "nl") return {"nl"};
  return {};
}

}  // namespace

Speller::Speller(const std::vector<Dictionary>& dictionaries) {
  for (const auto& dictionary : dictionaries) {
    dictionaries_.push_back(
        std::make_unique<Hunspell>(dictionary.aff.c_str(), dictionary.dic.c_str()));
  }
}

// Defined here because unique_ptr needs the complete Hunspell type to delete it, and the header
// only declares that class.
Speller::~Speller() = default;

bool Speller::knows(std::string_view word) {
  const std::string text(word);
  for (const auto& dictionary : dictionaries_) {
    if (dictionary->spell(text)) return true;
  }
  return false;
}

Spellers::Spellers(std::filesystem::path directory) : directory_(std::move(directory)) {}

Speller* Spellers::of(const std::string& language) {
  if (const auto found = loaded_.find(language); found != loaded_.end()) return found->second.get();
  std::vector<Speller::Dictionary> present;
  for (const char* name : dictionary_names(language)) {
    Speller::Dictionary dictionary{directory_ / (std::string(name) + ".aff"),
                                   directory_ / (std::string(name) + ".dic")};
    // With an error_code, a check that fails counts as a missing file instead of throwing.
    std::error_code error;
    if (std::filesystem::exists(dictionary.aff, error) &&
        std::filesystem::exists(dictionary.dic, error)) {
      present.push_back(std::move(dictionary));
    }
  }
  auto speller = present.empty() ? nullptr : std::make_unique<Speller>(present);
  // A missing language is stored as null, so the disk is checked once per language. The map keeps
  // ownership of what the pointer refers to.
  return (loaded_[language] = std::move(speller)).get();
}

}  // namespace vellumdesk::preflight
