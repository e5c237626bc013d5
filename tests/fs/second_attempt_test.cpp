#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/second_attempt.h"
#include "scratch.h"

namespace {

// Wine, unlike Windows, accepts plain paths far beyond 260 characters, so the long-path tests pass
// there on the first attempt. The order of attempts is checked here on the rule itself.
class SecondAttemptTest : public ScratchTest {
protected:
    // Every path the call was given; the call fails for paths in failing_.
    std::vector<std::wstring> Attempts(const std::wstring& path, PlainAttempt plain = PlainAttempt::UnlessNamesAnother)
    {
        std::vector<std::wstring> seen;
        bool ok = CallWithSecondAttempt(
            path,
            [&](const std::wstring& p) {
                seen.push_back(p);
                for (const std::wstring& f : failing_) {
                    if (f == p) return false;
                }
                return true;
            },
            [](bool result) { return !result; }, plain);
        results_.push_back(ok);
        return seen;
    }

    std::vector<std::wstring> failing_;
    std::vector<bool> results_;
};

TEST_F(SecondAttemptTest, PlainSucceeds)
{
    EXPECT_EQ(Attempts(L"C:\\dir\\file"), std::vector<std::wstring>{L"C:\\dir\\file"});
}

TEST_F(SecondAttemptTest, PlainFailsThenExtended)
{
    failing_ = {L"C:\\dir\\file"};
    EXPECT_EQ(Attempts(L"C:\\dir\\file"), (std::vector<std::wstring>{L"C:\\dir\\file", L"\\\\?\\C:\\dir\\file"}));
    EXPECT_TRUE(results_.back());
    failing_ = {L"name", L"\\\\?\\" + root_ + L"\\name"};
    EXPECT_EQ(Attempts(L"name"), (std::vector<std::wstring>{L"name", L"\\\\?\\" + root_ + L"\\name"}));
    EXPECT_FALSE(results_.back());  // the repeat's result counts
}

TEST_F(SecondAttemptTest, NoExtendedForm)
{
    failing_ = {L"", L"C:name"};
    EXPECT_EQ(Attempts(L""), std::vector<std::wstring>{L""});
    EXPECT_EQ(Attempts(L"C:name"), std::vector<std::wstring>{L"C:name"});
}

TEST_F(SecondAttemptTest, NameEndingInDotGoesStraightToExtendedForm)
{
    EXPECT_EQ(Attempts(L"C:\\dir\\name."), std::vector<std::wstring>{L"\\\\?\\C:\\dir\\name."});
    EXPECT_EQ(Attempts(L"C:\\dir\\name.", PlainAttempt::Always), std::vector<std::wstring>{L"C:\\dir\\name."});
}

}  // namespace
