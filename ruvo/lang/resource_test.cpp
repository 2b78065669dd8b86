/*
 * Checks the dialog's texts in every language against a table of facts and against the English
 * resource. Most tests run once per row of that table: the fixture creates the row's resource and
 * an English one, and the test walks the text operations through member pointers, resolves the
 * escapes and compares the UTF-8 form. The escapes must be resolved first, because the stored form
 * is plain ASCII; only the English and number texts are compared as stored. The tests outside the
 * fixture cover wording particular to some languages, and how createResource picks a class and
 * reports a code that matches none.
 */
#include "resource.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "test_support.h"
#include "unicode_text.h"

using namespace testing_support;

namespace {

// A call through such a pointer is still virtual, so &Resource::getYesLabel runs the override of
// the language at hand.
typedef icu::UnicodeString (Resource::*TextOperation)() const;

// The name serves failure messages and also selects the operations that a test skips or treats
// differently.
struct NamedText {
  const char* name;
  TextOperation get;
};

// Turns one operation into a table row, with its name as a string and its member pointer; the
// trailing comma separates it from the next row.
#define RUVO_NAMED_TEXT(name) {#name, &Resource::name},
const NamedText textOperations[] = {
    RUVO_RESOURCE_TEXT_OPERATIONS(RUVO_NAMED_TEXT)};
#undef RUVO_NAMED_TEXT

// What the tables fix for each class: its own name, the print label and
// the three number texts.
struct LanguageFacts {
  // Goes to createResource and also becomes part of the test's name.
  const char* code;
  const char* languageName;
  const char* printLabel;
  // In the order of getNumberText1, getNumberText2 and getNumberText3.
  const char* numbers[3];
};

// Names and labels are UTF-8 bytes. A literal is split where a letter from a to f follows a hex
// escape, as in "\xC3\xA7" "ais": unsplit, the compiler would read that letter as another digit of
// the escape.
const LanguageFacts languages[] = {
    {"cs",
     "\xC4\x8C"
     "e\xC5\xA1tina",
     "Tisk",
     {"10", "10", "16"}},
    {"de", "Deutsch", "Drucken", {"10", "10", "16"}},
    {"el",
     "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
     "\xCE\x95\xCE\xBA\xCF\x84\xCF\x8D\xCF\x80\xCF\x89\xCF\x83\xCE\xB7",
     {"12", "10", "16"}},
    {"en", "English", "Print", {"10", "10", "16"}},
    {"es", "Espa\xC3\xB1ol", "Imprimir", {"10", "10", "16"}},
    {"fr",
     "Fran\xC3\xA7"
     "ais",
     "Impression",
     {"10", "10", "16"}},
    {"in", "Indonesia", "Cetak", {"10", "10", "16"}},
    {"it", "Italiano", "Stampa", {"10", "10", "16"}},
    {"ja",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
     "\xE5\x8D\xB0\xE5\x88\xB7",
     {"12", "18", "16"}},
    {"ko",
     "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
     "\xEC\x9D\xB8\xEC\x87\x84",
     {"12", "18", "16"}},
    {"lt", "Lietuvi\xC5\xB3", "Spausdinti", {"12", "10", "16"}},
    {"pl", "Polski", "Drukuj", {"10", "10", "16"}},
    {"pt", "Portugu\xC3\xAAs", "Imprimir", {"10", "10", "16"}},
    {"ru",
     "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9",
     "\xD0\x9F\xD0\xB5\xD1\x87\xD0\xB0\xD1\x82\xD1\x8C",
     {"12", "10", "16"}},
    {"sl", "Sloven\xC5\xA1\xC4\x8Dina", "Natisni", {"12", "10", "16"}},
    {"tr",
     "T\xC3\xBCrk\xC3\xA7"
     "e",
     "Yazd\xC4\xB1r",
     {"10", "10", "16"}},
    {"zh",
     "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87",
     "\xE6\x89\x93\xE5\x8D\xB0",
     {"12", "18", "16"}},
    {"zh_TW",
     "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87",
     "\xE5\x88\x97\xE5\x8D\xB0",
     {"12", "18", "16"}},
};

// Collects the numbers of a text in order, as strings: a prompt that names "1", "2" and "99" gives
// {"1", "2", "99"}.
std::vector<std::string> digitRuns(const std::string& s) {
  std::vector<std::string> runs;
  std::string run;
  // The added space ends a run that reaches the end of the text, which would otherwise never be
  // stored.
  for (char c : s + " ") {
    if (c >= '0' && c <= '9') {
      run += c;
    } else if (!run.empty()) {
      runs.push_back(run);
      run.clear();
    }
  }
  return runs;
}

int lineFeeds(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

// Counts without overlap, as each search resumes behind the last match. The piece must not be
// empty, or the search would not advance.
int occurrences(const std::string& text, const std::string& piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size()))
    ++count;
  return count;
}

