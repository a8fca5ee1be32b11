// Measures the texts of DOUBLE PRECISION values that go into insert statements: per
// kind of value, the share whose shortest text and whose chosen text the embedded
// engine reads back to the same bits, and the time per value of each.
// Usage: value_text_bench [--values N] [--dir DIR] [--all-floats]

#include "Catalogue.h"

#include "ibx/ClientApi.h"
#include "ibx/ClientLibrary.h"
#include "ibx/IBDatabase.h"
#include "ibx/IBTransaction.h"
#include "ibx/query/ValueText.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ibx;

// A labelled group of test values. A value's index in the vector later serves as its ID in the
// engine's table.
struct Kind {
    const char* name;
    std::vector<double> values;
};

// Fills the three groups in step from one generator with a fixed seed, so a run with the same
// count repeats the same values. The first two groups cover everyday magnitudes; the third spreads
// over the whole exponent range, where very small and very large numbers turn up often.
std::vector<Kind> Kinds(std::size_t count)
{
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> unit(0, 1), large(1, 1e9);
    std::vector<Kind> kinds{{"uniform [0,1)", {}}, {"uniform [1,1e9)", {}}, {"random bit patterns", {}}};
    for (std::size_t i = 0; i < count; ++i) {
        kinds[0].values.push_back(unit(random));
        kinds[1].values.push_back(large(random));
        // A pattern whose 11 exponent bits are all ones is an infinity or a NaN, about 1 in 2048.
        // It is drawn again, so this group also ends with exactly count values.
        double bits;
        do
            bits = std::bit_cast<double>(random());
        while (!std::isfinite(bits));
        kinds[2].values.push_back(bits);
    }
    return kinds;
}

// Nanoseconds per value, the best of five rounds.
template <typename Append>
double NanosecondsPerValue(const std::vector<double>& values, Append append)
{
    // Starts at infinity so that the first round always replaces it. The minimum is kept because
    // interruptions can only make a round slower.
    double best = std::numeric_limits<double>::infinity();
    std::string text;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (const double v : values) {
            // The append functions add to the string, so it has to be emptied for each value.
            // Reusing one string keeps most allocation out of the measured time.
            text.clear();
            append(text, v);
        }
        const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / static_cast<double>(values.size()));
    }
    return best;
}

