// The breaking of text into display lines by ICU's line-break rules.
#ifndef RUVO_CONSOLE_TEXT_BREAKING_H_
#define RUVO_CONSOLE_TEXT_BREAKING_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>

class LicenseContext;
class LineBreaker;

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
  /// the units for the first) to `to`, behind which a line feed is
  /// appended when `appendLineFeed` is set; otherwise the range holds the
  /// line's line feed itself. False when memory ran out or `to` lies before
  /// the end of the last line or behind the units; the list is then as it
  /// was.
  bool addRange(int32_t to, bool appendLineFeed);
  /// Gives back the memory reserved for lines not added.
  void compact();

 private:
  // The breaking adds its lines through appendRange, inline where it runs.
  friend class LineBreaker;

  /// A growable array of plain values in memory from malloc, grown with
  /// realloc, so that a large array moves by remapping its pages instead of
  /// copying them, and running out of memory is a false result.
  template <typename T>
  class PlainArray {
   public:
    /// No values, no memory.
    PlainArray() = default;
    /// Takes over the values of `other`, which is left empty.
    PlainArray(PlainArray&& other) noexcept
        : values(std::move(other.values)),
          count(other.count),
          capacity(other.capacity) {
      other.count = other.capacity = 0;
    }
    /// Takes over the values of `other`, which is left empty.
    PlainArray& operator=(PlainArray&& other) noexcept {
      values = std::move(other.values);
      count = other.count;
      capacity = other.capacity;
      other.count = other.capacity = 0;
      return *this;
    }
    /// The number of values.
    size_t size() const { return count; }
    /// The value at `index`, below size().
    T& operator[](size_t index) { return values.get()[index]; }
    /// The value at `index`, below size().
    const T& operator[](size_t index) const { return values.get()[index]; }
    /// Makes room for `more` values beyond size(); false when memory ran
    /// out, the values unchanged.
    bool reserveMore(size_t more);
    /// Appends `value` into room made by reserveMore.
    void pushReserved(T value) { values.get()[count++] = value; }
    /// Appends `added` values into room made by reserveMore and returns
    /// where they go, for the caller to fill.
    T* appendReserved(size_t added) {
      T* at = values.get() + count;
      count += added;
      return at;
    }
    /// Gives back the room beyond size().
    void shrink();
    /// Drops every value and the memory.
    void clear();

   private:
    struct Release {
      void operator()(T* pointer) const { std::free(pointer); }
    };
    std::unique_ptr<T, Release> values;
    size_t count = 0;
    size_t capacity = 0;
  };

  /// Where a group of positions begins, and in which array its offsets
  /// from there lie: the top two bits name the array (one, two or four
  /// bytes an offset), the rest is the group's place in it.
  struct Group {
    /// The group's first position.
    uint32_t base;
    /// The array and the place in it.
    uint32_t slot;
  };

  static constexpr size_t groupSize = 64;

  bool appendRange(int32_t to, bool appendLineFeed);
  uint32_t position(size_t index) const;
  bool appendedLineFeed(size_t line) const;
  bool makeRoom();
  bool flushGroup();
  void clear();

  // The code units the lines are ranges of.
  icu::UnicodeString units;
  // The positions in `units` where the lines begin, and behind them where
  // the last one ends. Full groups of them are stored as offsets from the
  // group's first position, in as few bytes as the group's span allows; the
  // positions of the last group wait in `pending` until it is full.
  PlainArray<Group> groups;
  PlainArray<uint8_t> offsets8;
  PlainArray<uint16_t> offsets16;
  PlainArray<uint32_t> offsets32;
  // One bit a line, 64 lines to a word: set when the line's line feed is
  // appended behind its range rather than held in it. The bits of the
  // lines behind the last full word wait in `pendingLineFeeds`.
  PlainArray<uint64_t> appendedLineFeeds;
  uint32_t pending[groupSize];
  size_t pendingCount = 0;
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

inline LineList::const_iterator LineList::begin() const {
  return const_iterator(this, 0);
}

inline LineList::const_iterator LineList::end() const {
  return const_iterator(this, size());
}

/// The display lines of one text, broken only as far as they are asked
/// for, so that the first screen of a long licence is shown without
/// waiting for the breaking of the rest. Line by line they are the lines
/// breakText gives for the same text and width.
class LazyLines {
 public:
  /// Starts breaking `text` as breakText would and breaks its first line;
  /// null, after the diagnostics of breakText, when the breaking cannot
  /// start or fails or the text gives no line. The lines share the buffer
  /// of `text`, which stays as it is.
  static std::unique_ptr<LazyLines> start(const icu::Locale& locale,
                                          const icu::UnicodeString& text,
                                          int width);
  /// Releases the lines and the breaking.
  ~LazyLines();
  LazyLines(const LazyLines&) = delete;
  LazyLines& operator=(const LazyLines&) = delete;

  /// True when line `index` exists, after breaking on to it; false behind
  /// the last line, and when the breaking failed (failed() tells which).
  /// SIZE_MAX breaks the whole text.
  bool hasLine(size_t index);
  /// True once a line could not be added (memory ran out, after its
  /// diagnostic): no further line comes.
  bool failed() const { return breakFailed; }
  /// The lines broken so far; every line once hasLine has been false.
  const LineList& lines() const { return list; }
  /// The index of the line that holds code unit `unit` of the text, after
  /// breaking on to it: a line's own line feed belongs to it. The number of
  /// lines when `unit` lies behind the text, or when the breaking failed
  /// (failed() tells which).
  size_t lineHolding(int32_t unit);
  /// Breaks the rest and hands over every line, leaving this empty; null
  /// when the breaking failed.
  std::unique_ptr<LineList> takeAll();

 private:
  LazyLines();

  LineList list;
  // Gone once the text is broken to its end or the breaking failed.
  std::unique_ptr<LineBreaker> breaker;
  bool breakFailed = false;
};

/// Columns that `text` takes under `locale`: 2 per code unit above U+007F
/// in Korean, Japanese and Chinese, 1 per code unit otherwise.
int displayWidth(const icu::Locale& locale, const icu::UnicodeString& text);
/// displayWidth under the context's current locale.
int displayWidth(const LicenseContext& context, const icu::UnicodeString& text);

/// Breaks `text` into lines narrower than `width` columns under the line
/// rules of `locale`, cutting hard only a unit too wide by itself (by
/// `width` code units; in Korean, Japanese and Chinese behind the last code
/// unit that fits, at least one character, never inside a surrogate pair).
/// A width below 1 counts as 1. Null on failure (an empty text yields no
/// line); the cost grows linearly with the text. The lines share the
/// buffer of `text` (which stays as it is): they keep it alive, and a later
/// change to `text` makes it a copy of its own first.
std::unique_ptr<LineList> breakText(const icu::Locale& locale,
                                    const icu::UnicodeString& text, int width);
/// breakText under the context's current locale.
std::unique_ptr<LineList> breakText(const LicenseContext& context,
                                    const icu::UnicodeString& text, int width);

#endif  // RUVO_CONSOLE_TEXT_BREAKING_H_
