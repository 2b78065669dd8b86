#include "bench_texts.h"

#include <algorithm>
#include <random>

#include <unicode/utf16.h>

namespace {

// Words and the marks between them: sentences of words, with now and then
// a comma, paragraphs of sentences separated by an empty line.
struct Prose {
  std::vector<const char*> words;
  const char* blank;
  const char* comma;
  const char* stop;
  // Words made of 1 to this many words of the list, glued: emoji runs.
  int glued;
  unsigned seed;
};

const Prose& proseOf(const std::string& kind, bool& found) {
  // The word lists are laid out as tables, by hand.
  // clang-format off
  static const Prose english{
      {"the",        "software",   "licence",      "agreement",
       "of",         "and",        "to",           "you",
       "may",        "not",        "use",          "copy",
       "any",        "program",    "Quazel",       "terms",
       "shall",      "be",         "warranty",     "party",
       "rights",     "in",         "or",           "for",
       "installed",  "machine",    "provided",     "liability",
       "notice",     "such",       "a",            "is",
       "by",         "documentation", "limited",   "whatsoever",
       "reproduction", "distribution", "authorised"},
      " ", ", ", ". ", 1, 1};
  static const Prose japanese{
      {"本契約", "ソフトウェア", "の", "使用", "を", "許諾", "します", "は",
       "お客様", "に", "対して", "プログラム", "複製", "保証", "責任",
       "第三者", "権利", "Quazel", "および", "または", "文書", "機械", "提供",
       "条項"},
      "", "、", "。", 1, 2};
  static const Prose chinese{
      {"本协议", "软件", "的", "使用", "许可", "您", "程序", "复制", "保证",
       "责任", "第三方", "权利", "Quazel", "和", "或", "文件", "机器", "提供",
       "条款", "不得", "授予", "本"},
      "", "，", "。", 1, 3};
  static const Prose korean{
      {"본", "계약은", "소프트웨어의", "사용을", "허가합니다", "귀하는",
       "프로그램을", "복제할", "수", "없습니다", "보증", "책임", "제3자의",
       "권리", "Quazel", "및", "또는", "문서", "기계", "제공", "조항"},
      " ", ", ", ". ", 1, 4};
  // Faces, gestures with skin tones, flags, a sequence joined by ZWJ, a
  // heart with its variation selector: pairs of surrogates and longer
  // clusters that must never be split.
  static const Prose emoji{
      {"😀", "👍", "👍🏽", "🎉", "✅", "🇯🇵", "🇩🇪", "👩‍💻", "❤️", "🚀", "📄",
       "licence", "terms"},
      " ", ", ", ". ", 3, 5};
  // clang-format on
  found = true;
  if (kind == "english_prose")
    return english;
  if (kind == "japanese_prose")
    return japanese;
  if (kind == "chinese_prose")
    return chinese;
  if (kind == "korean_prose")
    return korean;
  if (kind == "emoji_prose")
    return emoji;
  found = false;
  return english;
}

class Writer {
 public:
  Writer(int units, icu::UnicodeString& text) : units(units), text(text) {
    // One buffer of the final size: nothing is moved or freed on the way.
    text.remove();
    UChar* buffer = text.getBuffer(units + 64);
    if (buffer)
      text.releaseBuffer(0);
  }
  bool full() const { return text.length() >= units; }
  void add(const icu::UnicodeString& piece) { text.append(piece); }
  void add(UChar unit) { text.append(unit); }
  // Cut to exactly `units`, never inside a surrogate pair.
  bool finish() {
    text.truncate(units);
    if (text.length() > 0 && U16_IS_LEAD(text.charAt(text.length() - 1)))
      text.setCharAt(text.length() - 1, u'x');
    return !text.isBogus() && text.length() == units;
  }

 private:
  int units;
  icu::UnicodeString& text;
};

bool makeProse(const Prose& prose, int units, icu::UnicodeString& text) {
  std::vector<icu::UnicodeString> words;
  for (const char* word : prose.words)
    words.push_back(icu::UnicodeString::fromUTF8(word));
  const icu::UnicodeString blank = icu::UnicodeString::fromUTF8(prose.blank);
  const icu::UnicodeString comma = icu::UnicodeString::fromUTF8(prose.comma);
  const icu::UnicodeString stop = icu::UnicodeString::fromUTF8(prose.stop);
  std::mt19937 random(prose.seed);
  auto pick = [&random](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  };
  Writer writer(units, text);
  while (!writer.full()) {
    int sentences = 2 + pick(6);
    for (int s = 0; s < sentences; ++s) {
      int count = 6 + pick(20);
      for (int w = 0; w < count; ++w) {
        int glued = 1 + pick(prose.glued);
        for (int g = 0; g < glued; ++g)
          writer.add(words[pick(static_cast<int>(words.size()))]);
        writer.add(w + 1 == count ? stop : (pick(8) == 0 ? comma : blank));
      }
    }
    writer.add(u'\n');
    writer.add(u'\n');
  }
  return writer.finish();
}

// A list of single words, one a line, as a table of names or a word list
// in a licence's appendix would be.
bool makeOneWordLines(int units, icu::UnicodeString& text) {
  bool found = false;
  const Prose& english = proseOf("english_prose", found);
  std::mt19937 random(6);
  Writer writer(units, text);
  while (!writer.full()) {
    int w = std::uniform_int_distribution<int>(
        0, static_cast<int>(english.words.size()) - 1)(random);
    writer.add(icu::UnicodeString::fromUTF8(english.words[w]));
    writer.add(u'\n');
  }
  return writer.finish();
}

}  // namespace

std::vector<std::string> benchTextKinds() {
  return {"english_prose", "japanese_prose", "chinese_prose", "korean_prose",
          "emoji_prose",   "one_word_lines", "blank_lines",   "unbroken_word"};
}

bool makeBenchText(const std::string& kind, int units,
                   icu::UnicodeString& text) {
  bool found = false;
  const Prose& prose = proseOf(kind, found);
  if (found)
    return makeProse(prose, units, text);
  if (kind == "one_word_lines")
    return makeOneWordLines(units, text);
  if (kind == "blank_lines" || kind == "unbroken_word") {
    Writer writer(units, text);
    for (int i = 0; i < units; ++i)
      writer.add(kind == "blank_lines" ? UChar(u'\n')
                                       : static_cast<UChar>(u'a' + i % 26));
    return writer.finish();
  }
  return false;
}

double median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle]
                           : (values[middle - 1] + values[middle]) / 2;
}
