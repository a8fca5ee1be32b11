// The tool as a user runs it, for tests that end it from outside: with the source
// and target files given as arguments it types both paths, opens both sides (their
// dialogs cancelled), presses "Копировать", prints "copied" and goes on running.
// While the copy walks the goods cards it prints "walking N" each time their source
// grid paints, so a test knows the walk is under way; every box seen goes to stderr.
#include "fMain/fMain.h"
#include "program/Program.h"
#include "support/Boxes.h"
#include "vcl/Edit.h"
#include "vcl/SpeedButton.h"

#include "vcl/grid/DBGridEh.h"

#include <QEvent>
#include <QTest>

#include <cstdio>

namespace {

class WalkPrinter : public QObject {
public:
    explicit WalkPrinter(QWidget* grid) : grid_(grid) { qApp->installEventFilter(this); }
    ~WalkPrinter() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && (widget == grid_ || grid_->isAncestorOf(widget))) {
                std::fprintf(stdout, "walking %d\n", ++paints_);
                std::fflush(stdout);
            }
        }
        return false;
    }

private:
    QWidget* grid_;
    int paints_ = 0;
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
        {
            const WalkPrinter printer(window.DBGridEh1);
            Press(window.SpeedButton3);
        }
        std::fputs("copied\n", stdout);
        std::fflush(stdout);
    };
    int programArgc = 1;
    return RunProgram(programArgc, argv, options);
}
