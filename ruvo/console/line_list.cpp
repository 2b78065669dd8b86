#include "line_list.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace {

const UChar lineFeed = 0x000A;

// A growable array of plain values in memory from malloc, grown with
// realloc, so that a large array moves by remapping its pages instead of
// copying them, and running out of memory is a false result.
template <typename T>
class PlainArray {
 public:
  size_t size() const { return count; }
  T& operator[](size_t index) { return values.get()[index]; }
  const T& operator[](size_t index) const { return values.get()[index]; }
  // Makes room for `more` values beyond size(); false when memory ran out,
  // the values unchanged.
  bool reserveMore(size_t more);
  // Appends `value` into room made by reserveMore.
  void pushReserved(T value) { values.get()[count++] = value; }
  // Appends `added` values into room made by reserveMore and returns where
  // they go, for the caller to fill.
  T* appendReserved(size_t added) {
    T* at = values.get() + count;
    count += added;
    return at;
  }
  // Gives back the room beyond size().
  void shrink();

 private:
  struct Release {
    void operator()(T* pointer) const { std::free(pointer); }
  };
  std::unique_ptr<T, Release> values;
  size_t count = 0;
  size_t capacity = 0;
};

template <typename T>
bool PlainArray<T>::reserveMore(size_t more) {
  static_assert(std::is_trivially_copyable<T>::value,
                "moved by realloc, so copied bytewise");
  if (more <= capacity - count)
    return true;
  const size_t most = std::numeric_limits<size_t>::max() / sizeof(T);
  if (more > most - count)
    return false;
  // Doubling keeps the cost of growth linear; the start keeps small lists
  // (a prompt) in one small block.
  size_t grown = std::max<size_t>(capacity <= most / 2 ? capacity * 2 : most,
                                  std::max<size_t>(count + more, 16));
  void* moved = std::realloc(values.get(), grown * sizeof(T));
  if (!moved)
    return false;
  values.release();
  values.reset(static_cast<T*>(moved));
  capacity = grown;
  return true;
}

template <typename T>
void PlainArray<T>::shrink() {
  if (count == capacity)
    return;
  if (count == 0) {
    values.reset();
    capacity = 0;
    return;
  }
  // Shrinking in place may still fail; the larger block then stays.
  void* moved = std::realloc(values.get(), count * sizeof(T));
  if (!moved)
    return;
  values.release();
  values.reset(static_cast<T*>(moved));
  capacity = count;
}

// Which array of offsets a group uses, in the top bits of its slot.
const uint32_t slotFormatShift = 30;
const uint32_t slotPlaceMask = (1u << slotFormatShift) - 1;
enum OffsetFormat : uint32_t { oneByte = 0, twoBytes = 1, fourBytes = 2 };

}  // namespace

// The positions where the lines of the full groups begin, each group
// stored as offsets from its first position in as few bytes as the group's
// span allows, and the bits that tell their appended line feeds, 64 lines
// to a word.
class LineList::FullGroups {
 public:
  // The number of full groups.
  size_t size() const { return groups.size(); }
  // Stores the `groupSize` positions from `positions` and the bits of the
  // group's lines as the next group; false when memory ran out, nothing
  // stored.
  bool store(const uint32_t* positions, uint64_t lineFeeds);
  // Position `member` of group `group`, below size().
  uint32_t at(size_t group, size_t member) const;
  // The bits of the lines of group `group`, below size().
  uint64_t lineFeeds(size_t group) const { return appendedLineFeeds[group]; }
  // Gives back the room beyond the groups held.
  void compact();

 private:
  // Where a group of positions begins, and in which array its offsets from
  // there lie: the top two bits name the array (one, two or four bytes an
  // offset), the rest is the group's place in it.
  struct Group {
    uint32_t base;
    uint32_t slot;
  };

