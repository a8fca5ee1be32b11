/*
 * Sends the same bad statement down two routes, the raw call in rawsql::Exec and
 * TIBQuery::ExecSQL. RefusalOf turns each failure into a Refusal, and the parameterised test
 * expects the two to match in class, message, SQL code and status. Both routes share one
 * connection and transaction, the raw call going first. A separate test checks that a query goes
 * on after its transaction was committed directly.
 */
#include "../ibx/RawSql.h"
#include "support/QuerySide.h"

#include "ibx/Errors.h"
#include "support/FbTestDb.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// A change text that the query runs fails exactly as the client library's own
// execute-immediate call on the same connection and transaction fails.
namespace {

struct Refusal {
    std::string className;
    QString message;
    int sqlCode = 0;
    std::vector<std::intptr_t> status;
};

// Gives nullopt when run succeeds. Only EIBInterBaseError is captured; another exception, such as
// EIBClientError, passes through and fails the test.
template <typename Run>
std::optional<Refusal> RefusalOf(Run run)
{
    try {
        run();
    } catch (const EIBInterBaseError& e) {
        return Refusal{e.ClassName(), e.Message(), e.SQLCode(), e.Status()};
    }
    return std::nullopt;
}

struct ChangeCase {
    const char* name;
    const char* text;
};

// googletest finds this by overload and prints the statement in its reports instead of the bytes
// of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.text; }

class ChangeText : public testing::TestWithParam<ChangeCase> {
protected:
    // T supplies limits for the cases to break: a not-null column, three characters of text and a
    // small numeric. The PARTTREE row with ID 1 is needed for the duplicate key and for the
    // division, which must meet a row to fail.
    void SetUp() override
    {
        testdb::Create(path_, std::string(testdb::kCatalogueDdl) +
                                  "create table T (N integer not null, S varchar(3), D numeric(4,2));\n"
                                  "insert into PARTTREE values (1, 'root', null, 0);\n");
    }

    testdb::Dir dir_;
    QString path_ = dir_.File(QStringLiteral("Tarnok.gdb"));
};

TEST_P(ChangeText, IsRefusedAsTheLibrarysOwnCallRefusesIt)
{
    QuerySide side(path_);
    const std::string text = GetParam().text;
    // Connects and starts the transaction on demand; the failed statement leaves it running, so
    // the query below meets the same state.
    const auto direct = RefusalOf([&] { rawsql::Exec(side.tr, text); });
    const auto query = RefusalOf([&] {
        side.query.SetSQLText(QByteArray::fromStdString(text));
        side.query.ExecSQL();
    });
    ASSERT_TRUE(direct.has_value()) << "the library took it";
    ASSERT_TRUE(query.has_value()) << "the query took it";
    EXPECT_EQ(query->className, direct->className);
    EXPECT_EQ(query->message, direct->message);
    EXPECT_EQ(query->sqlCode, direct->sqlCode);
    EXPECT_EQ(query->status, direct->status);
    EXPECT_FALSE(query->message.isEmpty());

    // The transaction goes on and takes the next row.
    side.query.SetSQLText("insert into PARTTREE values (2, 'next', 1, 1)");
    side.query.ExecSQL();
    // The root row and the new one; a refused text that left a row behind would make it 3.
    EXPECT_EQ(rawsql::Scalar(side.tr, "select count(*) from PARTTREE"), 2);
}

// With the one row of ID 1 the division comes to 1 / (1 - 1), and 'abcd' has four characters for a
// varchar(3). The names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ChangeText,
    testing::Values(ChangeCase{"DuplicateKey", "insert into PARTTREE values (1, 'again', null, 0)"},
                    ChangeCase{"TextIntoInteger", "insert into PARTTREE values ('x', 'a', 0, 1)"},
                    ChangeCase{"EmptyTextIntoInteger", "insert into PARTTREE values ('', 'a', 0, 1)"},
                    ChangeCase{"TextTooLong", "insert into T (N, S) values (1, 'abcd')"},
                    ChangeCase{"NumericOverflow", "insert into T (N, D) values (1, '99999999.99')"},
                    ChangeCase{"NullIntoNotNull", "insert into T (N) values (null)"},
                    ChangeCase{"UnknownTable", "insert into NOSUCH values (1)"},
                    ChangeCase{"UnknownColumn", "insert into PARTTREE (NOPE) values (1)"},
                    ChangeCase{"TooManyValues", "insert into PARTTREE values (3, 'a', 0, 1, 5)"},
                    ChangeCase{"SyntaxError", "insert into PARTTREE valuez (3)"},
                    ChangeCase{"DivisionByZero", "update PARTTREE set TREELEVEL = 1 / (ID - 1)"},
                    ChangeCase{"DeleteOnUnknownColumn", "delete from PARTTREE where NOPE = 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A transaction ended through its handle behind the query's back: the query starts
// the next one itself and runs on it.
TEST(ChangeTextTransaction, EndedThroughItsHandleTheNextTextRunsOnANewOne)
{
    testdb::Dir dir;
    const QString path = dir.File(QStringLiteral("Tarnok.gdb"));
    // Starts with no PARTTREE rows, so the 2 at the end is one row from before the commit and one
    // from after.
    testdb::Create(path, testdb::kCatalogueDdl);
    QuerySide side(path, "insert into PARTTREE values (1, 'one', null, 0)");
    side.query.ExecSQL();
    side.tr.Commit();
    EXPECT_FALSE(side.tr.Active());
    side.query.SetSQLText("insert into PARTTREE values (2, 'two', 1, 1)");
    side.query.ExecSQL();
    EXPECT_TRUE(side.tr.Active());
    EXPECT_EQ(rawsql::Scalar(side.tr, "select count(*) from PARTTREE"), 2);
}

} // namespace
