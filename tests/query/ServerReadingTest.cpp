/*
 * Checks valuetext's picture of how the server turns text into a double against a real server. One
 * test takes doubles, lets AppendServerDouble choose a text for each and expects the stored bits
 * to match; the other takes texts and expects ServerReadsDouble to foretell the stored double or
 * the refusal. Both go through InsertTexts and then ReadBack, tied together by the row number:
 * text i goes into the row with ID i, and its result comes back in slot i.
 */
#include "ibx/Errors.h"
#include "ibx/query/ValueText.h"
#include "support/FbTestDb.h"
#include "support/NativeRows.h"
#include "support/QuerySide.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace ibx;

namespace {

// Doubles of every kind the catalogue may hold: uniform in [0,1) and [1,1e9), random
// bit patterns, 17 significant digits, near 1e300 and 1e-290, powers of ten and their
// neighbours, short decimals; each also negative.
std::vector<double> ValuesAcrossMagnitudes()
{
    // The fixed seed repeats the same sequence on each run, so a failing value can be met again.
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> unit(0, 1), large(1, 1e9), jitter(1, 10);
    std::vector<double> values;
    for (int i = 0; i < 400; ++i) {
        values.push_back(unit(random));
        values.push_back(large(random));
        double bits;
        // Random bits can form an infinity or a NaN, which have no decimal text, so they are drawn
        // again.
        do
            bits = std::bit_cast<double>(random());
        while (!std::isfinite(bits));
        values.push_back(bits);
        // 10^16 plus a remainder below 9 * 10^16 has 17 digits whatever is drawn. With exponents
        // from -300 to 279 the value stays between 1e-284 and 1e296, so strtod neither overflows
        // nor underflows.
        const std::string digits = std::to_string(10000000000000000ull + random() % 90000000000000000ull);
        values.push_back(std::strtod((digits + "e" + std::to_string(int(random() % 580) - 300)).c_str(), nullptr));
        values.push_back(jitter(random) * 1e299);
        values.push_back(jitter(random) * 1e-291);
    }
    for (int n = -308; n <= 308; n += 7) {
        const double power = std::strtod(("1e" + std::to_string(n)).c_str(), nullptr);
        values.push_back(power);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(std::nextafter(power, HUGE_VAL));
    }
    for (const double v : {0.1, 12.5, 3.14, 1e-5, 1e23, 123456789.123456789, DBL_MAX, DBL_MIN, 0.0})
        values.push_back(v);
    // The size is taken before the loop because the loop itself appends. The 0.0 above becomes
    // -0.0 here, so both zeros are tested.
    const std::size_t positive = values.size();
    for (std::size_t i = 0; i < positive; ++i)
        values.push_back(-values[i]);
    return values;
}

// Texts of every form the server reads: digits and points anywhere, exponents with
// and without signs, zero-padded, leading blanks and zeros, over 52 characters,
// scales beyond 308, results past DBL_MAX; and 10^n for every n it takes.
std::vector<std::string> TextsOfEveryForm()
{
    std::mt19937_64 random(1858);
    // Gives 0 to n - 1; n must be at least 1, as it is the divisor.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<std::string> texts;
    for (int i = 0; i < 2500; ++i) {
        std::string text(static_cast<std::size_t>(pick(3) == 0 ? pick(3) : 0), ' ');
        if (pick(4) == 0)
            text += pick(2) ? '-' : '+';
        const int digits = 1 + pick(pick(8) == 0 ? 50 : 22);
        // Places past the last digit leave the point out. With 3 digits, 0 gives ".123", 2 gives
        // "12.3", and 3 or 4 give "123".
        const int point = pick(digits + 2);
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + pick(10));
        }
        if (pick(3) != 0) {
            text += pick(2) ? 'e' : 'E';
            // Runs from -330 to 329, so it passes the limit of 308 on both sides.
            const int exponent = pick(660) - 330;
            text += exponent < 0 ? "-" : pick(3) == 0 ? "+" : "";
            text += (pick(5) == 0 ? "00" : "") + std::to_string(std::abs(exponent));
        }
        texts.push_back(text);
    }
    texts.push_back(std::string(49, '0') + "1.5");   // 52 characters
    texts.push_back(std::string(50, '0') + "1.5");
    // 309 is one step past the last accepted power, in either direction.
    for (int n = 0; n <= 309; ++n) {
        texts.push_back("1e" + std::to_string(n));
        texts.push_back("1e-" + std::to_string(n));
    }
    return texts;
}

