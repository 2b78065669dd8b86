/*
 * Checks the lookup on a made-up password text, then on the machine's own file for root.
 */
#include "login_name.h"

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(LoginName, IsTheFirstEntryOfTheUserId) {
  const std::string passwd =
      "root:x:0:0:root:/root:/bin/bash\n"
      "broken line\n"
      ":x:1000:1000::/:/bin/sh\n"
      "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n"
      "alias:x:65534:65534::/:/bin/sh\n"
      "kim:x:10000:10000:Kim:/home/kim:/bin/sh";
  // 65534 has two entries and the first wins; 6553 is only its prefix and must find nothing; kim's
  // entry ends without a line feed.
  struct Case {
    uid_t uid;
    const char* name;
  } cases[] = {
      {0, "root"}, {65534, "nobody"}, {10000, "kim"},
      {1000, ""},  {1, ""},           {6553, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.name, loginNameIn(passwd, c.uid)) << c.uid;
}

TEST(LoginName, OfRootComesFromThePasswordFile) {
  EXPECT_EQ("root", loginNameOf(0));
}

}  // namespace
