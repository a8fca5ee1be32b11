#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Texts of column values that the server reads back to the very same value,
// whatever the machine's locale: "." as decimal separator, exact decimals, all four
// fraction digits of a second. Each function appends to out.
namespace ibx::valuetext {

// Decimal digits of value / 10^-scale (scale <= 0 as the server describes it), with
// no trailing zeros after the point and no point when nothing follows it.
void AppendScaled(std::string& out, std::int64_t value, int scale);

// The shortest text that reads back to the same number by correct rounding.
void AppendDouble(std::string& out, double value);
void AppendFloat(std::string& out, float value);

// The server does not round a text to the nearest double: it gathers the digits in
// a double (value * 10 + digit), then divides or multiplies by a power of ten taken
// from two tables, rounding at each step. These give a text that this server reads
// back to the very same bits: the shortest text when it does, else a mantissa of 17
// or 18 digits with trailing zeros and an exponent that steer its rounding. False,
// with out unchanged, when no text the server accepts (52 characters) does.
bool AppendServerDouble(std::string& out, double value);
// FLOAT: the server reads the double as above, refuses it above FLT_MAX and
// narrows it otherwise.
bool AppendServerFloat(std::string& out, float value);

// The double the server makes of a text for a DOUBLE PRECISION column; nullopt for
// a text it refuses (no digits, over 52 characters, scale beyond 308, overflow).
std::optional<double> ServerReadsDouble(std::string_view text) noexcept;

// Days since 17.11.1858 as "DD.MM.YYYY".
void AppendDate(std::string& out, std::int32_t day);
// Ten-thousandths of a second since midnight as "HH:MM:SS", with ".f" to ".ffff"
// when the fraction is not zero (trailing zeros dropped).
void AppendTime(std::string& out, std::uint32_t time);
// Date, blank, time; the date alone at exactly midnight.
void AppendTimestamp(std::string& out, std::int32_t day, std::uint32_t time);

struct CivilDate {
    int year;
    int month;
    int day;
};
// The calendar date of a day number (proleptic Gregorian).
CivilDate DateOfDay(std::int32_t day) noexcept;

} // namespace ibx::valuetext