// These four may be placeholders or English in some languages, so the general comparison with
// English leaves them to LanguageMenuTextsFollowThePlaceholderRules.
bool isMenuOperation(const std::string& name) {
  return name == "getLanguageMenu" || name == "getLanguagePrompt" ||
         name == "getLanguageMenuTitle" || name == "getIntroMessage";
}

// 13 is the length of "getNumberText", so the digit behind it does not matter.
bool isNumberOperation(const std::string& name) {
  return name.compare(0, 13, "getNumberText") == 0;
}

class EveryResource : public testing::TestWithParam<LanguageFacts> {
 protected:
  void SetUp() override {
    // Without the fallback a code that matches nothing gives null; with it, the tests would run on
    // English unnoticed.
    resource = createResource(GetParam().code, false);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the resource
    // without a check of their own.
    ASSERT_NE(nullptr, resource);
    english = createResource("en", false);
  }
  std::unique_ptr<Resource> resource;
  std::unique_ptr<Resource> english;
};

// The match is by prefix, so "zh_TW" could end up with the class for "zh"; the full code tells
// them apart.
TEST_P(EveryResource, NamesItsOwnLanguage) {
  EXPECT_STREQ(GetParam().code, resource->getLanguageCode());
}

TEST_P(EveryResource, StoredFormIsAsciiWithWellFormedEscapes) {
  for (const NamedText& op : textOperations) {
    // Taken as stored, without unescape, since the escapes themselves are examined here.
    icu::UnicodeString text = (resource.get()->*op.get)();
    std::string bytes;
    for (int i = 0; i < text.length(); ++i) {
      UChar unit = text.charAt(i);
      // Fatal, because the cast to char below is only faithful for units under 0x80.
      ASSERT_LT(unit, 0x80) << op.name << " unit " << i;
      bytes += static_cast<char>(unit);
    }
    bool hasEscape = false;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] != '\\')
        continue;
      hasEscape = true;
      // An escape is six characters long, from i to i + 5. The check is fatal since the lines
      // below index that far.
      ASSERT_LE(i + 6, bytes.size()) << op.name;
      EXPECT_EQ('u', bytes[i + 1]) << op.name << " at " << i;
      for (size_t k = i + 2; k < i + 6; ++k)
        EXPECT_TRUE(isdigit(bytes[k]) || (bytes[k] >= 'a' && bytes[k] <= 'f'))
            << op.name << " at " << i;
    }
    icu::UnicodeString resolved = text.unescape();
    // unescape returns an empty string when it meets a malformed escape, so this also lets ICU
    // judge the whole text.
    EXPECT_FALSE(resolved.isEmpty()) << op.name;
    if (hasEscape) {
      EXPECT_NE(text, resolved) << op.name;
    }
    // Looked for after resolving, so that a tab written as an escape is found too.
    EXPECT_EQ(-1, resolved.indexOf(static_cast<UChar>('\t'))) << op.name;
  }
}

TEST_P(EveryResource, KeepsTheChoiceNumbersAndLineFeedsOfTheEnglishText) {
  for (const NamedText& op : textOperations) {
    // The number texts differ by language on purpose, "10" in English and "12" in Japanese, for
    // instance.
    if (isNumberOperation(op.name) || isMenuOperation(op.name))
      continue;
    std::string text = utf8((resource.get()->*op.get)().unescape());
    // Needs no unescape, as EnglishTextsAreStoredWithoutEscapes proves for the English texts.
    std::string original = utf8((english.get()->*op.get)());
    // Only the prompts name choice numbers; elsewhere a digit can be part
    // of a word (Korean writes "third party" with one).
    if (!digitRuns(original).empty()) {
      // Order counts as well as value: the continue message must name 1, 2 and 99 in this
      // sequence.
      EXPECT_EQ(digitRuns(original), digitRuns(text)) << op.name;
    }
    EXPECT_EQ(lineFeeds(original), lineFeeds(text)) << op.name;
    bool endsWithLineFeed = !text.empty() && text.back() == '\n';
    EXPECT_EQ(original.back() == '\n', endsWithLineFeed) << op.name;
  }
  std::string notice = utf8(resource->getReadAgreementNotice().unescape());
  // The notice ends in exactly one space: the last character is one and the character before it is
  // not.
  EXPECT_EQ(' ', notice.back());
  EXPECT_NE(' ', notice[notice.size() - 2]);
}

