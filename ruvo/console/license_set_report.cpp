#include "license_set_report.h"

#include <memory>

#include <unicode/locid.h>

#include "lazy_lines.h"
#include "result_codes.h"

namespace {

// The width the dialog has on a terminal it did not measure. Whether a
// text can be broken at all does not depend on it.
const int checkedWidth = 80;

// The dialog's own test before its first screen: its breaking starts and
// gives a first line. The rest is broken as the person pages on.
bool dialogCanBreak(const icu::Locale& locale, const icu::UnicodeString& text) {
  std::unique_ptr<LazyLines> lines =
      LazyLines::start(locale, text, checkedWidth);
  return lines && !lines->failed();
}

// "1 fault", "3 differences from English".
std::string counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

void findBreakingFaults(CheckedLicenseSet& set) {
  for (CheckedLanguage& language : set.languages) {
    if (!language.agreement.read || !language.information.read)
      continue;
    const icu::Locale locale(language.code.c_str());
    if (dialogCanBreak(locale, dialogTextOf(language)))
      continue;
    language.agreement.findings.push_back(
        {FindingSeverity::fault, "",
         "the text of the dialog (" + language.agreement.name + " with " +
             language.information.name +
             ") cannot be broken into display lines for the locale " +
             language.code + ": the dialog would end with 23"});
  }
}

int writeLicenseSetReport(const CheckedLicenseSet& set,
                          const std::string& licensePath, std::ostream& out) {
  size_t faults = 0;
  size_t differences = 0;
  // Every file of a language counts, there or not; the optional ones
  // only when they are there.
  const size_t files =
      2 * set.languages.size() + set.terms.present + set.notices.present;
  auto write = [&](const CheckedFile& file) {
    for (const LicenseFinding& finding : file.findings) {
      out << file.name << ": ";
      if (!finding.where.empty())
        out << finding.where << ": ";
      out << finding.what << '\n';
      if (finding.severity == FindingSeverity::fault)
        ++faults;
      else
        ++differences;
    }
  };
  for (const CheckedLanguage& language : set.languages) {
    write(language.agreement);
    write(language.information);
  }
  write(set.terms);
  write(set.notices);
  out << "Checked " << licensePath << " ("
      << counted(set.languages.size(), "language", "languages") << ", "
      << counted(files, "file", "files") << "): "
      << (faults == 0 ? std::string("no faults")
                      : counted(faults, "fault", "faults"))
      << ", "
      << (differences == 0 ? std::string("no differences")
                           : counted(differences, "difference", "differences"))
      << " from English" << std::endl;
  if (faults > 0)
    return checkFoundFaults;
  return differences > 0 ? checkFoundDifferences : checkPassed;
}

int reportLicenseSet(const std::string& licensePath, int languageSet,
                     std::ostream& out) {
  CheckedLicenseSet set = checkLicenseSet(licensePath, languageSet);
  findBreakingFaults(set);
  return writeLicenseSetReport(set, licensePath, out);
}
