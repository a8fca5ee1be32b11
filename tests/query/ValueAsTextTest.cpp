/*
 * Checks the text a query field gives for each column type, against databases created anew for
 * each test. A script fills the tables, QuerySide opens a query on them, and AsString and IsNull
 * are compared row by row as Next moves on. One test sends the texts back through insert
 * statements and lets the server itself compare the two tables. The others cover a dialect-3
 * database and a table with an array column.
 */
#include "support/QuerySide.h"

#include "support/FbTestDb.h"

#include <gtest/gtest.h>

namespace {

// Gives 512 characters, two for each byte in rising order: byte 171 becomes "AB". AllBytes holds
// the same bytes raw, so the blob written from this text can be compared with it.
std::string HexOfAllBytes()
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (int b = 0; b < 256; ++b) {
        hex += digits[b / 16];
        hex += digits[b % 16];
    }
    return hex;
}

// Built byte by byte, since the first byte is zero and would end a C string at once.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// The text is a QByteArray and not a C string, so that it can hold zero bytes.
struct Expected {
    const char* column;
    QByteArray text;
};

// Looks only at the row the query stands on, so the caller moves it with Next. IsNull is checked
// as well, because a null also gives an empty text and would pass for ''.
void ExpectRow(TIBQuery& query, const std::vector<Expected>& expected)
{
    for (const Expected& e : expected) {
        TField* field = query.FieldByName(QString::fromLatin1(e.column));
        EXPECT_EQ(field->AsString(), e.text) << e.column;
        EXPECT_FALSE(field->IsNull()) << e.column;
    }
}

// Every column type of a dialect-1 database, each value as the server reads it back.
TEST(ValueAsText, EveryDialectOneTypeGivesItsExactText)
{
    testdb::Dir dir;
    const QString path = dir.File(QStringLiteral("Types.gdb"));
    // High bytes go in as hex literals: isql drops them from its input.
    const std::string cyrillic = "\xC0\xE1\xE2\xFF\x98\x80";
    // Six bytes, so they fill CHAR(6) with no padding.
    const std::string cyrillicHex = "x'C0E1E2FF9880'";
    testdb::Create(path,
        "create table T (N integer, C char(6), V varchar(20), S smallint, I integer,"
        " N42 numeric(4,2), N93 numeric(9,3), N152 numeric(15,2), F float, D double precision,"
        " DT date, TB blob sub_type 1, BB blob sub_type 0);\n"
        "insert into T values (1, 'ab', 'x''y ' || " + cyrillicHex + ", -32768, -2147483648,"
        " 12.3, -0.005, 1234567890123.45, 3.4, 0.1, '18.12.2026 10:11:12.3456',"
        " 'line one\nline two', x'" + HexOfAllBytes() + "');\n"
        "insert into T values (2, " + cyrillicHex + ", '', 32767, 2147483647,"
        " -99.99, 999999.999, -0.01, -1.5e-7, 1.0e300, '18.12.2026', '', x'00');\n"
        "insert into T values (3, null, null, null, null, null, null, null, null, null, '01.01.2000 00:00:00.5',"
        " null, null);\n"
        "insert into T values (4, 'abcdef', 'abc   ', 0, 0, 0, 0, 0, 0, 0, '29.02.2000 23:59:59', null, null);\n");

    // The checks below go by position, row 1 to row 4, so the order must be fixed.
    QuerySide side(path, "select * from T order by N");
    side.query.Open();
    ASSERT_EQ(side.query.FieldCount(), 13);

    // CHAR comes back padded to its length, 'ab' with four blanks. Numbers lose their trailing
    // zeros: 12.3 in a column with two decimals is "12.3" and not "12.30".
    ExpectRow(side.query, {{"C", "ab    "}, {"V", QByteArray("x'y ") + cyrillic.c_str()}, {"S", "-32768"},
                           {"I", "-2147483648"}, {"N42", "12.3"}, {"N93", "-0.005"},
                           {"N152", "1234567890123.45"}, {"F", "3.4"}, {"D", "0.1"},
                           {"DT", "18.12.2026 10:11:12.3456"}, {"TB", "line one\nline two"}, {"BB", AllBytes()}});
    side.query.Next();
    // The exponent has at least two digits, so -1.5e-7 reads "-1.5e-07". The one-byte blob needs
    // the length constructor, as a literal would stop at its zero.
    ExpectRow(side.query, {{"C", QByteArray(cyrillic.c_str())}, {"V", ""}, {"S", "32767"}, {"I", "2147483647"},
                           {"N42", "-99.99"}, {"N93", "999999.999"}, {"N152", "-0.01"}, {"F", "-1.5e-07"},
                           {"D", "1e+300"}, {"DT", "18.12.2026"}, {"TB", ""}, {"BB", QByteArray(1, '\0')}});
    EXPECT_FALSE(side.query.FieldByName(QStringLiteral("V"))->IsNull());   // empty text is no null
    side.query.Next();
    // DT is left out because row 3 does hold a date, which is checked below.
    for (const char* column : {"C", "V", "S", "I", "N42", "N93", "N152", "F", "D", "TB", "BB"}) {
        EXPECT_TRUE(side.query.FieldByName(QString::fromLatin1(column))->IsNull()) << column;
        EXPECT_EQ(side.query.FieldByName(QString::fromLatin1(column))->AsString(), "") << column;
    }
    ExpectRow(side.query, {{"DT", "01.01.2000 00:00:00.5"}});
    side.query.Next();
    // A VARCHAR keeps the trailing blanks it was given, and zero is "0" whatever the number of
    // decimals.
    ExpectRow(side.query, {{"C", "abcdef"}, {"V", "abc   "}, {"S", "0"}, {"N42", "0"}, {"N152", "0"}, {"D", "0"},
                           {"DT", "29.02.2000 23:59:59"}});
}

