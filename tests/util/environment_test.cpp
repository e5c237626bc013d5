/*
 * Tests ReadEnvironmentVariable on values set in this process with SetEnvironmentVariableW: any
 * length reads back whole, while a missing or empty variable returns false and leaves the output
 * as it was. Each test removes the variable when it ends.
 */
#include "util/environment.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

TEST(ReadEnvironmentVariable, ReadsValuesOfAnyLength)
{
    // The lengths include three neighbouring ones around 260 and one far past them.
    for (size_t length : {1u, 259u, 260u, 261u, 5000u}) {
        std::wstring value;
        for (size_t i = 0; i < length; ++i) value.push_back(static_cast<wchar_t>(L'a' + i % 26));
        ASSERT_TRUE(SetEnvironmentVariableW(L"KORVID_TEST_VALUE", value.c_str()));
        std::wstring out;
        EXPECT_TRUE(ReadEnvironmentVariable(L"KORVID_TEST_VALUE", out)) << length;
        // The comparison uses == so that a failure prints only the lengths, not the whole value.
        EXPECT_TRUE(out == value) << length << " read as " << out.size();
    }
    SetEnvironmentVariableW(L"KORVID_TEST_VALUE", nullptr);
}

TEST(ReadEnvironmentVariable, MissingAndEmptyCountAsAbsentAndLeaveTheOutputAlone)
{
    SetEnvironmentVariableW(L"KORVID_TEST_VALUE", nullptr);
    std::wstring out = L"kept";
    EXPECT_FALSE(ReadEnvironmentVariable(L"KORVID_TEST_VALUE", out));
    EXPECT_EQ(L"kept", out);
    ASSERT_TRUE(SetEnvironmentVariableW(L"KORVID_TEST_VALUE", L""));
    EXPECT_FALSE(ReadEnvironmentVariable(L"KORVID_TEST_VALUE", out));
    EXPECT_EQ(L"kept", out);
    SetEnvironmentVariableW(L"KORVID_TEST_VALUE", nullptr);
}