// A table of its own in an embedded database: the texts go in as literals, one
// statement each, and come back as native doubles.
class Engine {
public:
    // isql-fb creates the file and the table first; then the connection is configured, opened and
    // given its transaction, in that order. The transaction stays open for the engine's use:
    // inserts and selects share it, so the rows can be read without a commit.
    explicit Engine(const QString& path)
    {
        const QString script = path + QStringLiteral(".create.sql");
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + script.toStdString());
        f.write("set sql dialect 1;\ncreate database '" + path.toUtf8() + "' user 'SYSDBA';\n"
                "create table T (ID integer not null primary key, V double precision);\ncommit;\n");
        f.close();
        QString out;
        if (!bench::RunIsql(script, &out))
            throw std::runtime_error("isql-fb failed: " + out.toStdString());
        db_.SetDatabaseName(path);
        db_.SetParams({QStringLiteral("user_name=SYSDBA")});
        db_.SetLoginPrompt(false);
        db_.SetSQLDialect(1);
        db_.SetDefaultTransaction(&tr_);
        db_.Open();
        tr_.StartTransaction();
    }

    // How many texts read back to their value's bits; refused texts count as not.
    std::size_t ReadBackExactly(const std::vector<std::string>& texts, const std::vector<double>& values)
    {
        const ClientApi& api = Api();
        // Checked, because rows left from the previous call would clash with the new IDs and be
        // compared with the wrong values.
        Exec("delete from T", true);
        // The ID is the text's index, which lets the select come back in any order. The text is
        // quoted, so the server converts a string to a double, the conversion under test. A
        // refused insert leaves no row and so adds nothing to the count.
        for (std::size_t i = 0; i < texts.size(); ++i)
            Exec("insert into T values (" + std::to_string(i) + ", '" + texts[i] + "')", false);

        ISC_STATUS_ARRAY status{};
        isc_stmt_handle stmt = 0;
        api.dsql_allocate_statement(status, db_.Handle(), &stmt);
        Check(status);
        alignas(XSQLDA) char area[XSQLDA_LENGTH(2)]{};
        auto* out = reinterpret_cast<XSQLDA*>(area);
        out->version = SQLDA_VERSION1;
        out->sqln = 2;
        const char* select = "select ID, V from T";
        // A length of 0 tells the API that the statement ends at its null character. The call also
        // describes the two result columns in out, whose types are then replaced below.
        api.dsql_prepare(status, tr_.Handle(), &stmt, 0, select, 1, out);
        Check(status);
        ISC_LONG id = 0;
        double value = 0;
        short nulls[2]{};
        // Asks for ID as a 32-bit integer and V as a native double, delivered straight into the
        // local variables, so no text conversion on the way back can disturb the bits. The added 1
        // allows nulls, reported through sqlind. These settings must come after the prepare, which
        // writes the same fields.
        out->sqlvar[0].sqltype = SQL_LONG + 1;
        out->sqlvar[0].sqldata = reinterpret_cast<char*>(&id);
        out->sqlvar[0].sqlind = &nulls[0];
        out->sqlvar[1].sqltype = SQL_DOUBLE + 1;
        out->sqlvar[1].sqldata = reinterpret_cast<char*>(&value);
        out->sqlvar[1].sqlind = &nulls[1];
        api.dsql_execute(status, tr_.Handle(), &stmt, 1, nullptr);
        Check(status);
        std::size_t exact = 0;
        // Fetch returns 0 for each row and 100 once they run out. Bits are compared instead of
        // using ==, since 0.0 == -0.0 would hold although the sign was lost.
        while (api.dsql_fetch(status, &stmt, 1, out) == 0)
            exact += !nulls[1] && std::bit_cast<std::uint64_t>(value) ==
                                      std::bit_cast<std::uint64_t>(values[static_cast<std::size_t>(id)]);
        api.dsql_free_statement(status, &stmt, DSQL_drop);
        return exact;
    }

private:
    // With check off, a statement the server refuses is passed over; Firebird undoes that
    // statement alone and the transaction goes on. The text must fit the 16-bit length.
    void Exec(const std::string& sql, bool check)
    {
        ISC_STATUS_ARRAY status{};
        Api().dsql_execute_immediate(status, db_.Handle(), tr_.Handle(), static_cast<unsigned short>(sql.size()),
                                     sql.c_str(), 1, nullptr);
        if (check)
            Check(status);
    }

    // Declared before tr_, so it is destroyed after it: the transaction goes while its database
    // object still exists.
    TIBDatabase db_{QStringLiteral("Values")};
    TIBTransaction tr_{QStringLiteral("ValuesTransaction")};
};

