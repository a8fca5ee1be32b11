/*
 * Checks the conversions from stored values to text, and the row cache that uses such conversions,
 * without a database. The plain functions must give the shortest exact text. The server variants
 * must give a text that ServerReadsDouble, the model of the server's own reading, turns back into
 * the same number, or else return false and leave the output alone. Since the Append functions add
 * to a string, the cases start with a fresh one, or with a known prefix that must survive.
 */
#include "ibx/query/RecordCache.h"
#include "ibx/query/ValueText.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

using namespace ibx;

namespace {

// The number meant is value * 10^scale, so 12345 with scale -2 is 123.45.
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

// The smallest value has no positive counterpart in 64 bits, so a conversion that simply negated
// it would overflow.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

INSTANTIATE_TEST_SUITE_P(Cases, ScaledText, testing::Values(
    ScaledCase{0, 0, "0"}, ScaledCase{0, -4, "0"}, ScaledCase{42, 0, "42"}, ScaledCase{-42, 0, "-42"},
    ScaledCase{12345, -2, "123.45"}, ScaledCase{-5, -2, "-0.05"}, ScaledCase{100, -2, "1"},
    ScaledCase{120, -2, "1.2"}, ScaledCase{-1200, -3, "-1.2"}, ScaledCase{1, -18, "0.000000000000000001"},
    ScaledCase{kMin, 0, "-9223372036854775808"}, ScaledCase{kMax, 0, "9223372036854775807"},
    ScaledCase{kMin, -2, "-92233720368547758.08"}, ScaledCase{kMax, -18, "9.223372036854775807"},
    ScaledCase{kMin, -18, "-9.223372036854775808"}, ScaledCase{-32768, -4, "-3.2768"},
    ScaledCase{2147483647, -9, "2.147483647"}),
    [](const auto& info) {
        // Test names may hold only letters and digits, so the sign is spelt out: -5 with scale -2
        // becomes "Minus5Scale2". The sign is cut from the text and not from the number, which
        // also works for kMin.
        const std::string value = std::to_string(info.param.value);
        return (value[0] == '-' ? "Minus" + value.substr(1) : value) + "Scale" + std::to_string(-info.param.scale);
    });

TEST(FloatText, IsTheShortestTextThatReadsBackTheSameNumber)
{
    const struct {
        double value;
        const char* text;
    } doubles[] = {{0.1, "0.1"}, {-2.5, "-2.5"}, {1.0 / 3, "0.3333333333333333"}, {1e300, "1e+300"},
                   {123456789012345.67, "123456789012345.67"}, {0.0, "0"}, {5e-324, "5e-324"},
                   {1234.56, "1234.56"}};
    // Reading back guards against a text that is short but names a neighbouring double.
    for (const auto& c : doubles) {
        std::string out;
        valuetext::AppendDouble(out, c.value);
        EXPECT_EQ(out, c.text);
        EXPECT_EQ(std::strtod(out.c_str(), nullptr), c.value) << out;
    }
    // A float needs its own function: 3.4f widened to double would print as 3.4000000953674316.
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

// Unlike ==, tells -0.0 from 0.0.
bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The server rounds twice (gathering the digits, then dividing by its power of ten),
// so the shortest text is kept only when that reading gives the same bits.
TEST(ServerText, ShortestTextWhenTheServerReadsItBackElseASteeredOne)
{
    const struct {
        double value;
        const char* shortest;   // kept as it is
    } kept[] = {{0.1, "0.1"}, {12.5, "12.5"}, {3.14, "3.14"}, {1e-5, "1e-05"}, {1e23, "1e+23"}, {0.0, "0"},
                {-0.0, "-0"}, {-2.5, "-2.5"}, {1e300, "1e+300"}};
    for (const auto& c : kept) {
        // The prefix shows that the text is appended and doesn't replace what was there.
        std::string out = "x";
        EXPECT_TRUE(valuetext::AppendServerDouble(out, c.value));
        EXPECT_EQ(out, std::string("x") + c.shortest);
    }
    // These are judged by their reading and not by a fixed text. The last one is still in reach:
    // 16 decimals and an exponent of -290 make a scale of 306, under the limit of 308.
    for (const double value : {123456789.123456789, -123456789.123456789, 0.3576297228884259 + 1e-16,
                               std::numeric_limits<double>::max(), 1.2345678901234567e-290}) {
        std::string shortest;
        valuetext::AppendDouble(shortest, value);
        std::string out;
        ASSERT_TRUE(valuetext::AppendServerDouble(out, value)) << shortest;
        EXPECT_LE(out.size(), 52u);
        const auto read = valuetext::ServerReadsDouble(out);
        ASSERT_TRUE(read) << out;
        EXPECT_TRUE(SameBits(*read, value)) << shortest << " as " << out;
    }
    // The observed case: the shortest text reads back one unit off.
    const auto off = valuetext::ServerReadsDouble("123456789.12345679");
    ASSERT_TRUE(off);
    // The 17 digits 12345678912345679 lie above 2^53, where doubles are 2 apart, so gathering them
    // already rounds, and the division by 10^8 rounds again. The result is the next double up.
    EXPECT_EQ(*off, std::nextafter(123456789.123456789, 1e300));
}

TEST(ServerText, NoTextForWhatTheServerCannotReadBack)
{
    // With 16 decimals, 1.2345678901234567e-300 would need a scale of 316, and DBL_MIN one of 324,
    // both over 308. Infinity and NaN have no number to write.
    for (const double value : {std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(), 1.2345678901234567e-300,
                               std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        // A caller may have part of a statement in the string already, so a failed call must not
        // add to it.
        std::string out = "kept";
        EXPECT_FALSE(valuetext::AppendServerDouble(out, value)) << value;
        EXPECT_EQ(out, "kept");
    }
    std::string out = "kept";
    EXPECT_FALSE(valuetext::AppendServerFloat(out, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(out, "kept");
}

// FLOAT: the double the server reads, refused above FLT_MAX, then narrowed.
TEST(ServerText, FloatsAreTheShortestTextButTheLargestOnesFitUnderFltMax)
{
    // This float hides the 64-bit kMax declared further up, within this test only.
    constexpr float kMax = std::numeric_limits<float>::max();
    const auto shortestMax = valuetext::ServerReadsDouble("3.4028235e+38");
    ASSERT_TRUE(shortestMax);
    EXPECT_GT(*shortestMax, kMax);   // the server refuses it for a FLOAT column
    for (const float value : {kMax, -kMax}) {
        std::string out;
        ASSERT_TRUE(valuetext::AppendServerFloat(out, value));
        const auto read = valuetext::ServerReadsDouble(out);
        ASSERT_TRUE(read) << out;
        // Both conditions are needed: the double must not exceed FLT_MAX, and narrowing it must
        // still give the same float.
        EXPECT_LE(std::fabs(*read), kMax) << out;
        EXPECT_EQ(static_cast<float>(*read), value) << out;
    }
    // "1e-45" is enough for the smallest float, about 1.4e-45, because it lies nearer to that than
    // to zero.
    const struct {
        float value;
        const char* text;
    } shortest[] = {{3.4f, "3.4"}, {-0.1f, "-0.1"}, {16777216.0f, "16777216"},
                    {std::numeric_limits<float>::denorm_min(), "1e-45"}, {std::numeric_limits<float>::min(), "1.1754944e-38"},
                    {-0.0f, "-0"}};
    for (const auto& c : shortest) {
        std::string out;
        EXPECT_TRUE(valuetext::AppendServerFloat(out, c.value));
        EXPECT_EQ(out, c.text);
    }
}

TEST(ServerText, ReadingRefusesLongTextsAndScalesBeyond308)
{
    // 49 zeros and three more characters make 52, the longest text accepted; one more zero is
    // refused although the value is the same.
    EXPECT_EQ(valuetext::ServerReadsDouble(std::string(49, '0') + "1.5"), 1.5);   // 52 characters
    EXPECT_FALSE(valuetext::ServerReadsDouble(std::string(50, '0') + "1.5"));
    EXPECT_EQ(valuetext::ServerReadsDouble("  -12.5"), -12.5);
    // The scale is the number of decimals less the exponent, so 1e-308 has exactly 308 and 1e-309
    // is one too far.
    EXPECT_EQ(valuetext::ServerReadsDouble("1e-308"), 1e-308);
    EXPECT_FALSE(valuetext::ServerReadsDouble("1e-309"));
    EXPECT_FALSE(valuetext::ServerReadsDouble("2.2250738585072014e-308"));   // scale 324
    EXPECT_FALSE(valuetext::ServerReadsDouble("1e309"));
    // The exponent itself is within the limit here; it is the result that doesn't fit a double.
    EXPECT_FALSE(valuetext::ServerReadsDouble("2e308"));   // past DBL_MAX
    EXPECT_FALSE(valuetext::ServerReadsDouble("3,5"));
    EXPECT_FALSE(valuetext::ServerReadsDouble(""));
    EXPECT_FALSE(valuetext::ServerReadsDouble("e5"));
}

TEST(DateText, CountsDaysFromTheSeventeenthOfNovember1858)
{
    // Day 0 is the base date and earlier days are negative. The pairs around February show the
    // century rule: 15078 and 15079 go from 28 February to 1 March, as 1900 had no leap day, while
    // 2000 had one.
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
    // The unit is a ten-thousandth of a second. Trailing zeros of the fraction go, leading ones
    // stay: 5000 gives ".5", 1200 gives ".12" and 1 gives ".0001".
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
    // The same day with times 0 and 1: a single ten-thousandth after midnight is enough to bring
    // the time out in full.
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
    // Two columns, growing by 3 rows at a time. No room is taken until the first row begins.
    cache.Reset({number, text}, 3);
    EXPECT_EQ(cache.Capacity(), 0u);
    for (std::int32_t i = 0; i < 7; ++i) {
        cache.BeginRow();
        cache.SetFixed(0, &i, sizeof i);
        // The text is a temporary that is gone after the call, and i changes with each turn, so
        // the checks below hold only if the cache copies what it is given.
        if (i % 2 == 0)
            cache.SetNull(1);
        else
            cache.SetBytes(1, std::string(static_cast<std::size_t>(i), 'x').data(), static_cast<std::size_t>(i));
        cache.EndRow();
        // Rows 0 to 2 need room for 3, rows 3 to 5 for 6, and row 6 for 9.
        EXPECT_EQ(cache.Capacity(), static_cast<std::size_t>((i / 3 + 1) * 3));
    }
    // Read only after all the growth, so rows stored before a step must have survived it. A null
    // adds nothing to the text, which is why t stays empty for even rows.
    for (int i = 0; i < 7; ++i) {
        std::string n, t;
        cache.AppendText(n, i, 0);
        cache.AppendText(t, i, 1);
        EXPECT_EQ(n, std::to_string(i));
        EXPECT_EQ(cache.IsNull(i, 1), i % 2 == 0);
        EXPECT_EQ(t, i % 2 == 0 ? std::string() : std::string(static_cast<std::size_t>(i), 'x'));
    }
    // A chunk of 0 can't grow the cache, so 1000 rows are used in its place.
    cache.Reset({number}, 0);
    cache.BeginRow();
    cache.EndRow();
    EXPECT_EQ(cache.Capacity(), 1000u);
}

} // namespace