TEST_P(EveryResource, ContinueMessageEndsAsTheChoicePromptExpects) {
  icu::UnicodeString message = resource->getContinueMessage().unescape();
  ASSERT_GE(message.length(), 3);
  EXPECT_EQ(0x000A, message.charAt(message.length() - 1));
  // The dialog cuts the last two units before it appends its choices. In English that takes the
  // full stop and the line feed, and the text then ends in "screen". In Japanese the closing
  // bracket goes instead and the full stop before it stays.
  UChar removed = message.charAt(message.length() - 2);
  UChar kept = message.charAt(message.length() - 3);
  if (std::string(GetParam().code) == "ja") {
    EXPECT_EQ(0x300D, removed);  // closing corner bracket
    EXPECT_EQ(0x3002, kept);     // ideographic full stop stays
  } else {
    EXPECT_TRUE(removed == '.' || removed == 0x3002)
        << "U+" << std::hex << removed;
  }
}

// What the user reads: the continue message loses its last two units to
// the appended choices (a Japanese closing bracket among them), every other
// text shows whole. Nothing may open there that does not close.
TEST_P(EveryResource, TextsAsShownPairTheirBracketsAndQuotes) {
  const struct {
    const char* open;
    const char* close;
  } pairs[] = {
      {"(", ")"},
      {"\xEF\xBC\x88", "\xEF\xBC\x89"},  // fullwidth parentheses
      {"\xE3\x80\x8C", "\xE3\x80\x8D"},  // corner brackets
      {"\xE3\x80\x8E", "\xE3\x80\x8F"},  // white corner brackets
      {"\xC2\xAB", "\xC2\xBB"},          // guillemets
  };
  for (const NamedText& op : textOperations) {
    icu::UnicodeString resolved = (resource.get()->*op.get)().unescape();
    // Repeats the dialog's cut, so that the brackets are counted in what remains on the screen.
    if (std::string(op.name) == "getContinueMessage")
      resolved.remove(resolved.length() - 2, 2);
    const std::string text = utf8(resolved);
    // Only the counts are compared; a closing mark ahead of its opening one would not show.
    for (const auto& pair : pairs)
      EXPECT_EQ(occurrences(text, pair.open), occurrences(text, pair.close))
          << op.name << " " << pair.open << pair.close << ": " << text;
    // The ASCII mark both opens and closes, so its count has to be even.
    EXPECT_EQ(0, occurrences(text, "\"") % 2) << op.name << ": " << text;
    // U+201E opens; U+201C closes it (cs, de, lt, sl), and in Polish
    // U+201D does. Without U+201E, U+201C opens before U+201D (ko, pt, tr,
    // zh).
    const int low = occurrences(text, "\xE2\x80\x9E");
    const int left = occurrences(text, "\xE2\x80\x9C");
    const int right = occurrences(text, "\xE2\x80\x9D");
    const bool polish = std::string(GetParam().code) == "pl";
    // Two quoted labels in German give low 2, left 2 and right 0; in Polish they give low 2, right
    // 2 and left 0. The mark that the language does not use must be absent.
    if (low > 0) {
      EXPECT_EQ(low, polish ? right : left) << op.name << ": " << text;
      EXPECT_EQ(0, polish ? left : right) << op.name << ": " << text;
    } else {
      // Also holds for a text without such marks, with 0 on both sides.
      EXPECT_EQ(left, right) << op.name << ": " << text;
    }
  }
}