// Floating-point division, so a whole of 0 gives NaN in the output rather than a crash. 99,950 of
// 100,000 gives 99.95.
double Percent(std::size_t part, std::size_t whole)
{
    return 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

// Every finite float through the model of the server's reading.
void CheckAllFloats()
{
    std::size_t withoutText = 0, shortestKept = 0, finite = 0;
    std::string text, shortest;
    // The counter has 64 bits because a 32-bit one would wrap from 0xFFFFFFFF to 0 and the loop
    // would not end. Two signs, 255 finite exponents and 2^23 fractions make 4,278,190,080 finite
    // values, so this takes a while.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; ++bits) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(value))
            continue;
        ++finite;
        text.clear();
        shortest.clear();
        // False means that no text was found for this float. It is counted apart and left out of
        // the comparison with the shortest text.
        if (!valuetext::AppendServerFloat(text, value)) {
            ++withoutText;
            continue;
        }
        valuetext::AppendFloat(shortest, value);
        shortestKept += text == shortest;
    }
    // The first figure is what remains after both other counts are taken off: floats that have a
    // text, but a different one from the shortest. With 100 floats, 90 kept and 4 without text, it
    // is 6.
    std::printf("every finite float (%zu): shortest text kept for all but %zu, no text for %zu\n", finite,
                finite - shortestKept - withoutText, withoutText);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.addHelpOption();
    args.addOption({QStringLiteral("values"), QStringLiteral("values per kind"), QStringLiteral("N"),
                    QStringLiteral("100000")});
    args.addOption({QStringLiteral("dir"), QStringLiteral("folder for the database file"), QStringLiteral("DIR")});
    args.addOption({QStringLiteral("all-floats"), QStringLiteral("also run every finite float through the model")});
    args.process(app);

    // Lives outside the try block, so the engine inside it disconnects before the temporary folder
    // is removed.
    QTemporaryDir temp;
    const QString dir = args.isSet(QStringLiteral("dir")) ? args.value(QStringLiteral("dir")) : temp.path();
    QDir().mkpath(dir);
    try {
        Engine engine(QDir(dir).filePath(QStringLiteral("values.fdb")));
        const auto count = static_cast<std::size_t>(args.value(QStringLiteral("values")).toULongLong());
        std::printf("%zu values per kind; shares read back exactly by the embedded engine\n", count);
        std::printf("%-20s %10s %10s %10s %12s %12s\n", "kind", "shortest", "chosen", "no text", "ns shortest",
                    "ns chosen");
        for (const Kind& kind : Kinds(count)) {
            std::vector<std::string> shortest, chosen;
            std::vector<double> chosenValues;
            // Below 1e-292 the server's scale of at most 308 leaves too few digits.
            std::size_t inReach = 0, inReachWithoutText = 0;
            for (const double v : kind.values) {
                std::string text;
                valuetext::AppendDouble(text, v);
                shortest.push_back(text);
                text.clear();
                // Zero and values such as 5e-300 fall outside. They are left out of the second
                // line of output, which shows how often a text is missing where one could be
                // expected.
                const bool reachable = std::fabs(v) >= 1e-292;
                inReach += reachable;
                if (valuetext::AppendServerDouble(text, v)) {
                    // The two vectors grow together. Values without a text drop out, so
                    // kind.values no longer lines up with chosen by index, and ReadBackExactly
                    // needs its own matching list.
                    chosen.push_back(text);
                    chosenValues.push_back(v);
                } else {
                    inReachWithoutText += reachable;
                }
            }
            const std::size_t shortestExact = engine.ReadBackExactly(shortest, kind.values);
            const std::size_t chosenExact = engine.ReadBackExactly(chosen, chosenValues);
            const double nsShortest =
                NanosecondsPerValue(kind.values, [](std::string& out, double v) { valuetext::AppendDouble(out, v); });
            const double nsChosen = NanosecondsPerValue(
                kind.values, [](std::string& out, double v) { valuetext::AppendServerDouble(out, v); });
            // All three shares are taken of count, so a value without a text lowers the chosen
            // share as well. If 990 of 1000 values have a text and each reads back exactly, this
            // prints 99% chosen and 1% no text.
            std::printf("%-20s %9.3f%% %9.3f%% %9.3f%% %12.1f %12.1f\n", kind.name, Percent(shortestExact, count),
                        Percent(chosenExact, count), Percent(count - chosen.size(), count), nsShortest, nsChosen);
            if (inReach != count)
                std::printf("%-20s no text for %.3f%% of the %zu values of at least 1e-292\n", "",
                            Percent(inReachWithoutText, inReach), inReach);
            // A chosen text is meant to survive the round trip, so a shortfall against the number
            // of texts, not of values, is worth a warning.
            if (chosenExact != chosen.size())
                std::printf("warning: %zu chosen texts read back changed\n", chosen.size() - chosenExact);
        }
        if (args.isSet(QStringLiteral("all-floats")))
            CheckAllFloats();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "value_text_bench: %s\n", e.what());
        return 1;
    }
    // Comes after the try block, where the engine's connection has already been destroyed and no
    // longer needs the library.
    ibx::ClientLibrary::Release();
    return 0;
}
