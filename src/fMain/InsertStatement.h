#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A catalogue table as the copy walks it: its select text and the columns it copies.
struct CopiedTable {
    std::string_view name;
    std::string_view selectText;
    std::span<const std::string_view> columns;
};

extern const CopiedTable kPartTreeTable;
extern const CopiedTable kPartTable;

// "INSERT INTO T (A, B) VALUES ('x', NULL)": every value a quoted literal with its
// single quotes doubled, a null as NULL. Bytes pass unchanged; nothing in a value is
// taken for a parameter. One value per column, in column order.
std::string InsertStatement(const CopiedTable& table, std::span<const std::optional<std::string_view>> values);
