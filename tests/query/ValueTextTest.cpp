#include "ibx/query/RecordCache.h"
#include "ibx/query/ValueText.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

using namespace ibx;

namespace {

struct ScaledCase {
    std::int64_t value;
    int scale;
    const char* text;
};

class ScaledText : public testing::TestWithParam<ScaledCase> {};

TEST_P(ScaledText, IsTheExactDecimalInShortestForm)
{
    std::string out;
    valuetext::AppendScaled(out, GetParam().value, GetParam().scale);
    EXPECT_EQ(out, GetParam().text);
}

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(Cases, ScaledText, testing::Values(
    ScaledCase{0, 0, "0"}, ScaledCase{0, -4, "0"}, ScaledCase{42, 0, "42"}, ScaledCase{-42, 0, "-42"},
    ScaledCase{12345, -2, "123.45"}, ScaledCase{-5, -2, "-0.05"}, ScaledCase{100, -2, "1"},
    ScaledCase{120, -2, "1.2"}, ScaledCase{-1200, -3, "-1.2"}, ScaledCase{1, -18, "0.000000000000000001"},
    ScaledCase{kMin, 0, "-9223372036854775808"}, ScaledCase{kMax, 0, "9223372036854775807"},
    ScaledCase{kMin, -2, "-92233720368547758.08"}, ScaledCase{kMax, -18, "9.223372036854775807"},
    ScaledCase{kMin, -18, "-9.223372036854775808"}, ScaledCase{-32768, -4, "-3.2768"},
    ScaledCase{2147483647, -9, "2.147483647"}));

TEST(FloatText, IsTheShortestTextThatReadsBackTheSameNumber)
{
    const struct {
        double value;
        const char* text;
    } doubles[] = {{0.1, "0.1"}, {-2.5, "-2.5"}, {1.0 / 3, "0.3333333333333333"}, {1e300, "1e+300"},
                   {123456789012345.67, "123456789012345.67"}, {0.0, "0"}, {5e-324, "5e-324"},
                   {1234.56, "1234.56"}};
    for (const auto& c : doubles) {
        std::string out;
        valuetext::AppendDouble(out, c.value);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(std::strtod(out.c_str(), nullptr), c.value) << out;
    }
    const struct {
        float value;
        const char* text;
    } floats[] = {{3.4f, "3.4"}, {-0.1f, "-0.1"}, {16777216.0f, "16777216"}, {1e-3f, "0.001"}};
    for (const auto& c : floats) {
        std::string out;
        valuetext::AppendFloat(out, c.value);
        EXPECT_EQ(out, c.text);
    }
}

TEST(DateText, CountsDaysFromTheSeventeenthOfNovember1858)
{
    const struct {
        std::int32_t day;
        const char* text;
    } cases[] = {{0, "17.11.1858"}, {-1, "16.11.1858"}, {1, "18.11.1858"}, {51544, "01.01.2000"},
                 {51603, "29.02.2000"}, {15078, "28.02.1900"}, {15079, "01.03.1900"},
                 {61392, "18.12.2026"}, {-678575, "01.01.0001"}, {2973483, "31.12.9999"}};
    for (const auto& c : cases) {
        std::string out;
        valuetext::AppendDate(out, c.day);
        EXPECT_EQ(out, c.text) << c.day;
    }
}

TEST(TimeText, KeepsEveryNonZeroTenThousandth)
{
    const struct {
        std::uint32_t time;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {1, "00:00:00.0001"}, {5000, "00:00:00.5"}, {1200, "00:00:00.12"},
                 {(10 * 3600 + 11 * 60 + 12) * 10000u + 3456, "10:11:12.3456"},
                 {(23 * 3600 + 59 * 60 + 59) * 10000u + 9999, "23:59:59.9999"}};
    for (const auto& c : cases) {
        std::string out;
        valuetext::AppendTime(out, c.time);
        EXPECT_EQ(out, c.text);
    }
}

TEST(TimestampText, ShowsTheDateAloneOnlyAtExactMidnight)
{
    std::string midnight, fraction, noon;
    valuetext::AppendTimestamp(midnight, 61392, 0);
    valuetext::AppendTimestamp(fraction, 61392, 1);
    valuetext::AppendTimestamp(noon, 61392, 12 * 3600 * 10000u);
    EXPECT_EQ(midnight, "18.12.2026");
    EXPECT_EQ(fraction, "18.12.2026 00:00:00.0001");
    EXPECT_EQ(noon, "18.12.2026 12:00:00");
}

TEST(RecordCache, GrowsInStepsOfItsChunkAndKeepsEveryRow)
{
    RecordCache cache;
    ColumnLayout number;
    number.kind = FieldKind::Long;
    ColumnLayout text;
    text.kind = FieldKind::VarText;
    cache.Reset({number, text}, 3);
    EXPECT_EQ(cache.Capacity(), 0u);
    for (std::int32_t i = 0; i < 7; ++i) {
        cache.BeginRow();
        cache.SetFixed(0, &i, sizeof i);
        if (i % 2 == 0)
            cache.SetNull(1);
        else
            cache.SetBytes(1, std::string(static_cast<std::size_t>(i), 'x').data(), static_cast<std::size_t>(i));
        cache.EndRow();
        EXPECT_EQ(cache.Capacity(), static_cast<std::size_t>((i / 3 + 1) * 3));
    }
    for (int i = 0; i < 7; ++i) {
        std::string n, t;
        cache.AppendText(n, i, 0);
        cache.AppendText(t, i, 1);
        EXPECT_EQ(n, std::to_string(i));
        EXPECT_EQ(cache.IsNull(i, 1), i % 2 == 0);
        EXPECT_EQ(t, i % 2 == 0 ? std::string() : std::string(static_cast<std::size_t>(i), 'x'));
    }
    cache.Reset({number}, 0);
    cache.BeginRow();
    cache.EndRow();
    EXPECT_EQ(cache.Capacity(), 1000u);
}

} // namespace
