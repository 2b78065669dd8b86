// The message texts of the acceptance dialog, one stateless class per
// language. Texts are stored as 7-bit ASCII with \uXXXX escapes; every user
// resolves them with UnicodeString::unescape before showing them.
#ifndef RUVO_LANG_RESOURCE_H_
#define RUVO_LANG_RESOURCE_H_

#include <memory>
#include <string>

#include <unicode/unistr.h>

#include "resource_operations.h"

/// The messages of one language. Every text operation builds a new string.
class Resource {
 public:
  /// Destroys the resource; resources are always deleted through Resource.
  virtual ~Resource() {}
  /// Language code of the resource ("de", "zh_TW"); static storage.
  virtual const char* getLanguageCode() const = 0;
  /// First number text.
  virtual icu::UnicodeString getNumberText1() const = 0;
  /// Title of the agreement.
  virtual icu::UnicodeString getAgreementTitle() const = 0;
  /// Notice to read the agreement before using the Program.
  virtual icu::UnicodeString getReadAgreementNotice() const = 0;
  /// Label of the accept choice.
  virtual icu::UnicodeString getAcceptLabel() const = 0;
  /// Label of the decline choice.
  virtual icu::UnicodeString getDeclineLabel() const = 0;
  /// Label of the print choice ("3").
  virtual icu::UnicodeString getPrintLabel() const = 0;
  /// The word for yes.
  virtual icu::UnicodeString getYesLabel() const = 0;
  /// The word for no.
  virtual icu::UnicodeString getNoLabel() const = 0;
  /// Message after a decline.
  virtual icu::UnicodeString getDeclinedMessage() const = 0;
  /// Question whether the user really declines.
  virtual icu::UnicodeString getDeclineQuestion() const = 0;
  /// Menu of languages.
  virtual icu::UnicodeString getLanguageMenu() const = 0;
  /// Prompt of the language menu.
  virtual icu::UnicodeString getLanguagePrompt() const = 0;
  /// Title of the language menu.
  virtual icu::UnicodeString getLanguageMenuTitle() const = 0;
  /// Introduction before the agreement.
  virtual icu::UnicodeString getIntroMessage() const = 0;
  /// Prompt under every screen but the last.
  virtual icu::UnicodeString getContinueMessage() const = 0;
  /// Confirmation asked after "2".
  virtual icu::UnicodeString getConfirmDeclineMessage() const = 0;
  /// Prompt under the last screen.
  virtual icu::UnicodeString getAcceptMessage() const = 0;
  /// Second number text.
  virtual icu::UnicodeString getNumberText2() const = 0;
  /// Third number text.
  virtual icu::UnicodeString getNumberText3() const = 0;
  /// Message when printing failed.
  virtual icu::UnicodeString getPrinterErrorMessage() const = 0;
  /// The language's name for itself (label of choice "5").
  virtual icu::UnicodeString getLanguageName() const = 0;
  /// Label of the choice to read the terms of other parties ("4").
  virtual icu::UnicodeString getReadNonVenrothTermsLabel() const = 0;
};

/// A new resource for the first language whose code `languageCode` begins
/// with; English when none matches and `fallbackToEnglish`, else null.
std::unique_ptr<Resource> createResource(const std::string& languageCode,
                                         bool fallbackToEnglish);
/// createResource's `fallbackToEnglish`, by name at the call.
constexpr bool englishWhenNoneMatches = true;
/// createResource's `fallbackToEnglish` off: null when none matches.
constexpr bool nullWhenNoneMatches = false;

// The language classes, generated from their texts.
#include "resource_languages.h"

#endif  // RUVO_LANG_RESOURCE_H_
