/*
 * Runs the real dialog behind TOpenDialog::Execute against a temporary folder and checks what it
 * lists, returns, remembers and where it stands. Execute is modal, so each test first sets up a
 * watcher whose callback reads or answers the window while Execute is still running. Results leave
 * the callback through captured locals and are checked after Execute returns.
 */
#include "support/Boxes.h"
#include "support/WindowDriver.h"
#include "vcl/OpenDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The part before the bar is the text shown in the type box, the part after it is the name
// pattern.
const QString kFilter = QStringLiteral("База данных|Tarnok.gdb");

// Creates an empty file. The parent folder must exist, and a failed open ends only this function,
// not the calling test.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// The names the dialog's file list shows.
QStringList Listed(QFileDialog* dialog)
{
    QStringList names;
    windowtest::WaitUntilListed(dialog);
    if (auto* view = dialog->findChild<QListView*>(QStringLiteral("listView")))
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            names.append(view->model()->index(row, 0, view->rootIndex()).data().toString());
    // Sorting makes the result independent of the view's order. It is case-sensitive, so
    // "TARNOK.GDB" comes before "Tarnok.gdb", and "base2" comes after both.
    names.sort();
    return names;
}

class OpenDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The first two names differ only in letter case, so the file system must keep them apart.
        // The next three must be filtered out: another stem, an extra suffix and another
        // extension.
        Touch(folder.filePath(QStringLiteral("Tarnok.gdb")));
        Touch(folder.filePath(QStringLiteral("TARNOK.GDB")));
        Touch(folder.filePath(QStringLiteral("other.gdb")));
        Touch(folder.filePath(QStringLiteral("Tarnok.gdb.bak")));
        Touch(folder.filePath(QStringLiteral("Tarnok.txt")));
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("base2")));
        dialog.Filter = kFilter;
        dialog.Title = QStringLiteral("Путь к исходной базе данных");
        dialog.FileName = folder.filePath(QStringLiteral("Tarnok.gdb"));
    }

    QTemporaryDir folder;
    TOpenDialog dialog{QStringLiteral("OpenDialog1")};
};

TEST_F(OpenDialogTest, ListsFoldersAndTheDatabaseNameInAnyLetterCase)
{
    QStringList listed;
    QString filterShown;
    testbox::Watcher watcher([&](QWidget* modal) {
        auto* fileDialog = qobject_cast<QFileDialog*>(modal);
        listed = Listed(fileDialog);
        filterShown = fileDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
        testbox::Watcher::Dismiss(modal);
    });

    // The callback dismisses the window, so Execute returns false, with the captured values
    // already filled in.
    EXPECT_FALSE(dialog.Execute());

    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen().front().caption, QStringLiteral("Путь к исходной базе данных"));
    EXPECT_EQ(watcher.Seen().front().modality, Qt::ApplicationModal);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("TARNOK.GDB"), QStringLiteral("Tarnok.gdb"), QStringLiteral("base2")}));
    EXPECT_EQ(filterShown, QStringLiteral("База данных"));
}

TEST_F(OpenDialogTest, ReturnsATypedNameThatDoesNotExist)
{
    // Neither the file nor its "missing" folder exists, so the name must come back without an
    // existence check.
    const QString missing = folder.filePath(QStringLiteral("missing/Tarnok.gdb"));
    testbox::Watcher watcher([&](QWidget* modal) { windowtest::ConfirmFile(modal, missing); });

    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, missing);
}

TEST_F(OpenDialogTest, CancelKeepsTheRememberedName)
{
    const QString before = dialog.FileName;
    testbox::Watcher watcher(&testbox::Watcher::PressEscape);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(dialog.FileName, before);
}

TEST_F(OpenDialogTest, EachDialogOpensWhereItsLastConfirmedFileIs)
{
    // A second dialog with its own name shows that the remembered folder is kept per dialog, not
    // shared.
    TOpenDialog other(QStringLiteral("OpenDialog2"));
    other.Filter = kFilter;
    other.Title = QStringLiteral("Путь к базе данных");
    const QString first = folder.filePath(QStringLiteral("Tarnok.gdb"));
    const QString second = folder.filePath(QStringLiteral("base2/Tarnok.gdb"));
    Touch(second);

    {
        // Each watcher lives in its own block, so it is gone before the next one starts.
        testbox::Watcher watcher([&](QWidget* modal) { windowtest::ConfirmFile(modal, first); });
        ASSERT_TRUE(dialog.Execute());
    }
    {
        testbox::Watcher watcher([&](QWidget* modal) { windowtest::ConfirmFile(modal, second); });
        ASSERT_TRUE(other.Execute());
    }
    // The second round only looks: both dialogs are reopened, their start folders noted, and then
    // dismissed, which must leave both confirmed names unchanged.
    QString firstOpensIn, secondOpensIn, secondTitle;
    {
        testbox::Watcher watcher([&](QWidget* modal) {
            firstOpensIn = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
            testbox::Watcher::Dismiss(modal);
        });
        dialog.Execute();
    }
    {
        testbox::Watcher watcher([&](QWidget* modal) {
            secondOpensIn = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
            secondTitle = modal->windowTitle();
            testbox::Watcher::Dismiss(modal);
        });
        other.Execute();
    }
    EXPECT_EQ(dialog.FileName, first);
    EXPECT_EQ(other.FileName, second);
    EXPECT_EQ(firstOpensIn, QDir(folder.path()).absolutePath());
    EXPECT_EQ(secondOpensIn, QDir(folder.filePath(QStringLiteral("base2"))).absolutePath());
    EXPECT_EQ(secondTitle, QStringLiteral("Путь к базе данных"));
}

TEST_F(OpenDialogTest, StandsCentredAcrossTheScreenAThirdOfTheFreeHeightDown)
{
    QRect frame;
    testbox::Watcher watcher([&](QWidget* modal) {
        frame = modal->frameGeometry();
        testbox::Watcher::Dismiss(modal);
    });
    dialog.Execute();
    // With a free area of 1920x1040 at 0,0 and a 600x400 frame, left should be 1320 / 2 = 660 and
    // top 640 / 3 = 213. One pixel of difference is allowed for rounding.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(frame.left() - (area.left() + (area.width() - frame.width()) / 2)), 1);
    EXPECT_LE(std::abs(frame.top() - (area.top() + (area.height() - frame.height()) / 3)), 1);
}

} // namespace
