// uid.cc -- unique strings compare by address.

#include "unit.h"

TEST(Uid, EqualStringsShareOnePointer) {
    std::string a = "hello", b = "hel";
    b += "lo";
    EXPECT_EQ(Zu_GetUid(a.c_str()), Zu_GetUid(b.c_str()));
    EXPECT_NE(Zu_GetUid("hello"), Zu_GetUid("Hello"));
    EXPECT_STREQ(Zu_GetUid(""), "");
}
