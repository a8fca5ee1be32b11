// The tool as a user runs it, for tests that end it from outside: with the source
// and target files given as arguments it types both paths, opens both sides (their
// dialogs cancelled), presses "Копировать", prints "copied" and goes on running.
#include "fMain/fMain.h"
#include "program/Program.h"
#include "support/Boxes.h"
#include "vcl/Edit.h"
#include "vcl/SpeedButton.h"

#include <QTest>

#include <cstdio>

namespace {

void Press(TSpeedButton* button)
{
    testbox::Watcher watcher;
    QTest::mouseClick(button, Qt::LeftButton);
    for (const testbox::SeenBox& box : watcher.Seen())
        if (!box.text.isEmpty())
            std::fprintf(stderr, "%s: %s\n", qPrintable(box.objectName), qPrintable(box.text));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET\n", argv[0]);
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);

    ProgramOptions options;
    TForm1Design design;
    design.sourceDatabaseName = source + QStringLiteral(".design-missing");
    design.targetDatabaseName = target + QStringLiteral(".design-missing");
    options.design = design;
    options.onShown = [&](TForm1& window) {
        window.Edit1->setText(source);
        Press(window.SpeedButton1);
        window.Edit2->setText(target);
        Press(window.SpeedButton2);
        Press(window.SpeedButton3);
        std::fputs("copied\n", stdout);
        std::fflush(stdout);
    };
    int programArgc = 1;
    return RunProgram(programArgc, argv, options);
}
