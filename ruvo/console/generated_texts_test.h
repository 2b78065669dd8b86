// Texts for holding the breaking against what it must give.
#ifndef RUVO_CONSOLE_GENERATED_TEXTS_TEST_H_
#define RUVO_CONSOLE_GENERATED_TEXTS_TEST_H_

#include <random>
#include <string>
#include <vector>

/// Texts of the kinds a licence holds and of the kinds that stress the
/// breaking: words of any length, blank lines, carriage returns, tabs,
/// ideographs, Hangul, accented and combining Latin, supplementary
/// characters, with and without a final line feed.
class TextGenerator {
 public:
  explicit TextGenerator(unsigned seed) : random(seed) {}

  std::string text(int pieces) {
    std::string result;
    for (int i = 0; i < pieces; ++i)
      result += piece();
    if (pick(2) == 0)
      result += "\n";
    return result;
  }

 private:
  int pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  }

  std::string word(const std::vector<std::string>& letters, int maxLength) {
    std::string result;
    int length = 1 + pick(maxLength);
    for (int i = 0; i < length; ++i)
      result += letters[pick(static_cast<int>(letters.size()))];
    return result;
  }

  std::string piece() {
    static const std::vector<std::string> ascii = {
        "a", "b", "e", "n", "o", "r", "s", "t", "x", "Z", "1", "9"};
    static const std::vector<std::string> accented = {
        "é", "ü", "ß", "ø", "Å", "ç", "e\xcc\x81", "ł"};
    static const std::vector<std::string> ideographs = {
        "日", "本", "語", "の", "文", "章", "で", "す",
        "、", "。", "「", "」", "カ", "ー", "中", "国"};
    static const std::vector<std::string> hangul = {"한", "국", "어", "문",
                                                    "장"};
    static const std::vector<std::string> supplementary = {
        "\xf0\xa0\x80\x80", "\xf0\x9f\x98\x80", "\xf0\x9d\x90\x80",
        "\xf0\x9d\x90\x81"};
    switch (pick(16)) {
      case 0:
      case 1:
      case 2:
        return word(ascii, 9) + " ";
      case 3:
        return word(ascii, 60);
      case 4:
        return word(accented, 8) + " ";
      case 5:
        return word(ascii, 4) + word(accented, 4) + word(ascii, 4);
      case 6:
      case 7:
        return word(ideographs, 12);
      case 8:
        return word(hangul, 5) + " ";
      case 9:
        return word(supplementary, 5 + pick(2) * 30);
      case 10:
        return "\n";
      case 11:
        return "\n\n";
      case 12:
        return "\r\n";
      case 13:
        return std::string(1 + pick(4), ' ');
      case 14:
        return pick(2) ? "\t" : "-";
      default:
        return word(ascii, 6) + ", ";
    }
  }

  std::mt19937 random;
};

#endif  // RUVO_CONSOLE_GENERATED_TEXTS_TEST_H_
