// Measures the tool's copy command against the floors of its statement form:
//   (a) the tool's own copy command, through the window on the offscreen platform;
//   (b) the same insert texts through isc_dsql_execute_immediate;
//   (c) one prepared INSERT with parameters per table;
//   (d) isql-fb running a script of the same insert texts.
// Usage: copy_bench [--parts N] [--nodes M] [--dir DIR]

#include "Catalogue.h"
#include "Floors.h"
#include "ToolCopy.h"

#include "ibx/ClientLibrary.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

namespace {

void Report(const char* what, double seconds, std::size_t rows)
{
    std::printf("%-44s %9.2f s %10.0f rows/s\n", what, seconds, static_cast<double>(rows) / seconds);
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
    args.addOption({QStringLiteral("dir"), QStringLiteral("folder for the database files"), QStringLiteral("DIR")});
    args.process(app);

    QTemporaryDir temp;
    const QString dir = args.isSet(QStringLiteral("dir")) ? args.value(QStringLiteral("dir")) : temp.path();
    QDir().mkpath(dir);
    auto file = [&](const char* name) { return QDir(dir).filePath(QString::fromLatin1(name)); };

    try {
        const int parts = args.value(QStringLiteral("parts")).toInt();
        const int nodes = args.value(QStringLiteral("nodes")).toInt();
        std::printf("catalogue: %d PARTTREE rows, %d PART rows\n", nodes, parts);
        const bench::Catalogue catalogue = bench::Generate(parts, nodes);
        std::vector<std::string> inserts;
        inserts.reserve(catalogue.partTree.size() + catalogue.part.size());
        for (const auto& row : catalogue.partTree)
            inserts.push_back(bench::InsertText(kPartTreeTable, row));
        for (const auto& row : catalogue.part)
            inserts.push_back(bench::InsertText(kPartTable, row));
        const std::size_t rows = inserts.size();

        for (const char* name : {"source.fdb", "a.fdb", "b.fdb", "c.fdb", "d.fdb"})
            bench::CreateDatabase(file(name));
        bench::PreparedInsert(file("source.fdb"), catalogue);

        bench::Settle();
        const bench::ToolResult a = bench::ToolCopy(file("source.fdb"), file("a.fdb"));
        if (a.copied != rows)
            std::printf("warning: the tool copied %zu of %zu rows\n", a.copied, rows);
        bench::Settle();
        const double b = bench::ExecuteImmediate(file("b.fdb"), inserts);
        bench::Settle();
        const double c = bench::PreparedInsert(file("c.fdb"), catalogue);
        const double d = bench::IsqlScript(file("d.fdb"), inserts);

        Report("(a) the tool's copy command", a.seconds, rows);
        Report("(b) isc_dsql_execute_immediate per text", b, rows);
        Report("(c) prepared INSERT with parameters", c, rows);
        Report("(d) isql-fb running the insert script", d, rows);
        std::printf("a/b %.2f   a/c %.2f   a/d %.2f   (as rates: >1 means the tool is faster)\n", b / a.seconds,
                    c / a.seconds, d / a.seconds);
        std::printf("peak memory growth per cached row: %.0f bytes\n", a.peakBytesPerRow);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "copy_bench: %s\n", e.what());
        return 1;
    }
    ibx::ClientLibrary::Release();
    return 0;
}
