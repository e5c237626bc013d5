#include <gtest/gtest.h>

#include "fs/path.h"

TEST(NameOffset, EndsAfterLastSeparator) { EXPECT_EQ(NameOffset(L"C:\\a\\b"), 5u); }
