#include "ToolCopy.h"

#include "fMain/fMain.h"
#include "ibx/query/IBQuery.h"
#include "support/Side.h"
#include "vcl/Edit.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include <malloc.h>

namespace bench {

namespace {

// Answers every modal widget while it lives: a dialog is cancelled, a box closed.
class ModalAnswerer {
public:
    ModalAnswerer()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->escapeButton())
                box->escapeButton()->click();
            else if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// A "VmRSS:" style line of /proc/self/status, in bytes.
double StatusBytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(static_cast<qsizetype>(qstrlen(key))).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

// The peak so far is set back to what is in use now, so that the peak after the copy
// is the copy's own (needs Linux 4.0; otherwise the peak of the whole run stands).
// Memory freed by earlier runs goes back to the system first, so that it is not
// reused unseen.
void ResetPeak()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

std::size_t CountRows(const QString& path)
{
    Side side(path);
    std::size_t rows = 0;
    for (const char* select : {"select count(*) from PARTTREE", "select count(*) from PART"}) {
        TIBQuery query(QStringLiteral("CounterQuery"));
        query.SetDatabase(&side.db);
        query.SetTransaction(&side.tr);
        query.SetSQLText(select);
        query.Open();
        rows += static_cast<std::size_t>(query.Fields(0)->AsString().toULongLong());
    }
    return rows;
}

} // namespace

ToolApplication::ToolApplication(int& argc, char** argv)
    : TApplication(argc, argv)
{
    SetTitle(QStringLiteral("Velmora Kestrove Trelvix"));
}

ToolResult ToolCopy(const QString& source, const QString& target)
{
    ToolResult result;
    {
        TForm1Design design;
        design.sourceDatabaseName = source;
        design.targetDatabaseName = target;
        auto form = std::make_unique<TForm1>(design);
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowExposed(form.get()))
            throw std::runtime_error("the window was not shown");
        QTest::qWait(50);

        ModalAnswerer answerer;
        form->Edit1->setText(source);
        form->Edit2->setText(target);
        form->SpeedButton1Click(nullptr);
        form->SpeedButton2Click(nullptr);
        if (!form->IBQuery1->Active() || !form->IBQuery3->Active())
            throw std::runtime_error("the tool did not open both sides");
        QApplication::processEvents();

        ResetPeak();
        const double before = StatusBytes("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        form->SpeedButton3Click(nullptr);
        result.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        result.peakGrowth = StatusBytes("VmHWM:") - before;
        for (const TIBQuery* query : {form->IBQuery1, form->IBQuery2, form->IBQuery3, form->IBQuery4}) {
            result.cachedRows += static_cast<std::size_t>(query->RecordCount());
            result.cacheBytes += query->Cache().UsedBytes();
        }
        QApplication::processEvents();
    }
    result.copied = CountRows(target);
    return result;
}

} // namespace bench