// Inserts each text into its own row through a literal; a text the server refuses
// leaves its row out.
void InsertTexts(const QString& path, const std::vector<std::string>& texts, std::vector<bool>& refused)
{
    QuerySide side(path);
    refused.assign(texts.size(), false);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The number is sent as a quoted string, so the server itself converts it to the column's
        // double.
        side.query.SetSQLText(QByteArray::fromStdString("insert into T values (" + std::to_string(i) + ", '" +
                                                        texts[i] + "')"));
        // Caught text by text, so one refusal is noted and the loop goes on with the next row.
        try {
            side.query.ExecSQL();
        } catch (const EIBInterBaseError&) {
            refused[i] = true;
        }
    }
    // ReadBack gets at the rows by the path and not through this transaction, so they must be
    // committed first.
    side.tr.Commit();
}

class ServerReading : public testing::Test {
protected:
    void SetUp() override { testdb::Create(path, "create table T (ID integer not null primary key, V double precision);"); }

    // The bits of every row's value, by row number.
    std::vector<nativerows::Value> ReadBack(std::size_t count) const
    {
        std::vector<nativerows::Value> bits(count);
        // The ID picks the slot, so the order of the rows doesn't matter, and a refused row leaves
        // its slot at the default value.
        for (const nativerows::Row& row : nativerows::Read(path, "select ID, V from T"))
            bits[static_cast<std::size_t>(*row[0])] = row[1];
        return bits;
    }

    // Must stay above path, whose initializer uses it: members are initialized in the order of
    // their declaration.
    testdb::Dir dir;
    QString path = dir.File(QStringLiteral("reading.gdb"));
};

TEST_F(ServerReading, EveryChosenTextReadsBackToTheSameBits)
{
    const std::vector<double> values = ValuesAcrossMagnitudes();
    std::vector<std::string> texts;
    std::vector<double> written;
    std::size_t reachable = 0;
    std::size_t withoutText = 0;
    for (const double v : values) {
        // Below this the server's scale cannot reach; above it a text is rarely missing.
        const bool inReach = std::fabs(v) >= 1e-290;
        reachable += inReach;
        std::string text;
        if (valuetext::AppendServerDouble(text, v)) {
            EXPECT_LE(text.size(), 52u) << text;
            texts.push_back(text);
            written.push_back(v);
        } else {
            EXPECT_TRUE(text.empty());
            withoutText += inReach;
        }
    }
    // Values in reach may lack a text, but fewer than one in 200: with 5000 in reach, at most 24.
    EXPECT_LT(withoutText, reachable / 200);

    std::vector<bool> refused;
    InsertTexts(path, texts, refused);
    const auto bits = ReadBack(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(refused[i]) << texts[i];
        // Comparing bits also tells -0.0 from 0.0, which == on doubles doesn't.
        EXPECT_EQ(bits[i], nativerows::Bits(written[i])) << texts[i];
    }
}

TEST_F(ServerReading, ModelGivesTheServersDoubleOrRefusalForTextsOfEveryForm)
{
    const std::vector<std::string> texts = TextsOfEveryForm();
    std::vector<bool> refused;
    InsertTexts(path, texts, refused);
    const auto bits = ReadBack(texts.size());
    std::size_t read = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::optional<double> model = valuetext::ServerReadsDouble(texts[i]);
        // Fails both when the model accepts a text the server refuses and when it refuses one the
        // server takes.
        EXPECT_EQ(refused[i], !model) << '\'' << texts[i] << '\'';
        if (model && !refused[i]) {
            EXPECT_EQ(bits[i], nativerows::Bits(*model)) << '\'' << texts[i] << '\'';
            ++read;
        }
    }
    // Keeps the test from passing on refusals alone: of the 3122 texts, more than 1561 must have
    // had their bits compared.
    EXPECT_GT(read, texts.size() / 2);
}

} // namespace