  // Appends the offsets of the group's positions from its first to
  // `array` and sets `place` to the group's place there; false when memory
  // ran out, nothing appended.
  template <typename T>
  static bool appendOffsets(PlainArray<T>& array, const uint32_t* positions,
                            size_t& place);

  PlainArray<Group> groups;
  PlainArray<uint8_t> offsets8;
  PlainArray<uint16_t> offsets16;
  PlainArray<uint32_t> offsets32;
  PlainArray<uint64_t> appendedLineFeeds;
};

// A group goes to the array of the narrowest offsets that hold its span: a
// run of empty or very short lines takes one byte a line, lines of up to a
// terminal's width two. All room is made first, so that running out of
// memory leaves every array as it was.
bool LineList::FullGroups::store(const uint32_t* positions,
                                 uint64_t lineFeeds) {
  const uint32_t base = positions[0];
  const uint32_t span = positions[groupSize - 1] - base;
  if (!groups.reserveMore(1) || !appendedLineFeeds.reserveMore(1))
    return false;
  uint32_t format;
  size_t place;
  bool stored;
  if (span <= std::numeric_limits<uint8_t>::max()) {
    format = oneByte;
    stored = appendOffsets(offsets8, positions, place);
  } else if (span <= std::numeric_limits<uint16_t>::max()) {
    format = twoBytes;
    stored = appendOffsets(offsets16, positions, place);
  } else {
    format = fourBytes;
    stored = appendOffsets(offsets32, positions, place);
  }
  if (!stored)
    return false;
  // Units are counted in 31 bits, so no array holds more groups than the
  // place bits can name.
  groups.pushReserved(
      Group{base, format << slotFormatShift | static_cast<uint32_t>(place)});
  appendedLineFeeds.pushReserved(lineFeeds);
  return true;
}

template <typename T>
bool LineList::FullGroups::appendOffsets(PlainArray<T>& array,
                                         const uint32_t* positions,
                                         size_t& place) {
  place = array.size() / groupSize;
  if (!array.reserveMore(groupSize))
    return false;
  // Made apart and copied: bytes written through a pointer might be any
  // object, `positions` among them, which would keep the loop from running
  // on vectors.
  T offsets[groupSize];
  for (size_t i = 0; i < groupSize; ++i)
    offsets[i] = static_cast<T>(positions[i] - positions[0]);
  memcpy(array.appendReserved(groupSize), offsets, sizeof offsets);
  return true;
}

uint32_t LineList::FullGroups::at(size_t group, size_t member) const {
  const Group& found = groups[group];
  size_t place = (found.slot & slotPlaceMask) * groupSize + member;
  switch (found.slot >> slotFormatShift) {
    case oneByte:
      return found.base + offsets8[place];
    case twoBytes:
      return found.base + offsets16[place];
    default:
      return found.base + offsets32[place];
  }
}

void LineList::FullGroups::compact() {
  groups.shrink();
  offsets8.shrink();
  offsets16.shrink();
  offsets32.shrink();
  appendedLineFeeds.shrink();
}

LineList::LineList() = default;

LineList::LineList(LineList&& other) noexcept { *this = std::move(other); }

LineList& LineList::operator=(LineList&& other) noexcept {
  if (this != &other) {
    units = std::move(other.units);
    fullGroups = std::move(other.fullGroups);
    std::copy(other.pending, other.pending + other.pendingCount, pending);
    pendingCount = other.pendingCount;
    pendingLineFeeds = other.pendingLineFeeds;
    lineCount = other.lineCount;
    unitCount = other.unitCount;
    other.clear();
  }
  return *this;
}

LineList::~LineList() = default;

void LineList::clear() {
  units.remove();
  fullGroups.reset();
  pendingCount = 0;
  pendingLineFeeds = 0;
  lineCount = 0;
  unitCount = 0;
}

