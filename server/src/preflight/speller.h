#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

namespace vellumdesk::preflight {

// The Hunspell dictionaries of one language (English takes its American and British
// spellings alike). Not safe to share between threads.
class Speller {
 public:
  struct Dictionary {
    std::filesystem::path aff;
    std::filesystem::path dic;
  };
  explicit Speller(const std::vector<Dictionary>& dictionaries);
  ~Speller();
  Speller(const Speller&) = delete;
  Speller& operator=(const Speller&) = delete;

  // True when any of the dictionaries knows the word.
  bool knows(std::string_view word);

 private:
  std::vector<std::unique_ptr<Hunspell>> dictionaries_;
};

// The dictionaries of the languages a document may be in ("en", "nl"), loaded when first
// asked for. A language without any dictionary on the system has no speller.
class Spellers {
 public:
  explicit Spellers(std::filesystem::path directory = "/usr/share/hunspell");
  Speller* of(const std::string& language);

 private:
  std::filesystem::path directory_;
  std::map<std::string, std::unique_ptr<Speller>> loaded_;
};

}  // namespace vellumdesk::preflight
