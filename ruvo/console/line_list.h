// The display lines of a broken text, held as ranges of one buffer.
#ifndef RUVO_CONSOLE_LINE_LIST_H_
#define RUVO_CONSOLE_LINE_LIST_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include <unicode/unistr.h>

/// Display lines in text order, each ending with one line feed.
///
/// The lines are not a string each. The list holds one buffer of code
/// units, which breakText shares with the text it broke (a copy of an ICU
/// string shares its buffer until either side changes), and where each line
/// begins in it, so that the lines cost little more than a byte or two
/// apiece besides that buffer. A line is made into a string only when it is
/// asked for; every line asked for is the same, unit for unit, as a string
/// per line would have been.
class LineList {
 public:
  class const_iterator;
  /// Lines cannot be changed in place, so both iterators are one.
  typedef const_iterator iterator;
  /// What a line is when asked for.
  typedef icu::UnicodeString value_type;
  /// A count of lines.
  typedef size_t size_type;

  /// Where the line feed that ends a line added by addRange comes from.
  enum class LineFeed {
    inRange,   ///< The range holds it: the text's own line feed.
    appended,  ///< The range has none; one is appended behind it.
  };

  /// An empty list.
  LineList();
  /// Takes over the lines of `other`, which is left empty.
  LineList(LineList&& other) noexcept;
  /// Takes over the lines of `other`, which is left empty.
  LineList& operator=(LineList&& other) noexcept;
  /// Not copied: a list is moved, as a copy could fail with no way to say.
  LineList(const LineList&) = delete;
  /// Not copied: a list is moved, as a copy could fail with no way to say.
  LineList& operator=(const LineList&) = delete;
  /// Releases the units and the positions.
  ~LineList();

  /// The number of lines.
  size_t size() const { return lineCount; }
  /// True when the list holds no line.
  bool empty() const { return lineCount == 0; }
  /// A copy of line `index`, its line feed included; an empty string when
  /// `index` is not below size(), or a bogus one when memory ran out.
  icu::UnicodeString operator[](size_t index) const;
  /// The first line (operator[] of 0).
  icu::UnicodeString front() const { return (*this)[0]; }
  /// The last line (operator[] of size() - 1).
  icu::UnicodeString back() const { return (*this)[size() - 1]; }
  /// Writes line `index` into `line`, reusing its buffer; empties `line`
  /// when `index` is not below size(). False when memory ran out (`line`
  /// is then bogus) or there is no such line.
  bool copyLine(size_t index, icu::UnicodeString& line) const;
  /// Where line `index` begins in the units (for breakText's lines, in the
  /// text they were broken from), in code units; for an index from size()
  /// on, where the last line ends (0 for an empty list).
  int32_t startOf(size_t index) const;
  /// The index of the line that holds code unit `unit` of the units (a
  /// line's own line feed belongs to it); size() when `unit` lies behind
  /// the last line.
  size_t lineHolding(int32_t unit) const;
  /// The first line, then each in turn.
  const_iterator begin() const;
  /// Behind the last line.
  const_iterator end() const;

  /// Appends `line` exactly as it is, as a line of its own (whether it ends
  /// with a line feed is up to the caller). False when memory ran out, after
  /// which the list is empty.
  bool push_back(const icu::UnicodeString& line);

  /// Empties the list and takes `text` as its units, sharing the buffer of
  /// `text` where ICU can (a bogus text counts as empty); lines are then
  /// added with addRange. False when memory ran out.
  bool shareUnits(const icu::UnicodeString& text);
  /// Adds the line that runs from where the last line ended (the start of
  /// the units for the first) to `to`, ended by `lineFeed`. False when
  /// memory ran out or `to` lies before the end of the last line or behind
  /// the units; the list is then as it was.
  bool addRange(int32_t to, LineFeed lineFeed);
  /// Gives back the memory reserved for lines not added.
  void compact();

 private:
  // Lines are held in groups of this many: the positions of a full group
  // go to the compact storage, those of the last one wait in `pending`.
  static constexpr size_t groupSize = 64;
  // The storage of the full groups; defined with the list's code.
  class FullGroups;

  bool addRangeBehindFullGroup(int32_t to, LineFeed lineFeed);
  uint32_t position(size_t index) const;
  bool appendedLineFeed(size_t line) const;
  void clear();

  // The code units the lines are ranges of.
  icu::UnicodeString units;
  // Null until a group is full.
  std::unique_ptr<FullGroups> fullGroups;
  // The positions in `units` where the lines of the last group begin, and
  // behind them where the last line ends; none until the list takes units
  // or a line.
  uint32_t pending[groupSize];
  size_t pendingCount = 0;
  // One bit a line of the last group: set when the line's line feed is
  // appended behind its range rather than held in it.
  uint64_t pendingLineFeeds = 0;
  size_t lineCount = 0;
  // The length of `units`, kept apart for the checks of addRange.
  int32_t unitCount = 0;
};

/// Walks the lines of a LineList in order. Each line is made, when first
/// looked at, in the iterator's own string, which one buffer serves for
/// every line: a reference to it holds until the iterator moves, and
/// changing it changes that string only, not the list.
class LineList::const_iterator {
 public:
  /// One pass, each line made in the iterator's own string.
  typedef std::input_iterator_tag iterator_category;
  /// A line.
  typedef icu::UnicodeString value_type;
  /// A distance between two iterators of one list.
  typedef ptrdiff_t difference_type;
  /// Where the current line is.
  typedef icu::UnicodeString* pointer;
  /// The current line, in the iterator's own string.
  typedef icu::UnicodeString& reference;

  /// Belongs to no list.
  const_iterator() = default;
  /// At line `index` of `list`.
  const_iterator(const LineList* list, size_t index)
      : list(list), index(index) {}

  /// The current line, with its line feed.
  icu::UnicodeString& operator*() const;
  /// The current line, with its line feed.
  icu::UnicodeString* operator->() const { return &**this; }
  /// On to the next line.
  const_iterator& operator++() {
    ++index;
    return *this;
  }
  /// On to the next line; the iterator as it was.
  const_iterator operator++(int) {
    const_iterator before = *this;
    ++index;
    return before;
  }
  /// True at the same line of the same list.
  bool operator==(const const_iterator& other) const {
    return list == other.list && index == other.index;
  }
  /// False at the same line of the same list.
  bool operator!=(const const_iterator& other) const {
    return !(*this == other);
  }

 private:
  const LineList* list = nullptr;
  size_t index = 0;
  mutable icu::UnicodeString line;
  mutable size_t madeIndex = SIZE_MAX;
};

// Runs for every line a breaking finds, so it stays small and inline: only
// a full group goes out of line.
inline bool LineList::addRange(int32_t to, LineFeed lineFeed) {
  if (pendingCount == 0 || to < 0 ||
      static_cast<uint32_t>(to) < pending[pendingCount - 1] || to > unitCount)
    return false;
  if (pendingCount == groupSize)
    return addRangeBehindFullGroup(to, lineFeed);
  pendingLineFeeds |= static_cast<uint64_t>(lineFeed == LineFeed::appended)
                      << (lineCount % groupSize);
  pending[pendingCount++] = static_cast<uint32_t>(to);
  ++lineCount;
  return true;
}

inline LineList::const_iterator LineList::begin() const {
  return const_iterator(this, 0);
}

inline LineList::const_iterator LineList::end() const {
  return const_iterator(this, size());
}

#endif  // RUVO_CONSOLE_LINE_LIST_H_
