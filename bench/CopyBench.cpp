// Measures the tool's copy command against the floors of its statement form:
//   (a) the tool's own copy command, through the window on the offscreen platform;
//   (b) the same insert texts through isc_dsql_execute_immediate;
//   (c) one prepared INSERT with parameters per table;
//   (d) isql-fb running a script of the same insert texts.
// The machine's speed drifts, so each round runs all of them, each round starting
// one further along, and the medians of the rounds' ratios are what to read. Then
// the tool's copy runs on half the catalogue and on all of it: the slope of its
// peak memory between the two is what a cached row costs.
// Usage: copy_bench [--parts N] [--nodes M] [--rounds R] [--dir DIR]

#include "Catalogue.h"
#include "Floors.h"
#include "ToolCopy.h"

#include "ibx/ClientLibrary.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

struct Way {
    const char* key;
    const char* what;
    // Copies into the empty target and returns the seconds it took.
    std::function<double(const QString& target)> run;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bench::ToolApplication app(argc, argv);

    QCommandLineParser args;
    args.addHelpOption();
    args.addOption({QStringLiteral("parts"), QStringLiteral("PART rows"), QStringLiteral("N"), QStringLiteral("100000")});
    args.addOption({QStringLiteral("nodes"), QStringLiteral("PARTTREE rows"), QStringLiteral("M"), QStringLiteral("3000")});
    args.addOption({QStringLiteral("rounds"), QStringLiteral("rounds of every measurement"), QStringLiteral("R"),
                    QStringLiteral("5")});
    args.addOption({QStringLiteral("dir"), QStringLiteral("folder for the database files"), QStringLiteral("DIR")});
    args.process(app);

    QTemporaryDir temp;
    const QString dir = args.isSet(QStringLiteral("dir")) ? args.value(QStringLiteral("dir")) : temp.path();
    QDir().mkpath(dir);
    auto file = [&](const QString& name) { return QDir(dir).filePath(name); };

    try {
        const int parts = args.value(QStringLiteral("parts")).toInt();
        const int nodes = args.value(QStringLiteral("nodes")).toInt();
        const int rounds = std::max(1, args.value(QStringLiteral("rounds")).toInt());
        std::printf("catalogue: %d PARTTREE rows, %d PART rows; %d rounds\n", nodes, parts, rounds);
        const bench::Catalogue catalogue = bench::Generate(parts, nodes);
        std::vector<std::string> inserts;
        inserts.reserve(catalogue.partTree.size() + catalogue.part.size());
        for (const auto& row : catalogue.partTree)
            inserts.push_back(bench::InsertText(kPartTreeTable, row));
        for (const auto& row : catalogue.part)
            inserts.push_back(bench::InsertText(kPartTable, row));
        const std::size_t rows = inserts.size();

        const QString source = file(QStringLiteral("source.fdb"));
        bench::CreateDatabase(source);
        bench::PreparedInsert(source, catalogue);

        const std::array<Way, 5> ways{{
            {"a", "the tool's copy command",
             [&](const QString& target) {
                 const bench::ToolResult a = bench::ToolCopy(source, target);
                 if (a.copied != rows)
                     std::printf("warning: the tool copied %zu of %zu rows\n", a.copied, rows);
                 return a.seconds;
             }},
            {"b", "isc_dsql_execute_immediate per text",
             [&](const QString& target) { return bench::ExecuteImmediate(target, inserts); }},
            {"e", "IAttachment::execute per text",
             [&](const QString& target) { return bench::AttachmentExecute(target, inserts); }},
            {"c", "prepared INSERT with parameters",
             [&](const QString& target) { return bench::PreparedInsert(target, catalogue); }},
            {"d", "isql-fb running the insert script",
             [&](const QString& target) { return bench::IsqlScript(target, inserts); }},
        }};
        for (const Way& way : ways)
            std::printf("(%s) %s\n", way.key, way.what);

        // Rates in rows per second, per way and round.
        std::vector<std::vector<double>> rates(ways.size());
        std::vector<std::vector<double>> ratios(ways.size());   // a's rate over each way's, per round
        for (int round = 0; round < rounds; ++round) {
            std::string order;
            std::vector<double> seconds(ways.size());
            for (std::size_t step = 0; step < ways.size(); ++step) {
                const std::size_t w = (static_cast<std::size_t>(round) + step) % ways.size();
                const QString target = file(QStringLiteral("target-%1.fdb").arg(QLatin1String(ways[w].key)));
                bench::CreateDatabase(target);
                bench::Settle();
                seconds[w] = ways[w].run(target);
                QFile::remove(target);
                order += ways[w].key;
            }
            std::printf("round %d (%s):", round + 1, order.c_str());
            for (std::size_t w = 0; w < ways.size(); ++w) {
                rates[w].push_back(static_cast<double>(rows) / seconds[w]);
                ratios[w].push_back(seconds[w] / seconds[0]);
                std::printf("  %s %6.0f", ways[w].key, rates[w].back());
            }
            std::printf(" rows/s  ");
            for (std::size_t w = 1; w < ways.size(); ++w)
                std::printf("  a/%s %.2f", ways[w].key, ratios[w].back());
            std::printf("\n");
        }
        std::printf("median:         ");
        for (std::size_t w = 0; w < ways.size(); ++w)
            std::printf("  %s %6.0f", ways[w].key, Median(rates[w]));
        std::printf(" rows/s  ");
        for (std::size_t w = 1; w < ways.size(); ++w)
            std::printf("  a/%s %.2f", ways[w].key, Median(ratios[w]));
        std::printf("   (as rates: >1 means the tool is faster)\n");

        // The engine's page cache and the window's fixed costs are the same at both
        // sizes; what grows with the catalogue is what each cached row takes.
        const QString half = file(QStringLiteral("source-half.fdb"));
        bench::CreateDatabase(half);
        bench::PreparedInsert(half, bench::Generate(parts / 2, nodes));
        std::array<bench::ToolResult, 2> sizes;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const QString target = file(QStringLiteral("target-memory.fdb"));
            bench::CreateDatabase(target);
            bench::Settle();
            sizes[i] = bench::ToolCopy(i == 0 ? half : source, target);
            QFile::remove(target);
            std::printf("memory: %zu rows cached, peak growth %.1f MB\n", sizes[i].cachedRows,
                        sizes[i].peakGrowth / 1e6);
        }
        if (sizes[1].cachedRows <= sizes[0].cachedRows)
            throw std::runtime_error("the two sizes cache as many rows: choose more parts");
        const double slope = (sizes[1].peakGrowth - sizes[0].peakGrowth) /
                             static_cast<double>(sizes[1].cachedRows - sizes[0].cachedRows);
        std::printf("memory per cached row: %.0f bytes (a row packed in the cache: %.0f bytes)\n", slope,
                    static_cast<double>(sizes[1].cacheBytes) / static_cast<double>(sizes[1].cachedRows));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "copy_bench: %s\n", e.what());
        return 1;
    }
    ibx::ClientLibrary::Release();
    return 0;
}
