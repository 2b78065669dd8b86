#include "path_trust.h"

#include <gtest/gtest.h>

namespace {

const uid_t self = 1000;
const uid_t other = 65534;

struct stat entryOf(uid_t owner, mode_t mode) {
  struct stat st = {};
  st.st_uid = owner;
  st.st_mode = mode;
  return st;
}

TEST(PathTrust, ALinkIsFollowedWhenItsOwnerOrItsDirectoryIsTrusted) {
  struct Case {
    uid_t linkOwner;
    uid_t holderOwner;
    mode_t holderMode;
    bool followed;
  } cases[] = {
      {0, other, S_IFDIR | 01777, true},      // root's link in /tmp
      {self, other, S_IFDIR | 0777, true},    // the user's own, anywhere
      {other, 0, S_IFDIR | 0755, true},       // in root's directory
      {other, self, S_IFDIR | 0700, true},    // in the user's own
      {other, other, S_IFDIR | 0755, false},  // in the other user's
      {other, 0, S_IFDIR | 01777, false},     // in a sticky shared one
      {other, 0, S_IFDIR | 0775, false},      // the group may write there
      {other, self, S_IFDIR | 0757, false},   // everyone may write there
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.followed,
              followsLink(entryOf(c.linkOwner, S_IFLNK | 0777),
                          entryOf(c.holderOwner, c.holderMode), self))
        << c.linkOwner << " in " << c.holderOwner << " " << std::oct
        << c.holderMode;
  }
  // Root follows what root made, and only that, in another's directory.
  EXPECT_TRUE(
      followsLink(entryOf(0, S_IFLNK), entryOf(other, S_IFDIR | 0755), 0));
  EXPECT_FALSE(
      followsLink(entryOf(other, S_IFLNK), entryOf(other, S_IFDIR | 0755), 0));
}

TEST(PathTrust, AnExistingFileInAStickySharedDirectoryMustBeTrusted) {
  struct Case {
    uid_t fileOwner;
    uid_t holderOwner;
    mode_t holderMode;
    bool written;
  } cases[] = {
      {other, 0, S_IFDIR | 01777, false},     // planted in /tmp
      {self, 0, S_IFDIR | 01777, true},       // the user's own in /tmp
      {0, other, S_IFDIR | 01777, true},      // root's
      {other, other, S_IFDIR | 01777, true},  // the directory's owner's
      {other, 0, S_IFDIR | 0777, true},       // not sticky: the kernel's rule
      {other, 0, S_IFDIR | 01775, true},      // sticky but not shared
      {other, self, S_IFDIR | 0755, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.written,
              writesExisting(entryOf(c.fileOwner, S_IFREG | 0666),
                             entryOf(c.holderOwner, c.holderMode), self))
        << c.fileOwner << " in " << c.holderOwner << " " << std::oct
        << c.holderMode;
  }
}

TEST(PathTrust, OnlyFilesDevicesOfCharactersAndFifosAreWritableKinds) {
  EXPECT_TRUE(isWritableKind(S_IFREG | 0644));
  EXPECT_TRUE(isWritableKind(S_IFCHR | 0666));
  EXPECT_TRUE(isWritableKind(S_IFIFO | 0600));
  EXPECT_FALSE(isWritableKind(S_IFDIR | 0755));
  EXPECT_FALSE(isWritableKind(S_IFSOCK | 0777));
  EXPECT_FALSE(isWritableKind(S_IFBLK | 0660));
  EXPECT_FALSE(isWritableKind(S_IFLNK | 0777));
}

}  // namespace