// The texts go back into the same columns through literals and give the same values.
TEST(ValueAsText, TextsReadBackToTheSameValues)
{
    testdb::Dir dir;
    const QString path = dir.File(QStringLiteral("Round.gdb"));
    // Both tables share this list, so the fields of select * on A fit the insert into B by
    // position.
    const std::string columns = "(N integer, S smallint, N42 numeric(4,2), N93 numeric(9,3), N152 numeric(15,2),"
                                " F float, D double precision, DT date)";
    // The values sit at the edges: the smallest step after midnight, the first and last dates, and
    // the largest double. 16777217 is 2^24 + 1, which a FLOAT can't hold, so the round trip is
    // measured from what A stored and not from this literal.
    testdb::Create(path,
        "create table A " + columns + ";\ncreate table B " + columns + ";\n"
        "insert into A values (1, -7, -0.01, 1.5, 0.1, 0.1, 0.3, '17.11.1858 00:00:00.0001');\n"
        "insert into A values (2, 1, 99.99, -999999.999, 9999999999999.99, 1.5e-30, 1e-300,"
        " '31.12.9999 23:59:59.9999');\n"
        "insert into A values (3, 0, 0, 0, 123.45, 16777217, 1.7976931348623157e308, '01.01.0001');\n");
    {
        QuerySide side(path, "select * from A");
        // A second query is needed because the first stays open on A during the inserts. Both
        // share one transaction, so the count below sees the new rows without a commit.
        TIBQuery insert(QStringLiteral("IBQuery4"));
        insert.SetDatabase(&side.db);
        insert.SetTransaction(&side.tr);
        side.query.Open();
        for (side.query.First(); !side.query.Eof(); side.query.Next()) {
            QByteArray sql = "insert into B values (";
            // Numbers are quoted too, giving "'1', '-7', '-0.01'", so that the server reads each
            // one from text. Quotes inside a value aren't doubled and a null would turn into '',
            // so A may hold only numbers and dates, with no nulls.
            for (int i = 0; i < side.query.FieldCount(); ++i)
                sql += (i ? ", '" : "'") + side.query.Fields(i)->AsString() + "'";
            insert.SetSQLText(sql + ")");
            SCOPED_TRACE(sql.toStdString());
            insert.ExecSQL();
        }
        // A row with any changed value finds no partner in the join and drops out of the count. N
        // differs in each row, so 3 means that all three came through.
        side.query.SetSQLText("select count(*) from A join B on A.N = B.N and A.S = B.S and A.N42 = B.N42"
                              " and A.N93 = B.N93 and A.N152 = B.N152 and A.F = B.F and A.D = B.D and A.DT = B.DT");
        side.query.Open();
        EXPECT_EQ(side.query.Fields(0)->AsString(), "3");
    }
}

// A dialect-3 database read through the tool's dialect-1 connection keeps its own types.
TEST(ValueAsText, DialectThreeTypesReadThroughDialectOne)
{
    testdb::Dir dir;
    const QString path = dir.File(QStringLiteral("Three.gdb"));
    // The final 3 is the dialect. The extreme values are those of a 64-bit integer, which with
    // four decimals is 922337203685477.5807 at the top.
    testdb::Create(path,
        "create table T (N integer, B bigint, N184 numeric(18,4), N182 numeric(18,2), D date, T time,"
        " TS timestamp);\n"
        "insert into T values (1, -9223372036854775808, -922337203685477.5808, 12345678901234567.89,"
        " '2026-12-18', '10:11:12.3456', '2026-12-18 00:00:00');\n"
        "insert into T values (2, 9223372036854775807, 922337203685477.5807, -0.01,"
        " '0001-01-01', '00:00:00', '2026-12-18 00:00:00.0001');\n",
        3);
    QuerySide side(path, "select * from T order by N");
    side.query.Open();
    // A timestamp at midnight gives the date alone, while a TIME of midnight in the next row still
    // gives "00:00:00".
    ExpectRow(side.query, {{"B", "-9223372036854775808"}, {"N184", "-922337203685477.5808"},
                           {"N182", "12345678901234567.89"}, {"D", "18.12.2026"}, {"T", "10:11:12.3456"},
                           {"TS", "18.12.2026"}});
    side.query.Next();
    ExpectRow(side.query, {{"B", "9223372036854775807"}, {"N184", "922337203685477.5807"}, {"N182", "-0.01"},
                           {"D", "01.01.0001"}, {"T", "00:00:00"}, {"TS", "18.12.2026 00:00:00.0001"}});
}

// Array columns get no field; the others keep their order.
TEST(ValueAsText, ArrayColumnsGetNoField)
{
    testdb::Dir dir;
    const QString path = dir.File(QStringLiteral("Array.gdb"));
    // The insert names its columns, so R stays null.
    testdb::Create(path, "create table T (A integer, R integer[3], B varchar(5));\n"
                         "insert into T (A, B) values (1, 'b');\n");
    QuerySide side(path, "select * from T");
    side.query.Open();
    ASSERT_EQ(side.query.FieldCount(), 2);
    EXPECT_EQ(side.query.Fields(0)->FieldName(), QStringLiteral("A"));
    // B is the third column of the table but the second field. Its value is checked too, since a
    // shifted index could pair the right name with another column's data.
    EXPECT_EQ(side.query.Fields(1)->FieldName(), QStringLiteral("B"));
    EXPECT_EQ(side.query.Fields(1)->AsString(), "b");
}

} // namespace
