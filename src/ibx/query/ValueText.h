#pragma once

#include <cstdint>
#include <string>

// Texts of column values that the server reads back to the very same value,
// whatever the machine's locale: "." as decimal separator, exact decimals, all four
// fraction digits of a second. Each function appends to out.
namespace ibx::valuetext {

// Decimal digits of value / 10^-scale (scale <= 0 as the server describes it), with
// no trailing zeros after the point and no point when nothing follows it.
void AppendScaled(std::string& out, std::int64_t value, int scale);

// The shortest text that reads back to the same number.
void AppendDouble(std::string& out, double value);
void AppendFloat(std::string& out, float value);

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
