#pragma once

#include <QString>

namespace rtl {

// Removes every character of code 0x20 or lower at both ends, and nothing else
// (a non-breaking space stays).
QString Trim(const QString& text);

} // namespace rtl
