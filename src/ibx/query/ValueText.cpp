#include "ibx/query/ValueText.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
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
std::string_view Shortest(char (&buf)[64], T value)
{
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return result.ec == std::errc() ? std::string_view(buf, static_cast<std::size_t>(result.ptr - buf))
                                    : std::string_view();
}

template <typename T>
void AppendShortest(std::string& out, T value)
{
    char buf[64];
    out += Shortest(buf, value);
}

// ---- How the server reads a text into a double ----

// Longer texts fail; a scale beyond this is out of range.
constexpr std::size_t kServerTextLimit = 52;
constexpr int kMaxScale = 308;

// The server's powers of ten: 10^n is the product high[n / 32] * low[n % 32] of the
// doubles nearest to 10^0..10^31 and to 10^0, 10^32, ..., 10^288, rounded once.
constexpr double kLowPowers[32] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                   1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31};
constexpr double kHighPowers[10] = {1e0, 1e32, 1e64, 1e96, 1e128, 1e160, 1e192, 1e224, 1e256, 1e288};

constexpr std::array<double, kMaxScale + 1> MakePowers()
{
    std::array<double, kMaxScale + 1> powers{};
    for (int n = 0; n <= kMaxScale; ++n)
        powers[static_cast<std::size_t>(n)] = kHighPowers[n / 32] * kLowPowers[n % 32];
    return powers;
}
constexpr std::array<double, kMaxScale + 1> kPowers = MakePowers();

// The gathered digits divided by 10^scale; |scale| <= kMaxScale.
double Scaled(double digits, int scale) noexcept
{
    if (scale > 0)
        return digits / kPowers[static_cast<std::size_t>(scale)];
    if (scale < 0)
        return digits * kPowers[static_cast<std::size_t>(-scale)];
    return digits;
}

// One rounding per step, as the server does: this file is built without contraction
// of the multiply and add.
double Gathered(double value, char digit) noexcept
{
    return value * 10.0 + static_cast<double>(digit - '0');
}

bool SameBits(double a, double b) noexcept
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool SameBits(float a, float b) noexcept
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// ---- Texts steered to the server's reading ----

// A decimal mantissa near a value: value ~ centre * 10^exponent, centre of the given
// digits, and the half-width of the value's rounding interval in units of its last digit.
struct Mantissa {
    std::uint64_t centre = 0;
    int exponent = 0;
    double halfWidth = 0;
};

Mantissa MantissaOf(double magnitude, int digits)
{
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, digits - 1);
    Mantissa m;
    const char* p = buf;
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.')
            m.centre = m.centre * 10 + static_cast<std::uint64_t>(*p - '0');
    int decimalExponent = 0;
    std::from_chars(p + (*(p + 1) == '+' ? 2 : 1), result.ptr, decimalExponent);
    m.exponent = decimalExponent - (digits - 1);
    const double up = std::nextafter(magnitude, std::numeric_limits<double>::infinity());
    const double down = std::nextafter(magnitude, 0.0);
    const double gap = std::isfinite(up) ? std::max(up - magnitude, magnitude - down) : magnitude - down;
    m.halfWidth = 0.5 * gap / magnitude * static_cast<double>(m.centre);
    return m;
}

// Tries the mantissas first..last (ascending, all > 0) of a value ~ m * 10^exponent,
// each followed by 0, 1, 2, ... zeros and the exponent that keeps the value; appends
// the first text whose reading the predicate takes.
template <typename Accept>
bool SteerMantissas(std::string& out, bool negative, std::uint64_t first, std::uint64_t last, int exponent,
                    Accept accept)
{
    // Every candidate's scale is at least -exponent.
    if (-exponent > kMaxScale)
        return false;
    double previous = -1;
    for (std::uint64_t m = first; m <= last; ++m) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, m).ptr;
        const auto count = static_cast<std::size_t>(end - digits);
        double value = 0;
        for (const char* d = digits; d < end; ++d)
            value = Gathered(value, *d);
        // A mantissa that gathers to the same double reads the same as the one before.
        if (value == previous)
            continue;
        previous = value;
        for (int zeros = 0;; ++zeros, value = Gathered(value, '0')) {
            const int scale = zeros - exponent;
            if (scale > kMaxScale)
                break;
            char exp[8];
            const auto expEnd = scale ? std::to_chars(exp, exp + sizeof exp, -scale).ptr : exp;
            const auto length = (negative ? 1 : 0) + count + static_cast<std::size_t>(zeros) +
                                (scale ? 1 + static_cast<std::size_t>(expEnd - exp) : 0);
            if (length > kServerTextLimit)
                break;
            if (scale < -kMaxScale || !accept(Scaled(value, scale)))
                continue;
            if (negative)
                out += '-';
            out.append(digits, end);
            out.append(static_cast<std::size_t>(zeros), '0');
            if (scale) {
                out += 'e';
                out.append(exp, expEnd);
            }
            return true;
        }
    }
    return false;
}

