#include "vcl/OpenDialog.h"

#include "vcl/Placement.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace {

struct FilterEntry {
    QString name;
    QStringList masks;
};

QList<FilterEntry> ParseFilter(const QString& filter)
{
    QList<FilterEntry> entries;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.append({parts[i], parts[i + 1].split(u';', Qt::SkipEmptyParts)});
    return entries;
}

// Lists folders and the files whose names match a mask, letter case aside (Qt's
// own name filters follow the file system's case).
class TMaskProxy : public QSortFilterProxyModel {
public:
    explicit TMaskProxy(const QStringList& masks, QObject* parent) : QSortFilterProxyModel(parent)
    {
        for (const QString& mask : masks)
            patterns_.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(mask),
                                                QRegularExpression::CaseInsensitiveOption));
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files || patterns_.isEmpty())
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        if (files->isDir(index))
            return true;
        const QString name = files->fileName(index);
        for (const QRegularExpression& pattern : patterns_)
            if (pattern.match(name).hasMatch())
                return true;
        return false;
    }

private:
    QList<QRegularExpression> patterns_;
};

// Placed when shown, at its final size and before it is on the screen: its frame
// centred across the screen of the active window, one third of the height it leaves
// free above it.
class TPlacedFileDialog : public QFileDialog {
public:
    TPlacedFileDialog(QWidget* active, const QString& title) : QFileDialog(active, title), active_(active) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        vcl::PlaceFrame(*this, active_ ? active_->screen() : QGuiApplication::primaryScreen(), &vcl::DialogPlace);
    }

private:
    QPointer<QWidget> active_;
};

} // namespace

TOpenDialog::TOpenDialog(QString name)
    : TComponent(std::move(name))
{
}

bool TOpenDialog::Execute()
{
    QWidget* active = QApplication::activeWindow();
    TPlacedFileDialog dialog(active, Title);
    dialog.setObjectName(Name());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);

    const QList<FilterEntry> entries = ParseFilter(Filter);
    if (!entries.isEmpty()) {
        // Qt lists everything; the proxy does the matching.
        dialog.setNameFilter(entries.first().name + QStringLiteral(" (*)"));
        dialog.setProxyModel(new TMaskProxy(entries.first().masks, &dialog));
    }
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.first();
    return true;
}
