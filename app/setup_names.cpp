#include "app/setup_names.h"

#include "app/startup.h"
#include "data/setup_file.h"
#include "platform/base/files.h"

namespace {

bool OnlyDotsOrBlanks(const std::string& text) {
  return text.find_first_not_of(". ") == std::string::npos;
}

}  // namespace

SetupNameCheck MakeSetupFileName(const std::string& typed, std::string& fileName) {
  fileName.clear();
  const std::string cleaned = SanitiseSetupName(typed);
  if (cleaned.empty()) return SetupNameCheck::Empty;
  // the cleaner removes the folder separators, so the whole text is one name
  const std::string base = FileNamePart(cleaned, NameWithoutExtension);
  // a name of dots only is no name, and a leading dot would hide the file
  if (OnlyDotsOrBlanks(base) || base[0] == '.') return SetupNameCheck::Rejected;
  const std::string name = base + ".dat";
  if (name.size() > MaxSetupFileNameBytes || !IsPlainSetupFileName(name)) return SetupNameCheck::Rejected;
  fileName = name;
  return SetupNameCheck::Plain;
}
