/*
 * Checks the decoding of code page 1251 into Unicode, including byte 0x98, which has no character
 * and becomes U+FFFD.
 */
#include "rtl/Cp1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, DecodesAsciiLettersAndSigns)
{
    EXPECT_EQ(rtl::FromCp1251("abc"), QStringLiteral("abc"));
    EXPECT_EQ(rtl::FromCp1251("\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC"), QStringLiteral("Копировать"));
    EXPECT_EQ(rtl::FromCp1251("\xA8\xB8\xB9\x88\xA0"), QStringLiteral("Ёё№€\u00a0"));
    // The explicit length keeps the leading zero byte in the input.
    EXPECT_EQ(rtl::FromCp1251(std::string_view("\0x", 2)), QString(QChar(0)) + QLatin1Char('x'));
    EXPECT_EQ(rtl::FromCp1251("\x98"), QString(QChar(0xFFFD)));
}

} // namespace
