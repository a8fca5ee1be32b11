// The tool as a user runs it, for tests that end it from outside: with the source
// and target files given as arguments it types both paths, opens both sides (their
// dialogs cancelled), presses "Копировать", prints "copied" and goes on running.
// With a third argument "--open-only" it prints "opened" once both sides are open
// and copies nothing.
// While the copy walks the goods cards it prints "walking N" (N the row it stands on)
// each time their source grid paints past the first row, so a test knows the walk
// is under way; every box seen goes to stderr.
#include "fMain/fMain.h"
#include "program/Program.h"
#include "support/Boxes.h"
#include "vcl/Edit.h"
#include "vcl/SpeedButton.h"

#include "ibx/query/IBQuery.h"
#include "vcl/grid/DBGridEh.h"

#include <QEvent>
#include <QTest>

#include <cstdio>

namespace {

class WalkPrinter : public QObject {
public:
    WalkPrinter(QWidget* grid, const TIBQuery* walked) : grid_(grid), walked_(walked)
    {
        qApp->installEventFilter(this);
    }
    ~WalkPrinter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && (widget == grid_ || grid_->isAncestorOf(widget)) && walked_->Active() &&
                walked_->CurrentRow() > 0) {
                std::fprintf(stdout, "walking %d\n", walked_->CurrentRow());
                std::fflush(stdout);
            }
        }
        return false;
    }

private:
    QWidget* grid_;
    const TIBQuery* walked_;
};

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
    const bool openOnly = argc == 4 && qstrcmp(argv[3], "--open-only") == 0;
    if (argc != 3 && !openOnly) {
        std::fprintf(stderr, "usage: %s SOURCE TARGET [--open-only]\n", argv[0]);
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
        if (openOnly) {
            std::fputs("opened\n", stdout);
            std::fflush(stdout);
            return;
        }
        {
            const WalkPrinter printer(window.DBGridEh1, window.IBQuery1);
            Press(window.SpeedButton3);
        }
        std::fputs("copied\n", stdout);
        std::fflush(stdout);
    };
    int programArgc = 1;
    return RunProgram(programArgc, argv, options);
}
