#include "line_list.h"

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "text_breaking_fixture_test.h"

namespace {

using namespace testing_support;

// Lists made by breakText, whose lines are ranges of the text, and lists
// made line by line.
// Each line by every way of reading it: index, iterator and copyLine.
std::vector<std::string> linesReadEveryWay(const LineList& lines) {
  std::vector<std::string> byIndex, byIterator, byCopy;
  for (size_t i = 0; i < lines.size(); ++i)
    byIndex.push_back(utf8(lines[i]));
  for (const icu::UnicodeString& line : lines)
    byIterator.push_back(utf8(line));
  icu::UnicodeString reused;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines.copyLine(i, reused));
    byCopy.push_back(utf8(reused));
  }
  EXPECT_EQ(byIndex, byIterator);
  EXPECT_EQ(byIndex, byCopy);
  return byIndex;
}

// Runs of empty lines, of lines of hundreds of units and of thousands, and
// hard cuts among them: the positions of 64 lines at a time are stored in
// one, two or four bytes each by how far they spread.
TEST(LineList, HoldsEveryLineWhateverTheSpanOfItsNeighbours) {
  std::string text;
  std::vector<std::string> expected;
  auto addLines = [&](int count, int length, char letter) {
    for (int i = 0; i < count; ++i) {
      std::string line(static_cast<size_t>(length), letter);
      text += line + "\n";
      expected.push_back(line + "\n");
    }
  };
  addLines(200, 0, 'x');
  addLines(100, 300, 'b');
  addLines(70, 1500, 'c');
  addLines(3, 0, 'x');
  // One word of 5000 units: two hard cuts, then the rest with its line feed.
  text += std::string(5000, 'd') + "\n";
  expected.push_back(std::string(2000, 'd') + "\n");
  expected.push_back(std::string(2000, 'd') + "\n");
  expected.push_back(std::string(1000, 'd') + "\n");
  addLines(130, 7, 'e');
  text += "tail";
  expected.push_back("tail\n");

  std::unique_ptr<LineList> lines = breakText(icu::Locale("en"), u(text), 2000);
  ASSERT_TRUE(lines);
  EXPECT_EQ(expected.size(), lines->size());
  EXPECT_EQ(expected, linesReadEveryWay(*lines));
  EXPECT_EQ(expected.front(), utf8(lines->front()));
  EXPECT_EQ(expected.back(), utf8(lines->back()));

  // The same lines appended one by one.
  LineList appended;
  for (const std::string& line : expected)
    ASSERT_TRUE(appended.push_back(u(line)));
  EXPECT_EQ(expected, linesReadEveryWay(appended));
}

TEST(LineList, KeepsItsLinesWhenTheTextChangesOrGoes) {
  std::unique_ptr<icu::UnicodeString> text(
      new icu::UnicodeString(u(std::string(100, 'a') + "\nshort\nend")));
  std::unique_ptr<LineList> lines = breakText(icu::Locale("en"), *text, 80);
  ASSERT_TRUE(lines);
  const std::vector<std::string> before = linesReadEveryWay(*lines);
  text->setCharAt(0, u'Z');
  text->append(u(" and more"));
  EXPECT_EQ(before, linesReadEveryWay(*lines));
  text.reset();
  EXPECT_EQ(before, linesReadEveryWay(*lines));
  EXPECT_EQ(std::string(80, 'a') + "\n", before[0]);
}

TEST(LineList, LinesAreCopiesThatChangeNothingInTheList) {
  std::unique_ptr<LineList> lines =
      breakText(icu::Locale("en"), u("one\ntwo"), 80);
  ASSERT_TRUE(lines);
  for (icu::UnicodeString& line : *lines)
    line.append(u("!"));
  icu::UnicodeString first = (*lines)[0];
  first.truncate(0);
  EXPECT_EQ((std::vector<std::string>{"one\n", "two\n"}),
            linesReadEveryWay(*lines));
}

TEST(LineList, HasNoLineOutOfRangeAndMovesItsLinesAway) {
  std::unique_ptr<LineList> lines =
      breakText(icu::Locale("en"), u("ab\ncd"), 80);
  ASSERT_TRUE(lines);
  icu::UnicodeString line = u("left over");
  EXPECT_FALSE(lines->copyLine(2, line));
  EXPECT_TRUE(line.isEmpty());
  EXPECT_TRUE((*lines)[2].isEmpty());
  EXPECT_TRUE(lines->end() == std::next(lines->begin(), 2));

  LineList moved(std::move(*lines));
  EXPECT_TRUE(lines->empty());
  EXPECT_TRUE(LineList().empty());
  EXPECT_TRUE(LineList().back().isEmpty());
  LineList assigned;
  assigned = std::move(moved);
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ((std::vector<std::string>{"ab\n", "cd\n"}),
            linesReadEveryWay(assigned));
}

TEST(LineList, TakesOnlyRangesThatFollowEachOtherInItsUnits) {
  LineList lines;
  EXPECT_FALSE(lines.addRange(0, LineList::LineFeed::appended));
  ASSERT_TRUE(lines.shareUnits(u("abc\ndef")));
  EXPECT_TRUE(lines.addRange(4, LineList::LineFeed::inRange));
  EXPECT_FALSE(lines.addRange(3, LineList::LineFeed::appended));
  EXPECT_FALSE(lines.addRange(8, LineList::LineFeed::appended));
  EXPECT_TRUE(lines.addRange(7, LineList::LineFeed::appended));
  EXPECT_TRUE(lines.push_back(u("ghi")));
  EXPECT_TRUE(lines.addRange(7 + 3, LineList::LineFeed::appended));
  lines.compact();
  EXPECT_EQ((std::vector<std::string>{"abc\n", "def\n", "ghi", "\n"}),
            linesReadEveryWay(lines));

  // A new text starts the list over; a bogus one is an empty one.
  ASSERT_TRUE(lines.shareUnits(icu::UnicodeString()));
  EXPECT_TRUE(lines.empty());
  icu::UnicodeString bogus;
  bogus.setToBogus();
  ASSERT_TRUE(lines.shareUnits(bogus));
  EXPECT_TRUE(lines.addRange(0, LineList::LineFeed::appended));
  EXPECT_EQ(std::vector<std::string>{"\n"}, linesReadEveryWay(lines));
}

}  // namespace