// The line's position follows a full group, and its bit fills the group's
// word, at the same line, since the positions begin with the start of the
// first line.
bool LineList::addRangeBehindFullGroup(int32_t to, LineFeed lineFeed) {
  static_assert(groupSize == 64, "a group's lines fill one word of bits");
  if (!fullGroups) {
    fullGroups.reset(new (std::nothrow) FullGroups);
    if (!fullGroups)
      return false;
  }
  const uint64_t lineFeeds =
      pendingLineFeeds | static_cast<uint64_t>(lineFeed == LineFeed::appended)
                             << (groupSize - 1);
  if (!fullGroups->store(pending, lineFeeds))
    return false;
  pending[0] = static_cast<uint32_t>(to);
  pendingCount = 1;
  pendingLineFeeds = 0;
  ++lineCount;
  return true;
}

bool LineList::appendedLineFeed(size_t line) const {
  const size_t group = line / groupSize;
  const uint64_t bits = fullGroups && group < fullGroups->size()
                            ? fullGroups->lineFeeds(group)
                            : pendingLineFeeds;
  return (bits >> (line % groupSize) & 1) != 0;
}

uint32_t LineList::position(size_t index) const {
  const size_t group = index / groupSize;
  const size_t member = index % groupSize;
  if (!fullGroups || group == fullGroups->size())
    return pending[member];
  return fullGroups->at(group, member);
}

bool LineList::shareUnits(const icu::UnicodeString& text) {
  clear();
  if (!text.isBogus()) {
    units = text;
    if (units.isBogus())
      return false;
  }
  unitCount = units.length();
  pending[0] = 0;
  pendingCount = 1;
  return true;
}

bool LineList::push_back(const icu::UnicodeString& line) {
  if (pendingCount == 0) {
    pending[0] = static_cast<uint32_t>(units.length());
    pendingCount = 1;
  }
  const int32_t before = units.length();
  if (line.length() > std::numeric_limits<int32_t>::max() - before) {
    clear();
    return false;
  }
  units.append(line);
  unitCount = units.length();
  // ICU leaves a string it could not grow bogus, its units lost.
  if (units.isBogus() || !addRange(unitCount, LineFeed::inRange)) {
    clear();
    return false;
  }
  return true;
}

void LineList::compact() {
  if (fullGroups)
    fullGroups->compact();
}

int32_t LineList::startOf(size_t index) const {
  if (lineCount == 0)
    return 0;
  return static_cast<int32_t>(position(index < lineCount ? index : lineCount));
}

size_t LineList::lineHolding(int32_t unit) const {
  if (lineCount == 0 || startOf(lineCount) <= unit)
    return lineCount;
  // The last line that begins at or before the unit.
  size_t low = 0, high = lineCount - 1;
  while (low < high) {
    const size_t middle = low + (high - low + 1) / 2;
    if (startOf(middle) <= unit)
      low = middle;
    else
      high = middle - 1;
  }
  return low;
}

bool LineList::copyLine(size_t index, icu::UnicodeString& line) const {
  // A string left bogus by an earlier failure takes no buffer until emptied.
  if (line.isBogus())
    line.remove();
  if (index >= size()) {
    line.remove();
    return false;
  }
  const int32_t from = static_cast<int32_t>(position(index));
  const int32_t count = static_cast<int32_t>(position(index + 1)) - from;
  const int appended = appendedLineFeed(index) ? 1 : 0;
  // Written in place: at most one allocation, of the final size, and none
  // at all once the buffer is large enough.
  UChar* buffer = line.getBuffer(count + appended);
  if (!buffer)
    return false;
  if (count > 0)
    memcpy(buffer, units.getBuffer() + from, count * sizeof(UChar));
  if (appended)
    buffer[count] = lineFeed;
  line.releaseBuffer(count + appended);
  return true;
}

icu::UnicodeString LineList::operator[](size_t index) const {
  icu::UnicodeString line;
  copyLine(index, line);
  return line;
}

icu::UnicodeString& LineList::const_iterator::operator*() const {
  if (madeIndex != index) {
    list->copyLine(index, line);
    madeIndex = index;
  }
  return line;
}
