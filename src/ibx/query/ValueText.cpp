#include "ibx/query/ValueText.h"

#include <charconv>
#include <system_error>

namespace ibx::valuetext {

namespace {

// Days from 1.1.1970 to 17.11.1858, the origin of the server's day numbers.
constexpr std::int64_t kOriginFromEpoch = -40587;
constexpr std::uint32_t kTicksPerSecond = 10000;

void AppendDigits(std::string& out, unsigned value, int width)
{
    char buf[16];
    int n = 0;
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = n; i < width; ++i)
        out += '0';
    while (n > 0)
        out += buf[--n];
}

template <typename T>
void AppendShortest(std::string& out, T value)
{
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    if (result.ec == std::errc())
        out.append(buf, result.ptr);
}

} // namespace

void AppendScaled(std::string& out, std::int64_t value, int scale)
{
    // Work on the magnitude as unsigned so that INT64_MIN has one too.
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                       : static_cast<std::uint64_t>(value);
    char digits[32];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    const int decimals = scale < 0 ? -scale : 0;
    // Leading zeros so that at least one digit stands before the point.
    while (n <= decimals)
        digits[n++] = '0';
    // digits[] is least significant first; trailing zeros of the fraction go.
    int low = 0;
    while (low < decimals && digits[low] == '0')
        ++low;

    // A negative value has a non-zero digit somewhere, so no "-0" can come out.
    if (negative)
        out += '-';
    for (int i = n - 1; i >= decimals; --i)
        out += digits[i];
    if (low < decimals) {
        out += '.';
        for (int i = decimals - 1; i >= low; --i)
            out += digits[i];
    }
    if (scale > 0)
        out.append(static_cast<std::size_t>(scale), '0');
}

void AppendDouble(std::string& out, double value)
{
    AppendShortest(out, value);
}

void AppendFloat(std::string& out, float value)
{
    AppendShortest(out, value);
}

CivilDate DateOfDay(std::int32_t day) noexcept
{
    // Days since 1.3.0000 in 400-year eras (H. Hinnant's civil_from_days).
    const std::int64_t z = day + kOriginFromEpoch + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
    return {static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

void AppendDate(std::string& out, std::int32_t day)
{
    const CivilDate date = DateOfDay(day);
    AppendDigits(out, static_cast<unsigned>(date.day), 2);
    out += '.';
    AppendDigits(out, static_cast<unsigned>(date.month), 2);
    out += '.';
    if (date.year < 0) {
        out += '-';
        AppendDigits(out, static_cast<unsigned>(-date.year), 4);
    } else {
        AppendDigits(out, static_cast<unsigned>(date.year), 4);
    }
}

void AppendTime(std::string& out, std::uint32_t time)
{
    const std::uint32_t seconds = time / kTicksPerSecond;
    std::uint32_t fraction = time % kTicksPerSecond;
    AppendDigits(out, seconds / 3600, 2);
    out += ':';
    AppendDigits(out, seconds / 60 % 60, 2);
    out += ':';
    AppendDigits(out, seconds % 60, 2);
    if (fraction != 0) {
        int width = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --width;
        }
        out += '.';
        AppendDigits(out, fraction, width);
    }
}

void AppendTimestamp(std::string& out, std::int32_t day, std::uint32_t time)
{
    AppendDate(out, day);
    if (time != 0) {
        out += ' ';
        AppendTime(out, time);
    }
}

} // namespace ibx::valuetext
