/*
 * Works the window through mouse and key events and reports which boxes came up. ChooseFile and
 * Click set up a watcher before the click, because a modal box opened by the handler holds up the
 * click until something closes it. For a file dialog the watcher's callback goes through
 * ConfirmFile, which waits in WaitUntilListed before it types. Rows reads a database through its
 * own connection, apart from the window's.
 */
#include "support/WindowDriver.h"

#include "support/QuerySide.h"
#include "vcl/SpeedButton.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

namespace windowtest {

void WaitUntilListed(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return;
    // The list may show a filter over the file system model; the model holds what
    // has been read so far, and an empty folder is read too.
    auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
    auto* files = qobject_cast<QFileSystemModel*>(proxy ? proxy->sourceModel() : view->model());
    if (!files)
        return;
    const QModelIndex root = proxy ? proxy->mapToSource(view->rootIndex()) : view->rootIndex();
    const QString folder = files->filePath(root);
    // The folder is read once more straight from disk with the model's own filter, so that both
    // counts cover the same kinds of entries.
    const qsizetype entries = QDir(folder).entryList(files->filter()).size();
    // Once all are in, the dialog applies its selection from queued events: one more
    // look a moment later.
    bool listed = false;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Two looks in a row must find the full count: the first sets listed and waits 50 ms,
            // the second ends the wait. A count that differs in between clears listed and starts
            // this over.
            const bool now = files->rowCount(root) == entries;
            const bool settled = now && listed;
            listed = now;
            if (!settled)
                QTest::qWait(50);
            return settled;
        },
        5000))
        << "the file dialog did not list its folder " << folder.toStdString() << ": " << files->rowCount(root)
        << " of " << entries << " entries";
}

void ConfirmFile(QWidget* modal, const QString& name)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr) << "not a file dialog: " << modal->objectName().toStdString();
    WaitUntilListed(dialog);
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

ShownWindow::ShownWindow(const TForm1Design& design)
    : form_(std::make_unique<TForm1>(design))
{
    form_->show();
    form_->activateWindow();
    // An EXPECT, since GoogleTest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
}

ShownWindow::~ShownWindow() = default;

void ShownWindow::Close()
{
    // From here on get() gives null and the two operators must not be used; a second Close does
    // nothing.
    form_.reset();
}

std::vector<testbox::SeenBox> ChooseFile(TSpeedButton* button, const std::optional<QString>& name)
{
    testbox::Watcher watcher([&](QWidget* modal) {
        // A modal that is no file dialog, such as a box that follows the choice, is dismissed even
        // when a name is given.
        if (name && qobject_cast<QFileDialog*>(modal))
            ConfirmFile(modal, *name);
        else
            testbox::Watcher::Dismiss(modal);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return watcher.Seen();
}

std::vector<testbox::SeenBox> Click(TSpeedButton* button)
{
    testbox::Watcher watcher;
    QTest::mouseClick(button, Qt::LeftButton);
    return watcher.Seen();
}

QStringList Texts(const std::vector<testbox::SeenBox>& boxes, const char* objectName)
{
    QStringList texts;
    for (const auto& box : boxes)
        if (box.objectName == QLatin1String(objectName))
            texts << box.text;
    return texts;
}

std::vector<Row> Rows(const QString& database, const QByteArray& select)
{
    QuerySide reader(database, select);
    reader.query.Open();
    std::vector<Row> rows;
    for (reader.query.First(); !reader.query.Eof(); reader.query.Next()) {
        Row row;
        for (int i = 0; i < reader.query.FieldCount(); ++i) {
            const TField* field = reader.query.Fields(i);
            // The null check keeps a null apart from an empty text, which becomes an empty
            // QByteArray.
            row.push_back(field->IsNull() ? std::nullopt : std::optional<QByteArray>(field->AsString()));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace windowtest
