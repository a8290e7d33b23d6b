#pragma once
// The English words for a desktop suite, so that "Failure" cannot pass for "Completed". The
// suite defines KORVEL_LANGUAGE_SOURCE_DIR, the language files of the source tree.
#include <string_view>

#include "lang/language.h"

namespace korvel::test {

class EnglishWords {
public:
  EnglishWords() { language_.LoadLanguage(0x0409); }
  // Another language file of the folder for one test; Select("g0409_eng.ini") brings English back.
  void Select(std::string_view fileName) { language_.SelectLanguage(fileName); }

private:
  TLanguage language_{KORVEL_LANGUAGE_SOURCE_DIR};
};

// Another language for as long as it lives; English again afterwards, also when a check failed.
class OtherLanguage {
public:
  OtherLanguage(EnglishWords& words, std::string_view fileName) : words_(words) { words_.Select(fileName); }
  ~OtherLanguage() { words_.Select("g0409_eng.ini"); }
  OtherLanguage(const OtherLanguage&) = delete;
  OtherLanguage& operator=(const OtherLanguage&) = delete;

private:
  EnglishWords& words_;
};

}  // namespace korvel::test
