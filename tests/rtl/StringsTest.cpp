/*
 * Runs rtl::Trim over a table of named inputs, each a test of its own, and compares the whole
 * result.
 */
#include "rtl/Strings.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
    const char* name;
    const char16_t* input;
    const char16_t* expected;
};

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesControlsAndBlanksAtBothEndsOnly)
{
    const auto& c = GetParam();
    EXPECT_EQ(rtl::Trim(QString::fromUtf16(c.input)), QString::fromUtf16(c.expected));
}

// In ControlsAndBlanks five characters go from the front and three from the end, while the blank
// between a and b stays.
INSTANTIATE_TEST_SUITE_P(Cases, TrimTest, testing::Values(
    TrimCase{"Empty", u"", u""},
    TrimCase{"OnlyBlanks", u"   ", u""},
    TrimCase{"ControlsAndBlanks", u"\t\r\n\x01 a b \x1f\x20", u"a b"},
    TrimCase{"NonBreakingSpaceStays", u"\u00a0a\u00a0", u"\u00a0a\u00a0"},
    TrimCase{"PathWithLineBreak", u" /x/Tarnok.gdb\n", u"/x/Tarnok.gdb"},
    TrimCase{"ExclamationMarkStays", u"!x!", u"!x!"}),   // 0x21 is the first kept code
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