// The dialog appends its further choices as `, "3" Label`; the choices of
// the message itself are listed the same way (English words its own list),
// each quoted number bound to its label by a no-break space, so that no
// line ends with the number and begins the next with its label.
TEST_P(EveryResource, ChoiceListSeparatesItsItemsAsTheAppendedOnesAre) {
  if (std::string(GetParam().code) == "en")
    return;
  const std::string text = utf8(resource->getContinueMessage().unescape());
  const std::string noBreakSpace = "\xC2\xA0";
  const size_t first = text.find("\"1\"" + noBreakSpace);
  ASSERT_NE(std::string::npos, first) << text;
  // Each search starts at the item before, which enforces the order 1, 2, 99. If this one finds
  // nothing, the next starts at npos and fails as well.
  const size_t second = text.find(", \"2\"" + noBreakSpace, first);
  EXPECT_NE(std::string::npos, second) << text;
  EXPECT_NE(std::string::npos, text.find(", \"99\"" + noBreakSpace, second))
      << text;
}

// In every translated prompt each quoted number is bound to the words
// behind it.
TEST_P(EveryResource, PromptsBindEveryQuotedNumberToTheWordsBehindIt) {
  if (std::string(GetParam().code) == "en")
    return;
  const TextOperation prompts[] = {&Resource::getContinueMessage,
                                   &Resource::getConfirmDeclineMessage,
                                   &Resource::getAcceptMessage};
  for (TextOperation get : prompts) {
    const std::string text = utf8((resource.get()->*get)().unescape());
    // Each number is sought with an ordinary space behind it. A no-break space is the bytes C2 A0
    // and does not match, and a prompt that does not name the number passes.
    for (const char* number : {"\"1\" ", "\"2\" ", "\"99\" "})
      EXPECT_EQ(std::string::npos, text.find(number)) << text;
  }
}

TEST_P(EveryResource, LabelsAndNumbersAreThoseOfTheTables) {
  const LanguageFacts& facts = GetParam();
  EXPECT_EQ(facts.languageName, utf8(resource->getLanguageName().unescape()));
  EXPECT_EQ(facts.printLabel, utf8(resource->getPrintLabel().unescape()));
  // Compared as stored: the number texts are bare digits with nothing to resolve.
  EXPECT_EQ(facts.numbers[0], utf8(resource->getNumberText1()));
  EXPECT_EQ(facts.numbers[1], utf8(resource->getNumberText2()));
  EXPECT_EQ(facts.numbers[2], utf8(resource->getNumberText3()));
}

