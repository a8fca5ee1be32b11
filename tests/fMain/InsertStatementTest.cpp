/*
 * Checks the exact text InsertStatement builds from a table description and a list of optional
 * values. Each case pairs its values with the complete expected statement, and a single
 * parameterised test compares the two byte for byte. The cases cover NULL against text, doubled
 * quotes, blanks, control characters, high bytes and zero bytes, so a change in quoting or in
 * column order shows up as a text difference.
 */
#include "fMain/InsertStatement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Value = std::optional<std::string>;

std::string AllBytes()
{
    std::string bytes;
    // The counter is an int because a char-sized one could not reach 256, and the loop would not
    // end.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// The same bytes as they stand inside a literal: the quote 0x27 doubled, nothing else.
std::string AllBytesQuoted()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes += static_cast<char>(b);
        if (b == '\'')
            bytes += '\'';
    }
    return bytes;
}

struct StatementCase {
    const char* name;
    const CopiedTable* table;
    // Values stand in the order of the table's columns; nullopt is SQL NULL, while an empty string
    // is an empty literal.
    std::vector<Value> values;
    std::string statement;
};

// GoogleTest finds this overload by argument type and prints the short name in place of the raw
// bytes of the case.
void PrintTo(const StatementCase& c, std::ostream* os)
{
    *os << c.name;
}

class InsertStatementOf : public testing::TestWithParam<StatementCase> {};

TEST_P(InsertStatementOf, IsBuiltExactly)
{
    const StatementCase& c = GetParam();
    // The views point into the strings held by c.values, which outlive the call; an empty optional
    // has to stay empty rather than become an empty view.
    std::vector<std::optional<std::string_view>> values;
    for (const Value& v : c.values)
        values.push_back(v ? std::optional<std::string_view>(*v) : std::nullopt);
    const std::string built = InsertStatement(*c.table, values);
    EXPECT_EQ(built, c.statement);
}

// Spells out the column list literally, so a reordered or renamed column in the table description
// fails here.
const std::string kTree = "INSERT INTO PARTTREE (ID, NAME, PARENT, TREELEVEL) VALUES (";
const std::string kPart = "INSERT INTO PART (ID, IDPartTree, Name, Number, UnitDimension, Unit) VALUES (";

// In QuotesAreDoubled the two-quote value '' becomes four quotes, and the enclosing pair makes
// six. Strings with a zero byte are built with an explicit length, since construction from a plain
// literal would stop at that byte.
INSTANTIATE_TEST_SUITE_P(
    Values, InsertStatementOf,
    testing::Values(
        StatementCase{"PlainValues", &kPartTreeTable, {"1", "Root", "2", "0"}, kTree + "'1', 'Root', '2', '0')"},
        StatementCase{"PartColumnsAsListed", &kPartTable, {"7", "1", "Bolt", "M8", "pcs", "1.5"},
                      kPart + "'7', '1', 'Bolt', 'M8', 'pcs', '1.5')"},
        StatementCase{"NullIsUnquotedNull", &kPartTreeTable, {"1", "Root", std::nullopt, "0"},
                      kTree + "'1', 'Root', NULL, '0')"},
        StatementCase{"EveryValueNull", &kPartTable,
                      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
                      kPart + "NULL, NULL, NULL, NULL, NULL, NULL)"},
        StatementCase{"TheTextNullStaysText", &kPartTreeTable, {"1", "NULL", "null", "0"},
                      kTree + "'1', 'NULL', 'null', '0')"},
        StatementCase{"EmptyTextIsAnEmptyLiteral", &kPartTreeTable, {"1", "", "", ""}, kTree + "'1', '', '', '')"},
        StatementCase{"QuotesAreDoubled", &kPartTreeTable, {"1", "it's", "'", "''"},
                      kTree + "'1', 'it''s', '''', '''''')"},
        StatementCase{"QuotesAtBothEnds", &kPartTreeTable, {"1", "'a'", "2", "3"}, kTree + "'1', '''a''', '2', '3')"},
        StatementCase{"ParameterLookalikesPassUnchanged", &kPartTreeTable, {"1", ":ID ? \"x\" `y` @z", ":PARENT", "?"},
                      kTree + "'1', ':ID ? \"x\" `y` @z', ':PARENT', '?')"},
        StatementCase{"FixedLengthTextKeepsItsBlanks", &kPartTreeTable, {"1", "ab    ", "  ", "0"},
                      kTree + "'1', 'ab    ', '  ', '0')"},
        StatementCase{"ControlCharactersPassUnchanged", &kPartTreeTable, {"1", "line one\nline two\r\t", "2", "3"},
                      kTree + "'1', 'line one\nline two\r\t', '2', '3')"},
        StatementCase{"EveryByteReachesTheStatement", &kPartTable, {"1", "2", AllBytes(), "\x80\xFF", "\xC0\xE1", "4"},
                      kPart + "'1', '2', '" + AllBytesQuoted() + "', '\x80\xFF', '\xC0\xE1', '4')"},
        StatementCase{"ZeroByteDoesNotEndTheStatement", &kPartTreeTable,
                      {"1", std::string("a\0b", 3), std::string(1, '\0'), "0"},
                      kTree + "'1', '" + std::string("a\0b", 3) + "', '" + std::string(1, '\0') + "', '0')"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
