#include "license_set_check.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "file_descriptor.h"
#include "file_system.h"
#include "language_set.h"
#include "license_documents.h"
#include "translation_check.h"

namespace {

// A licence file of this size is no text anyone translates, and its
// reading would only take the memory of the machine.
const off_t largestFile = off_t(1) << 30;

const char* const englishCode = "en";

CheckedFile checkFile(const std::string& licensePath, const std::string& name,
                      LicenseFileRole role, bool optional,
                      const std::string& informationName) {
  std::string bytes;
  FileResult read = readFileBytes(licenseFilePath(licensePath, name), bytes);
  if (read)
    return checkFileBytes(name, role, bytes, informationName);
  CheckedFile file;
  file.name = name;
  file.role = role;
  file.present = !read.isAbsence();
  if (file.present || !optional)
    file.findings.push_back({FindingSeverity::fault, "", read.describe()});
  return file;
}

// The paragraphs of the file, or none when its text is no text its author
// wrote (it was not read, or its byte order is wrong).
std::vector<NumberedParagraph> comparedParagraphs(const CheckedFile& file) {
  if (!readsAsWritten(file))
    return {};
  return numberedParagraphsOf(file.decoded.units);
}

// A text without a paragraph is a fault already: a comparison would only
// list every paragraph of the other text.
void compareFile(const std::vector<NumberedParagraph>& english,
                 const std::string& englishName, CheckedFile& translation) {
  const std::vector<NumberedParagraph> paragraphs =
      comparedParagraphs(translation);
  if (english.empty() || paragraphs.empty())
    return;
  for (LicenseFinding& difference :
       compareWithEnglish(english, englishName, paragraphs))
    translation.findings.push_back(std::move(difference));
}

}  // namespace

CheckedFile checkFileBytes(const std::string& name, LicenseFileRole role,
                           const std::string& bytes,
                           const std::string& informationName) {
  CheckedFile file;
  file.name = name;
  file.role = role;
  file.present = true;
  file.read = true;
  file.decoded = decodeLicenseFile(bytes);
  file.findings = findFileFaults(file.decoded, role, informationName);
  return file;
}

FileResult readFileBytes(const std::string& path, std::string& bytes) {
  FileDescriptor fd;
  if (FileResult opened = openRegularFile(path, fd); !opened)
    return opened;
  struct stat st;
  if (fstat(fd.get(), &st) != 0)
    return FileResult("read", path, errno);
  if (st.st_size > largestFile)
    return FileResult("read", path, EFBIG);
  // Read straight into the string, sized for the file and grown when it
  // grows meanwhile; a read of nothing is its end.
  std::string content(static_cast<size_t>(st.st_size) + 1, '\0');
  size_t filled = 0;
  for (;;) {
    if (filled == content.size())
      content.resize(2 * content.size());
    ssize_t got = read(fd.get(), &content[filled], content.size() - filled);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      return FileResult("read", path, errno);
    if (got == 0)
      break;
    filled += static_cast<size_t>(got);
    if (static_cast<off_t>(filled) > largestFile)
      return FileResult("read", path, EFBIG);
  }
  content.resize(filled);
  bytes = std::move(content);
  return FileResult();
}

bool readsAsWritten(const CheckedFile& file) {
  return file.read && (file.decoded.hasByteOrderMark ||
                       file.decoded.unmarked == UnmarkedBytes::bigEndian);
}

CheckedLicenseSet checkLicenseSet(const std::string& licensePath,
                                  int languageSet) {
  CheckedLicenseSet set;
  for (unsigned i = 0; i < getLanguageCount(languageSet); ++i) {
    const std::string code = getLanguageEntry(languageSet, i)->code;
    const std::string information = languageFileName(informationFileStem, code);
    set.languages.push_back(
        {code,
         checkFile(licensePath, languageFileName(agreementFileStem, code),
                   LicenseFileRole::agreement, false, information),
         checkFile(licensePath, information, LicenseFileRole::information,
                   false, information)});
  }
  set.terms = checkFile(licensePath, nonVenrothFileName, LicenseFileRole::terms,
                        true, "");
  set.notices = checkFile(licensePath, noticesFileName,
                          LicenseFileRole::notices, true, "");

  const CheckedLanguage* english = nullptr;
  for (const CheckedLanguage& language : set.languages)
    if (language.code == englishCode)
      english = &language;
  if (english == nullptr)
    return set;
  // The English texts are taken apart once for all translations.
  const std::vector<NumberedParagraph> agreement =
      comparedParagraphs(english->agreement);
  const std::vector<NumberedParagraph> information =
      comparedParagraphs(english->information);
  for (CheckedLanguage& language : set.languages) {
    if (&language == english)
      continue;
    compareFile(agreement, english->agreement.name, language.agreement);
    compareFile(information, english->information.name, language.information);
  }
  return set;
}

icu::UnicodeString dialogTextOf(const CheckedLanguage& language) {
  // Each file is read up to its U+FFFF; the text ends at the first U+0000
  // of the two.
  icu::UnicodeString text;
  if (!language.agreement.read)
    return text;
  for (const CheckedFile* file : {&language.agreement, &language.information}) {
    if (!file->read)
      break;
    const DecodedLicenseFile& decoded = file->decoded;
    const int32_t readable = decoded.readableLength();
    if (decoded.firstZero >= 0 && decoded.firstZero < readable) {
      text.append(decoded.units, 0, decoded.firstZero);
      break;
    }
    text.append(decoded.units, 0, readable);
  }
  return text;
}