TEST_P(EveryResource, LanguageMenuTextsFollowThePlaceholderRules) {
  const std::string code = GetParam().code;
  const std::string twelveLanguageMenu =
      "Software Licensing Agreement\n1. English\n2. Danish\n3. Dutch\n"
      "4. Finnish\n5. French\n6. German\n7. Italian\n8. Norwegian\n"
      "9. Portuguese\n10. Russian\n11. Spanish\n12. Swedish\n";
  std::string menu = utf8(resource->getLanguageMenu().unescape());
  std::string prompt = utf8(resource->getLanguagePrompt().unescape());
  std::string title = utf8(resource->getLanguageMenuTitle().unescape());
  std::string intro = utf8(resource->getIntroMessage().unescape());
  // Three groups of languages are told apart here: placeholders in one of two spellings, the
  // English menu, prompt and title with an introduction of their own, and full translations.
  // English itself takes the last branch.
  if (code == "el" || code == "lt" || code == "ru" || code == "sl") {
    for (const std::string& text : {menu, prompt, title, intro})
      EXPECT_EQ("UNUSED", text);
  } else if (code == "in") {
    for (const std::string& text : {menu, prompt, title, intro})
      EXPECT_EQ("NOT USED", text);
  } else if (code == "ja" || code == "ko" || code == "zh" || code == "zh_TW") {
    EXPECT_EQ(twelveLanguageMenu, menu);
    EXPECT_EQ(utf8(english->getLanguagePrompt()), prompt);
    EXPECT_EQ(utf8(english->getLanguageMenuTitle()), title);
    EXPECT_NE(utf8(english->getIntroMessage()), intro);
    EXPECT_EQ('\n', intro.back());
  } else {
    // Translated, the menu naming the same nine languages in order.
    std::vector<std::string> lines;
    size_t start = 0;
    // A line counts only when a line feed ends it, so any text behind the last one is dropped. Ten
    // lines are the title and nine languages.
    for (size_t end; (end = menu.find('\n', start)) != std::string::npos;
         start = end + 1)
      lines.push_back(menu.substr(start, end - start));
    // Fatal, since the loop below reads up to lines[9].
    ASSERT_EQ(10u, lines.size()) << menu;
    // lines[0] is the title, so the index equals the printed number: lines[3] begins with "3. ".
    for (int i = 1; i <= 9; ++i)
      EXPECT_EQ(std::to_string(i) + ". ", lines[i].substr(0, 3)) << menu;
    EXPECT_EQ(' ', lines[1].back());
    EXPECT_EQ('\n', prompt.back());
    EXPECT_EQ('\n', intro.back());
    // English would be compared with itself and fail.
    if (code != "en") {
      EXPECT_NE(utf8(english->getIntroMessage()), intro);
      EXPECT_NE(utf8(english->getLanguagePrompt()), prompt);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, EveryResource,
                         testing::ValuesIn(languages),
                         [](const testing::TestParamInfo<LanguageFacts>& info) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, which a new code in the table has to respect too.
                           return std::string(info.param.code);
                         });

// The per-language tests rely on this when they compare with English texts they did not unescape.
TEST(Resource, EnglishTextsAreStoredWithoutEscapes) {
  std::unique_ptr<Resource> english = createResource("en", false);
  for (const NamedText& op : textOperations) {
    icu::UnicodeString text = (english.get()->*op.get)();
    EXPECT_EQ(text, text.unescape()) << op.name;
  }
  EXPECT_EQ(
      "Press Enter to continue viewing the license agreement, or, Enter \"1\" "
      "to accept the agreement, \"2\" to decline it or \"99\" to go back to "
      "the previous screen.\n",
      utf8(english->getContinueMessage()));
}

// The notice names the two buttons in the quotation marks of its language.
TEST(Resource, NoticeQuotesTheButtonLabelsInTheMarksOfItsLanguage) {
  const std::string ascii = "\"";
  const std::string low9 = "\xE2\x80\x9E";
  const std::string left = "\xE2\x80\x9C";
  const std::string right = "\xE2\x80\x9D";
  const std::string corner = "\xE3\x80\x8C";
  const std::string cornerEnd = "\xE3\x80\x8D";
  const std::string guillemet = "\xC2\xAB";
  const std::string guillemetEnd = "\xC2\xBB";
  const std::string noBreakSpace = "\xC2\xA0";
  // The French marks include a no-break space on the inside, so the label is searched for together
  // with it.
  const struct {
    const char* code;
    std::string open;
    std::string close;
  } cases[] = {
      {"cs", low9, left},
      {"de", low9, left},
      {"el", guillemet, guillemetEnd},
      {"en", ascii, ascii},
      {"es", guillemet, guillemetEnd},
      {"fr", guillemet + noBreakSpace, noBreakSpace + guillemetEnd},
      {"in", ascii, ascii},
      {"it", ascii, ascii},
      {"ja", corner, cornerEnd},
      {"ko", left, right},
      {"lt", low9, left},
      {"pl", low9, right},
      {"pt", left, right},
      {"ru", guillemet, guillemetEnd},
      {"sl", low9, left},
      {"tr", left, right},
      {"zh", left, right},
      {"zh_TW", corner, cornerEnd},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Resource> resource = createResource(c.code, false);
    ASSERT_NE(nullptr, resource) << c.code;
    const std::string notice =
        utf8(resource->getReadAgreementNotice().unescape());
    // Taking the labels from the resource ties them to the notice: a button renamed in one place
    // only fails here.
    for (const icu::UnicodeString& label :
         {resource->getAcceptLabel(), resource->getDeclineLabel()}) {
      const std::string quoted = c.open + utf8(label.unescape()) + c.close;
      EXPECT_NE(std::string::npos, notice.find(quoted))
          << c.code << ": " << quoted << " in " << notice;
    }
  }
}

// A term the dialog shares with the agreement is worded as the agreement
// words it (in the sample set, whose agreements were reviewed with the
// texts); a wording it replaced stays gone.
TEST(Resource, TextsWordTheirTermsAsTheAgreementDoes) {
  // A term may be a stem, so that "odsprzedaw" also matches the inflected "odsprzedawcy". That row
  // checks the agreement, while the row above it checks the exact phrase of the message, which the
  // agreement does not have.
  const struct {
    const char* code;
    TextOperation get;
    const char* term;
    bool inAgreement;  // the agreement itself has the term
    // Must not occur in the text; null when there is nothing to rule out.
    const char* replaced;
  } cases[] = {
      // "(Venroth or its reseller)": the reseller, as in the agreement.
      {"pl", &Resource::getDeclinedMessage,
       "(firmie Venroth lub jej odsprzedawcy)", false, "autoryzowan"},
      {"pl", &Resource::getDeclinedMessage, "odsprzedaw", true, nullptr},
      // "non-Venroth terms": the terms of third parties ("лица").
      {"ru", &Resource::getReadNonVenrothTermsLabel,
       "\xD1\x82\xD1\x80\xD0\xB5\xD1\x82\xD1\x8C\xD0\xB8\xD1\x85 "
       "\xD0\xBB\xD0\xB8\xD1\x86",
       true, "\xD1\x81\xD1\x82\xD0\xBE\xD1\x80\xD0\xBE\xD0\xBD"},
      // "the previous screen": 上一屏, not 上一屏幕.
      {"zh", &Resource::getContinueMessage,
       "\xE8\xBF\x94\xE5\x9B\x9E\xE4\xB8\x8A\xE4\xB8\x80\xE5\xB1\x8F"
       "\xE3\x80\x82",
       false, "\xE5\xB1\x8F\xE5\xB9\x95"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Resource> resource = createResource(c.code, false);
    ASSERT_NE(nullptr, resource) << c.code;
    const std::string text = utf8((resource.get()->*c.get)().unescape());
    EXPECT_NE(std::string::npos, text.find(c.term)) << c.code << ": " << text;
    if (c.replaced) {
      EXPECT_EQ(std::string::npos, text.find(c.replaced))
          << c.code << ": " << text;
    }
    if (c.inAgreement) {
      const std::string agreement =
          readFile(RUVO_SOURCE_DIR "/examples/licenses/src/LA_" +
                   std::string(c.code) + ".txt");
      EXPECT_NE(std::string::npos, agreement.find(c.term)) << c.code;
    }
  }
}

TEST(Resource, GermanPromptResolvesItsEscape) {
  std::unique_ptr<Resource> german = createResource("de", false);
  icu::UnicodeString text = german->getLanguagePrompt();
  // The doubled backslash makes this the six characters of the escape, which proves that the text
  // is stored unresolved.
  EXPECT_NE(-1, text.indexOf(icu::UnicodeString("\\u00fc")));
  // After resolving, the letter is the single unit U+00FC; indexOf gives -1 when it finds nothing.
  EXPECT_NE(-1, text.unescape().indexOf(static_cast<UChar>(0x00FC)));
}

TEST(CreateResource, TakesTheFirstMatchingPrefix) {
  // "zh_TW" begins with "zh" too, so the longer code has to be tried first. "enm" shows that no
  // separator is needed behind the prefix, and "id" gets "in" although it does not begin with it.
  struct Case {
    const char* code;
    const char* created;
  } cases[] = {
      {"zh_TW", "zh_TW"}, {"zh_TWx", "zh_TW"}, {"zh", "zh"},    {"zh_CN", "zh"},
      {"id", "in"},       {"in", "in"},        {"de_AT", "de"}, {"enm", "en"},
      {"cs", "cs"},       {"sl", "sl"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Resource> resource = createResource(c.code, false);
    ASSERT_NE(nullptr, resource) << c.code;
    EXPECT_STREQ(c.created, resource->getLanguageCode()) << c.code;
  }
}

TEST(CreateResource, UnknownCodesFallBackOrFail) {
  // Has to exist before the first call, because the messages of all four calls are compared at the
  // end.
  DebugCapture debug;
  EXPECT_EQ(nullptr, createResource("xx", false));
  // Matching is case-sensitive, so "EN" does not find "en".
  EXPECT_EQ(nullptr, createResource("EN", false));
  EXPECT_EQ(nullptr, createResource("", false));
  std::unique_ptr<Resource> fallback = createResource("xx", true);
  ASSERT_NE(nullptr, fallback);
  EXPECT_STREQ("en", fallback->getLanguageCode());
  // One message per call, in call order; only the call that allows the fallback adds that the
  // default resource is used.
  EXPECT_EQ(
      "DEBUG: No resource found for language xx\n"
      "DEBUG: No resource found for language EN\n"
      "DEBUG: No resource found for language \n"
      "DEBUG: No resource found for language xx, using default resource\n",
      debug.text());
}

}  // namespace
