#pragma once

#include <QString>
#include <string_view>

namespace rtl {

// Single-byte texts from the database (values, server messages) are code page 1251.
QString FromCp1251(std::string_view bytes);

} // namespace rtl
