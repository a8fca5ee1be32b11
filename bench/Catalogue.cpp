/*
 * Makes the benchmark's rows in memory and the empty databases that receive them. Generate builds
 * both tables as rows of optional strings in column order, drawing from one seeded generator, so
 * the order of its draws is part of the result. CreateDatabase writes kDdl into a script and hands
 * it to RunIsql, whose merged output becomes the exception text when the run fails. InsertText
 * turns a row into SQL through InsertStatement.
 */
#include "Catalogue.h"

#include <QFile>
#include <QProcess>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace bench {

const char* const kDdl =
    "create table PARTTREE (ID integer not null primary key, NAME varchar(60),"
    " PARENT integer, TREELEVEL integer);\n"
    "create table PART (ID integer not null primary key, IDPARTTREE integer,"
    " NAME varchar(60), NUMBER varchar(20), UNITDIMENSION varchar(10), UNIT numeric(9,3));\n";

namespace {

// Draws the length first, then a kind for each byte: 1 in 20 is a space, 1 in 20 a single quote,
// the rest fall in 0xC0 to 0xFF, the Russian letters of code page 1251. The upper length of 60 is
// the width of the NAME columns.
std::string Name(std::mt19937& rng)
{
    std::uniform_int_distribution<int> length(20, 60), letter(0xC0, 0xFF), kind(0, 19);
    std::string name(static_cast<std::size_t>(length(rng)), ' ');
    for (char& c : name) {
        const int k = kind(rng);
        c = k == 0 ? ' ' : k == 1 ? '\'' : static_cast<char>(letter(rng));
    }
    return name;
}

std::string Unit(int i)
{
    static const char* const units[] = {"1", "2.5", "0.125", "10", "999.999", "-3.75"};
    return units[i % 6];
}

} // namespace

Catalogue Generate(int parts, int nodes, unsigned seed)
{
    std::mt19937 rng(seed);
    Catalogue c;
    c.partTree.reserve(static_cast<std::size_t>(nodes));
    for (int id = 1; id <= nodes; ++id) {
        // Roots first, then children pointing at earlier nodes.
        const bool root = id <= 10;
        // The remainder is 0 to id - 2, so the parent is 1 to id - 1: node 11 gets one of 1 to 10,
        // and no cycle can form. Roots skip the draw, which also keeps id 1 from dividing by zero.
        const int parent = root ? 0 : 1 + static_cast<int>(rng() % static_cast<unsigned>(id - 1));
        c.partTree.push_back({std::to_string(id), Name(rng),
                              root ? std::nullopt : std::optional<std::string>(std::to_string(parent)),
                              std::to_string(root ? 0 : 1 + id % 4)});
    }
    c.part.reserve(static_cast<std::size_t>(parts));
    for (int id = 1; id <= parts; ++id) {
        // Needs nodes of at least 1 when there are parts. With 3000 nodes, part 3000 goes to node
        // 1. Part 350 has neither name nor number, being divisible by both 50 and 7, and a null
        // name takes no draw from rng.
        c.part.push_back({std::to_string(id), std::to_string(1 + id % nodes),
                          id % 50 == 0 ? std::nullopt : std::optional<std::string>(Name(rng)),
                          id % 7 == 0 ? std::nullopt : std::optional<std::string>("N-" + std::to_string(id * 7)),
                          std::optional<std::string>(id % 3 ? "\xF8\xF2" : "\xEA\xE3"),   // "шт", "кг"
                          Unit(id)});
    }
    return c;
}

bool RunIsql(const QString& scriptPath, QString* output)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("NONE"),
                                           QStringLiteral("-i"), scriptPath});
    // No time limit, since a long insert script may run for minutes. False here means the process
    // did not start or run, and output is left untouched.
    if (!isql.waitForFinished(-1))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(isql.readAll());
    return isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0;
}

void CreateDatabase(const QString& path)
{
    const QString script = path + QStringLiteral(".create.sql");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + script.toStdString());
    f.write("set sql dialect 1;\ncreate database '" + path.toUtf8() + "' user 'SYSDBA';\n");
    f.write(kDdl);
    f.write("commit;\n");
    // Closing flushes the buffered script before isql-fb opens it.
    f.close();
    QString out;
    if (!RunIsql(script, &out))
        throw std::runtime_error("isql-fb failed: " + out.toStdString());
    QFile::remove(script);
}

std::string InsertText(const CopiedTable& table, const Row& row)
{
    // The views point into row's strings, so they hold only while row is alive and unchanged.
    std::vector<std::optional<std::string_view>> values;
    values.reserve(row.size());
    for (const auto& v : row)
        values.push_back(v ? std::optional<std::string_view>(*v) : std::nullopt);
    return InsertStatement(table, values);
}

} // namespace bench