// Mantissas of 17 and 18 digits inside the value's rounding interval, then just
// outside it.
bool AppendSteeredDouble(std::string& out, double value)
{
    const double magnitude = std::fabs(value);
    const auto accept = [magnitude](double read) { return SameBits(read, magnitude); };
    constexpr int kDigits[2] = {17, 18};
    // Past the interval, the gathering's own rounding (up to 8 or 64 units) may still
    // bring a mantissa back.
    constexpr std::uint64_t kBeyond[2] = {16, 64};
    // A subnormal's interval is wide in digits, and no text reaches it anyway.
    constexpr double kWidest = 1000;
    Mantissa mantissas[2];
    std::uint64_t inner[2];
    for (int i = 0; i < 2; ++i) {
        mantissas[i] = MantissaOf(magnitude, kDigits[i]);
        inner[i] = static_cast<std::uint64_t>(std::min(mantissas[i].halfWidth, kWidest));
        const Mantissa& m = mantissas[i];
        if (SteerMantissas(out, value < 0, m.centre - inner[i], m.centre + inner[i], m.exponent, accept))
            return true;
    }
    for (int i = 0; i < 2; ++i) {
        const Mantissa& m = mantissas[i];
        const std::uint64_t beyond = kBeyond[i];
        if (SteerMantissas(out, value < 0, m.centre - inner[i] - beyond, m.centre - inner[i] - 1, m.exponent, accept)
            || SteerMantissas(out, value < 0, m.centre + inner[i] + 1, m.centre + inner[i] + beyond, m.exponent,
                              accept))
            return true;
    }
    return false;
}

bool FloatReadsBack(double read, float value) noexcept
{
    return std::fabs(read) <= std::numeric_limits<float>::max() && SameBits(static_cast<float>(read), value);
}

} // namespace

std::optional<double> ServerReadsDouble(std::string_view text) noexcept
{
    if (text.size() > kServerTextLimit)
        return std::nullopt;
    std::size_t i = 0;
    const std::size_t n = text.size();
    const auto isDigit = [&](std::size_t at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    double value = 0;
    int scale = 0;
    bool digits = false;
    bool point = false;
    for (; i < n; ++i) {
        if (isDigit(i)) {
            value = Gathered(value, text[i]);
            digits = true;
            if (point)
                ++scale;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '-' || text[i] == '+'))
            negativeExponent = text[i++] == '-';
        if (!isDigit(i))
            return std::nullopt;
        int exponent = 0;
        for (; isDigit(i); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000);
        scale += negativeExponent ? exponent : -exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n || scale > kMaxScale || scale < -kMaxScale)
        return std::nullopt;
    value = Scaled(value, scale);
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

bool AppendServerDouble(std::string& out, double value)
{
    char buf[64];
    const std::string_view shortest = Shortest(buf, value);
    if (const auto read = ServerReadsDouble(shortest); read && SameBits(*read, value)) {
        out += shortest;
        return true;
    }
    return std::isfinite(value) && AppendSteeredDouble(out, value);
}

bool AppendServerFloat(std::string& out, float value)
{
    char buf[64];
    const std::string_view shortest = Shortest(buf, value);
    if (const auto read = ServerReadsDouble(shortest); read && FloatReadsBack(*read, value)) {
        out += shortest;
        return true;
    }
    if (!std::isfinite(value))
        return false;
    // Nine digits tell every float apart; the ones next to them steer past FLT_MAX.
    const Mantissa m = MantissaOf(std::fabs(static_cast<double>(value)), 9);
    const auto accept = [value](double read) { return FloatReadsBack(read, std::fabs(value)); };
    for (const int step : {0, -1, 1, -2, 2, -3, 3, -4, 4})
        if (const std::uint64_t mantissa = m.centre + static_cast<std::uint64_t>(step);
            SteerMantissas(out, value < 0, mantissa, mantissa, m.exponent, accept))
            return true;
    return false;
}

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
