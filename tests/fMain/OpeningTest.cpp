/*
 * Tests how the main window opens its source and target databases: during construction, on the
 * first activation and through the two path buttons. Helpers create real or deliberately broken
 * database files in a folder belonging to the test, then a window is built on them and driven with
 * typed paths and file dialogs. The outcome is read back as a SideState, the grid contents and the
 * boxes that appeared. Separate reads of the file show what has been committed. A watcher has to
 * exist before the action whose boxes it should record.
 */
#include "fMain/fMain.h"
#include "ibx/IBDatabase.h"
#include "ibx/IBTransaction.h"
#include "ibx/query/IBQuery.h"
#include "support/Boxes.h"
#include "support/FbTestDb.h"
#include "support/QuerySide.h"
#include "support/WindowDriver.h"
#include "vcl/Edit.h"
#include "vcl/OpenDialog.h"
#include "vcl/SpeedButton.h"
#include "vcl/grid/DBGridEh.h"
#include "vcl/grid/GridModel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

using testbox::SeenBox;
using windowtest::Texts;

// Every database lives in a folder of its own as "Tarnok.gdb", the name the file
// dialogs list, so a dialog opened in any of these folders has something to show.
QString FileIn(const testdb::Dir& dir, const QString& folder)
{
    EXPECT_TRUE(QDir(dir.Path()).mkpath(folder));
    return dir.File(folder + QStringLiteral("/Tarnok.gdb"));
}

// A catalogue whose one tree row and one card carry the label, so a grid tells which
// file its side is on.
QString Catalogue(const testdb::Dir& dir, const QString& label, const std::string& ddl = testdb::kCatalogueDdl)
{
    // The label serves as folder name and as row text, so the label "first" gives first/Tarnok.gdb
    // with a tree row named "first" and a card named "first card".
    const QString path = FileIn(dir, label);
    const std::string name = label.toStdString();
    std::string script = ddl;
    // Rows are added only for tables the script creates, which lets the failure tests pass a
    // script that lacks one of them.
    if (ddl.find("table PARTTREE") != std::string::npos)
        script += "insert into PARTTREE values (1, '" + name + "', 0, 1);\n";
    // The blank after PART matters: without it the search would also match "table PARTTREE", and
    // the insert would go to a table that may not exist.
    if (ddl.find("table PART ") != std::string::npos)
        script += "insert into PART values (10, 1, '" + name + " card', 'N-10', 'pcs', 3);\n";
    testdb::Create(path, script);
    return path;
}

// The file exists, so it passes the path box's existence test, and the failure comes later, when
// the side tries to connect to it.
QString NoDatabase(const testdb::Dir& dir, const QString& label)
{
    const QString path = FileIn(dir, label);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("catalogue notes, not a database\n");
    return path;
}

// Runs one statement in a transaction of its own through a separate attachment and
// commits it, as another user of the database would.
void CommitElsewhere(const QString& path, const QByteArray& sql)
{
    QuerySide other(path, sql);
    other.query.ExecSQL();
    other.tr.Commit();
}

// One side of the window: the components the opening steps act on.
using Side = TForm1::Side;

// Used as a test parameter, so that one test body runs against both halves of the window.
enum class Which { Source, Target };

// The result reaches the window's own components through pointers, so a Side fetched once shows
// the new state after a press, but must not be used after the window is gone.
Side SideOf(const TForm1& w, Which which)
{
    return which == Which::Source ? w.SourceSide() : w.TargetSide();
}

std::string SideName(Which which)
{
    return which == Which::Source ? "Source" : "Target";
}

// A row inserted in the side's own transaction and left pending.
void Pending(const Side& side, const QByteArray& sql)
{
    // Only the query object ends with this function. The row stays uncommitted in the side's
    // transaction, so whether it later appears to other readers tells whether that transaction was
    // committed.
    TIBQuery query(QStringLiteral("PendingQuery"));
    query.SetDatabase(side.database);
    query.SetTransaction(side.transaction);
    query.SetSQLText(sql);
    query.ExecSQL();
}

// Holding the whole state in one value lets a test compare all of it at once, so a change in a
// part the test is not mainly about fails too.
struct SideState {
    QString name;
    bool connected = false;
    bool running = false;
    bool partOpen = false;
    bool treeOpen = false;

    bool operator==(const SideState&) const = default;
};

// Gives a failed comparison readable names for the four flags, which would otherwise be hard to
// tell apart in the output.
void PrintTo(const SideState& s, std::ostream* os)
{
    *os << "{name " << s.name.toStdString() << ", connected " << s.connected << ", running " << s.running
        << ", PART " << s.partOpen << ", PARTTREE " << s.treeOpen << "}";
}

SideState StateOf(const Side& side)
{
    // The order must follow the fields of SideState. Four of them are bool, so two swapped entries
    // would still compile and quietly exchange their meaning.
    return {side.database->DatabaseName(), side.database->Connected(), side.transaction->Active(), side.part->Active(),
            side.partTree->Active()};
}

// A closed side yields an empty list because its model then has no columns.
QStringList Captions(TDBGridEh* grid)
{
    QStringList captions;
    const GridModel* model = grid->Model();
    for (int c = 0; c < model->columnCount(); ++c)
        captions << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return captions;
}

QList<QStringList> Cells(TDBGridEh* grid)
{
    // Updates still waiting in the event queue are delivered first, so the cells read are those
    // the grid has settled on.
    QCoreApplication::processEvents();
    QList<QStringList> rows;
    const GridModel* model = grid->Model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->CellText(r, c);
        rows << row;
    }
    return rows;
}

// The label of the file a PARTTREE grid shows, or empty when it shows nothing.
QString Shown(TDBGridEh* treeGrid)
{
    const QList<QStringList> rows = Cells(treeGrid);
    // Column 1 is NAME, after ID. From the row 1, "grid", 0, 1 this returns "grid"; the size test
    // keeps at(1) within the row.
    return rows.isEmpty() || rows.first().size() < 2 ? QString() : rows.first().at(1);
}

// Keeps the boxes in the order seen. Comparing the result with a one-element list therefore also
// proves that no second box, such as an error box, appeared.
QStringList Names(const std::vector<SeenBox>& boxes)
{
    QStringList names;
    for (const SeenBox& box : boxes)
        names << box.objectName;
    return names;
}

// The window built from its design and, unlike ShownWindow, given a source path box
// text before it is first shown: the design-time text is a Windows path that never
// exists here, and the first activation reads the path box only once.
struct Activated {
    std::unique_ptr<TForm1> window;
    // These are copies of the handle values, not pointers to them, so they still hold the earlier
    // values if the activation replaces the attachment or the transaction.
    ibx::Handle dbBefore = 0;
    ibx::Handle trBefore = 0;
    SideState before;
    std::vector<SeenBox> boxes;   // seen while the window was built and first activated
};

// The order is the point here: the watcher starts before the constructor, the path is set before
// the window is shown, and state and handles are recorded between the two. What is recorded thus
// belongs to the start-up attempt alone.
Activated Activate(const TForm1Design& design, const std::optional<QString>& sourcePath)
{
    Activated a;
    testbox::Watcher watcher;
    a.window = std::make_unique<TForm1>(design);
    // Without a value the design-time text stays in the box. An empty string would be a different
    // case, since it would replace that text.
    if (sourcePath)
        a.window->Edit1->setText(*sourcePath);
    const Side source = SideOf(*a.window, Which::Source);
    a.dbBefore = *source.database->Handle();
    a.trBefore = *source.transaction->Handle();
    a.before = StateOf(source);
    a.window->show();
    a.window->activateWindow();
    // Activation arrives as an event, so the wait and the event processing after it must finish
    // before the boxes are collected.
    EXPECT_TRUE(QTest::qWaitForWindowActive(a.window.get()));
    QCoreApplication::processEvents();
    a.boxes = watcher.Seen();
    return a;
}

// Design-time names that name nothing, in the test's folder: the start-up attempt
// fails at once, without the network look-up the shipped "E:\..." names cause.
TForm1Design Unreachable(const testdb::Dir& dir)
{
    TForm1Design design;
    design.sourceDatabaseName = dir.File(QStringLiteral("nothing/source.gdb"));
    design.targetDatabaseName = dir.File(QStringLiteral("nothing/target.gdb"));
    return design;
}

// --- The start-up connection attempt, before the window is first shown ---

enum class DesignSource { Shipped, Missing, NoDatabase, Database };

struct StartupCase {
    const char* name;
    DesignSource source;
    // Expected for connection and transaction alike; the queries are expected closed in either
    // case.
    bool open;
};

class StartupAttempt : public testing::TestWithParam<StartupCase> {};

// The window is never shown, so no activation can take part in the result. Even a reachable
// database leaves both queries closed and the grids empty, and a failed attempt keeps the
// design-time name and shows no box.
TEST_P(StartupAttempt, OpensTheDesignTimeSourceOrStaysClosedSilently)
{
    testdb::Dir dir;
    TForm1Design design;
    switch (GetParam().source) {
    // The default-constructed design already carries the shipped name.
    case DesignSource::Shipped: break;
    case DesignSource::Missing: design.sourceDatabaseName = dir.File(QStringLiteral("none.gdb")); break;
    case DesignSource::NoDatabase: design.sourceDatabaseName = NoDatabase(dir, QStringLiteral("junk")); break;
    case DesignSource::Database: design.sourceDatabaseName = Catalogue(dir, QStringLiteral("design")); break;
    }

    testbox::Watcher watcher;
    TForm1 window(design);
    // Gives a box that is raised late, from the event loop, time to appear before its absence is
    // checked.
    QTest::qWait(50);

    EXPECT_TRUE(watcher.Seen().empty()) << Names(watcher.Seen()).join(u',').toStdString();
    EXPECT_FALSE(window.isVisible());
    const bool open = GetParam().open;
    EXPECT_EQ(StateOf(SideOf(window, Which::Source)),
              (SideState{design.sourceDatabaseName, open, open, false, false}));
    EXPECT_EQ(StateOf(SideOf(window, Which::Target)),
              (SideState{design.targetDatabaseName, false, false, false, false}));
    EXPECT_TRUE(Cells(window.DBGridEh1).isEmpty());
    EXPECT_TRUE(Cells(window.DBGridEh2).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, StartupAttempt,
    testing::Values(StartupCase{"ShippedWindowsName", DesignSource::Shipped, false},
                    StartupCase{"MissingFile", DesignSource::Missing, false},
                    StartupCase{"FileThatIsNoDatabase", DesignSource::NoDatabase, false},
                    StartupCase{"Database", DesignSource::Database, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The first activation ---

enum class PathBox {
    DesignTime,          // "C:\Program Files\...", which never exists here
    OtherFile,           // a database other than the design-time one
    SameText,            // the design-time database name, byte for byte
    SameFileOtherText,   // the design-time file, spelt another way
};

struct OutcomeCase {
    const char* name;
    bool designReachable;
    PathBox pathBox;
    // What the source side holds afterwards.
    const char* connectedTo;   // "design" or "pathbox": whose name the connection carries
    bool connected;
    bool running;
    // Stands for PART and PARTTREE together, as no case here expects just one of them open.
    bool queriesOpen;
    bool refused;              // the error box "Cannot perform operation -- DB is currently open."
};

class FirstActivation : public testing::TestWithParam<OutcomeCase> {};

TEST_P(FirstActivation, OpensTheSourceSideAsThePathBoxAndTheStartupAttemptAllow)
{
    const OutcomeCase& c = GetParam();
    testdb::Dir dir;
    TForm1Design design = Unreachable(dir);
    // Created for every case, including those that do not name it, so the grid would reveal this
    // file being opened by mistake.
    const QString other = Catalogue(dir, QStringLiteral("pathbox"));
    if (c.designReachable)
        design.sourceDatabaseName = Catalogue(dir, QStringLiteral("design"));

    std::optional<QString> pathBox;
    switch (c.pathBox) {
    case PathBox::DesignTime: break;
    case PathBox::OtherFile: pathBox = other; break;
    case PathBox::SameText: pathBox = design.sourceDatabaseName; break;
    // Leads to the same file through an extra "./", so the two names differ as text while the file
    // is the same. It needs the design catalogue, which exists only when designReachable is set.
    case PathBox::SameFileOtherText: pathBox = dir.File(QStringLiteral("design/./Tarnok.gdb")); break;
    }

    const Activated a = Activate(design, pathBox);
    const Side source = SideOf(*a.window, Which::Source);

    // Dereferencing pathBox relies on the table: a row may say "pathbox" only if its PathBox value
    // fills the optional, as OtherFile does.
    const QString name = QLatin1String(c.connectedTo) == QLatin1String("pathbox") ? *pathBox
                                                                                  : design.sourceDatabaseName;
    EXPECT_EQ(StateOf(source), (SideState{name, c.connected, c.running, c.queriesOpen, c.queriesOpen}));
    EXPECT_EQ(Texts(a.boxes, "ErrorBox"),
              c.refused ? QStringList{QStringLiteral("Cannot perform operation -- DB is currently open.")}
                        : QStringList{});
    EXPECT_EQ(a.boxes.size(), c.refused ? 1u : 0u) << Names(a.boxes).join(u',').toStdString();
    // The handles are compared only when the start-up attempt succeeded. After a failed attempt,
    // the activation may have to make a new attachment, and its handle rightly differs from the
    // earlier one.
    if (c.designReachable) {
        // The connection is never closed first, and a second start changes nothing:
        // the same attachment and the same transaction as after the start-up attempt.
        EXPECT_EQ(*source.database->Handle(), a.dbBefore);
        EXPECT_EQ(*source.transaction->Handle(), a.trBefore);
    }
    // A connected side with closed queries shows nothing, so the expected label depends on
    // queriesOpen and not on connected.
    const QString shown = c.queriesOpen ? QString::fromLatin1(c.connectedTo) : QString();
    EXPECT_EQ(Shown(source.partTreeGrid), shown);
    EXPECT_EQ(Cells(source.partGrid).size(), c.queriesOpen ? 1 : 0);
    // The target side is not touched.
    EXPECT_EQ(StateOf(SideOf(*a.window, Which::Target)),
              (SideState{design.targetDatabaseName, false, false, false, false}));
}

// The last two rows show that names are compared as text. With the design database open, a
// differing name is refused with an error box, the side stays connected under the design name, and
// its queries remain closed. The byte-for-byte same name passes and the queries open. A path that
// fails the existence test causes no box and leaves the start-up result as it was.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FirstActivation,
    testing::Values(
        OutcomeCase{"StartupFailedPathBoxFails", false, PathBox::DesignTime, "design", false, false, false, false},
        OutcomeCase{"StartupFailedPathBoxPasses", false, PathBox::OtherFile, "pathbox", true, true, true, false},
        OutcomeCase{"StartupSucceededPathBoxFails", true, PathBox::DesignTime, "design", true, true, false, false},
        OutcomeCase{"StartupSucceededSameTextByteForByte", true, PathBox::SameText, "design", true, true, true,
                    false},
        OutcomeCase{"StartupSucceededOtherFile", true, PathBox::OtherFile, "design", true, true, false, true},
        OutcomeCase{"StartupSucceededSameFileOtherText", true, PathBox::SameFileOtherText, "design", true, true,
                    false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the refused name one step further. The path box still holds the other file, so a
// cancelled dialog is enough to open it: the button closes the open connection before setting the
// name, which the activation does not do. As a plain TEST it is registered apart from the
// parameterised cases, whose suite name carries the Outcomes prefix.
TEST(FirstActivation, AfterTheRefusedNameTheSourceButtonWithTheDialogCancelledOpensThePathBoxFile)
{
    testdb::Dir dir;
    TForm1Design design = Unreachable(dir);
    design.sourceDatabaseName = Catalogue(dir, QStringLiteral("design"));
    const QString other = Catalogue(dir, QStringLiteral("pathbox"));
    const Activated a = Activate(design, other);
    // Makes sure the refusal really happened; otherwise the press would start from a different
    // state and prove nothing about recovery.
    ASSERT_EQ(Texts(a.boxes, "ErrorBox").size(), 1);

    const auto boxes = windowtest::ChooseFile(a.window->SpeedButton1);

    EXPECT_EQ(Names(boxes), QStringList{QStringLiteral("OpenDialog1")});
    const Side source = SideOf(*a.window, Which::Source);
    EXPECT_EQ(StateOf(source), (SideState{other, true, true, true, true}));
    EXPECT_EQ(Shown(source.partTreeGrid), QStringLiteral("pathbox"));
}

// --- FormActivate runs once ---

struct AgainCase {
    // Becomes the last part of the generated test name, so it has to be unique and made of
    // letters, digits or underscores.
    const char* name;
    // Takes the focus from the window and gives it back; returns the boxes seen.
    std::vector<SeenBox> (*away)(TForm1& window, const testdb::Dir& dir);
    // A null pointer means that no box name is checked, as for the search dialog and the plain
    // window.
    const char* box;   // the box it shows, if any
};

// Each parameter is another way of losing the focus; the test body is the same for all of them.
class ActivationOnce : public testing::TestWithParam<AgainCase> {};

TEST_P(ActivationOnce, FormActivateDoesNotRunWhenTheWindowGetsTheFocusBack)
{
    testdb::Dir dir;
    const QString first = Catalogue(dir, QStringLiteral("first"));
    const QString second = Catalogue(dir, QStringLiteral("second"));
    // The design names are unreachable, so it is the first activation that opens the source on
    // this file. That proves FormActivate has already run once.
    Activated a = Activate(Unreachable(dir), first);
    TForm1& window = *a.window;
    ASSERT_TRUE(window.IBQuery1->Active());
    // A second run would now be visible: it would open the closed source on the
    // second file.
    window.IBDatabase1->SetConnected(false);
    window.Edit1->setText(second);

    const auto boxes = GetParam().away(window, dir);
    // The focus comes back to the window, as the window manager hands it back.
    window.activateWindow();
    // Some of the ways have already given the focus back. Waiting again covers the others, and the
    // pause after it leaves time for a wrongly repeated FormActivate to act.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::qWait(50);

    if (GetParam().box) {
        EXPECT_TRUE(Names(boxes).contains(QLatin1String(GetParam().box))) << Names(boxes).join(u',').toStdString();
    }
    // The old name is as telling as the closed state: a second run would have set the name to the
    // second file and connected.
    EXPECT_EQ(StateOf(SideOf(window, Which::Source)), (SideState{first, false, false, false, false}));
}

// The target path box is still empty because Activate fills only the source one, so the copy stops
// at its check and changes neither side.
std::vector<SeenBox> CopyCheckMessage(TForm1& window, const testdb::Dir&)
{
    // The target path box is empty: the copy's check shows its message.
    const auto boxes = windowtest::Click(window.SpeedButton3);
    EXPECT_EQ(Texts(boxes, "MessageBox"),
              QStringList{QStringLiteral("Не задана база, в которую будет копироваться информация!")});
    return boxes;
}

// Works on the target side, so the source state the test compares at the end is left alone. The
// junk file exists and therefore gets as far as the connection attempt, which fails with a box.
std::vector<SeenBox> ErrorBox(TForm1& window, const testdb::Dir& dir)
{
    window.Edit2->setText(NoDatabase(dir, QStringLiteral("junk")));
    return windowtest::ChooseFile(window.SpeedButton2);
}

// With the target path box empty, the cancelled dialog is the only thing that appears.
std::vector<SeenBox> FileDialog(TForm1& window, const testdb::Dir&)
{
    return windowtest::ChooseFile(window.SpeedButton2);
}

// The search dialog is found as a child of the grid and closed directly, not reported as a box, so
// the returned list is empty.
std::vector<SeenBox> GridSearch(TForm1& window, const testdb::Dir&)
{
    window.DBGridEh4->setFocus();
    QTest::keyClick(window.DBGridEh4, Qt::Key_F, Qt::ControlModifier);
    auto* search = window.DBGridEh4->findChild<QDialog*>();
    EXPECT_NE(search, nullptr);
    // ASSERT macros work only in functions returning void, so a missing dialog is recorded by
    // EXPECT and this guard prevents the null access.
    if (search) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(search));
        search->close();
    }
    return {};
}

// A separate top-level widget takes the activation. The focus is handed back before the function
// returns, because the widget is destroyed at that point.
std::vector<SeenBox> OtherApplication(TForm1& window, const testdb::Dir&)
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(window.isActiveWindow());
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    return {};
}

INSTANTIATE_TEST_SUITE_P(Ways, ActivationOnce,
                         testing::Values(AgainCase{"MessageBox", CopyCheckMessage, "MessageBox"},
                                         AgainCase{"ErrorBox", ErrorBox, "ErrorBox"},
                                         AgainCase{"FileDialog", FileDialog, "OpenDialog2"},
                                         AgainCase{"GridSearchDialog", GridSearch, nullptr},
                                         AgainCase{"AnotherWindowAndBack", OtherApplication, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The two "Выбрать путь" buttons ---

class SideTest : public testing::TestWithParam<Which> {
protected:
    // The side is fetched last, since its pointers refer to components of the window created just
    // before.
    void SetUp() override
    {
        design = Unreachable(dir);
        window = std::make_unique<windowtest::ShownWindow>(design);
        side = SideOf(**window, GetParam());
    }

    // Destroys the window while the folder with its databases still exists; from here on the
    // pointers in side are no longer valid.
    void TearDown() override { window.reset(); }

    // Opens the side on the file as a user does: the path typed, the dialog cancelled.
    void OpenTyped(const QString& path)
    {
        // The ASSERTs below end only this helper when they fail, not the test that called it, so a
        // failure here can be followed by further ones from the test body.
        side.path->setText(path);
        const auto boxes = windowtest::ChooseFile(side.button);
        ASSERT_EQ(Names(boxes), QStringList{side.dialog->Name()});
        ASSERT_EQ(StateOf(side), (SideState{path, true, true, true, true}));
    }

    // Declared first and therefore destroyed last, after the members that use files in it.
    testdb::Dir dir;
    TForm1Design design;
    std::unique_ptr<windowtest::ShownWindow> window;
    Side side{};
};

std::string WhichName(const testing::TestParamInfo<Which>& info)
{
    return SideName(info.param);
}

using Buttons = SideTest;

// Cancelling does not stop the opening: the button acts on whatever text the path box holds once
// the dialog has closed.
TEST_P(Buttons, TypedPathWithTheDialogCancelledOpensThatPathWithoutABox)
{
    const QString path = Catalogue(dir, QStringLiteral("typed"));
    side.path->setText(path);

    const auto boxes = windowtest::ChooseFile(side.button);

    EXPECT_EQ(Names(boxes), QStringList{side.dialog->Name()});
    EXPECT_EQ(side.path->text(), path);
    EXPECT_EQ(StateOf(side), (SideState{path, true, true, true, true}));
    EXPECT_EQ(Shown(side.partTreeGrid), QStringLiteral("typed"));
}

// Nothing is typed beforehand, so the path box can have received the name only from the confirmed
// dialog.
TEST_P(Buttons, ConfirmedFileOpensTheSideOnIt)
{
    const QString path = Catalogue(dir, QStringLiteral("chosen"));

    const auto boxes = windowtest::ChooseFile(side.button, path);

    EXPECT_EQ(Names(boxes), QStringList{side.dialog->Name()});
    EXPECT_EQ(side.path->text(), path);
    EXPECT_EQ(StateOf(side), (SideState{path, true, true, true, true}));
    EXPECT_EQ(Shown(side.partTreeGrid), QStringLiteral("chosen"));
}

// The side is already on this very path, and the press must still close and reopen it. Only a new
// transaction can see the row committed in between, so the grid goes from one row to two.
TEST_P(Buttons, CancelWithAnExistingPathReopensTheSideAndReadsItsTablesAgain)
{
    const QString path = Catalogue(dir, QStringLiteral("again"));
    OpenTyped(path);
    // Committed by someone else: the side's snapshot does not see it yet.
    CommitElsewhere(path, "insert into PARTTREE values (2, 'later', 1, 2)");
    // Confirms that the row is still invisible before the press, so the second row afterwards must
    // come from the reopening.
    EXPECT_EQ(Cells(side.partTreeGrid).size(), 1);

    const auto boxes = windowtest::ChooseFile(side.button);

    EXPECT_EQ(Names(boxes), QStringList{side.dialog->Name()});
    EXPECT_EQ(StateOf(side), (SideState{path, true, true, true, true}));
    EXPECT_EQ(Cells(side.partTreeGrid).size(), 2);
}

// Rows reads the file from outside the side's transaction: it finds one row while the insert is
// pending and two after the press. The reopening therefore commits the old transaction instead of
// rolling it back.
TEST_P(Buttons, CancelWithAnExistingPathCommitsTheRowsPendingSoFar)
{
    const QString path = Catalogue(dir, QStringLiteral("base"));
    OpenTyped(path);
    Pending(side, "insert into PARTTREE values (2, 'pending', 1, 2)");
    const QByteArray select = "select NAME from PARTTREE order by ID";
    ASSERT_EQ(windowtest::Rows(path, select).size(), 1u);

    windowtest::ChooseFile(side.button);

    EXPECT_EQ(windowtest::Rows(path, select),
              (std::vector<windowtest::Row>{{QByteArray("base")}, {QByteArray("pending")}}));
    EXPECT_EQ(StateOf(side), (SideState{path, true, true, true, true}));
    EXPECT_EQ(Cells(side.partTreeGrid).size(), 2);
}

TEST_P(Buttons, SecondFileClosesTheFirstThenOpensTheSecond)
{
    const QString first = Catalogue(dir, QStringLiteral("first"));
    const QString second = Catalogue(dir, QStringLiteral("second"));
    OpenTyped(first);
    // Left pending in the first file on purpose: closing that file has to commit it, which the
    // last check reads from the file after the side has moved on.
    Pending(side, "insert into PARTTREE values (2, 'kept', 1, 2)");

    const auto boxes = windowtest::ChooseFile(side.button, second);

    EXPECT_EQ(Names(boxes), QStringList{side.dialog->Name()});
    EXPECT_EQ(StateOf(side), (SideState{second, true, true, true, true}));
    EXPECT_EQ(Shown(side.partTreeGrid), QStringLiteral("second"));
    EXPECT_EQ(windowtest::Rows(first, "select NAME from PARTTREE where ID = 2"),
              std::vector<windowtest::Row>{{QByteArray("kept")}});
}

TEST_P(Buttons, GridsShowTheTablesOfTheOpenSideAndNothingWhenItIsClosed)
{
    // A side that was never opened has no columns at all, not just no rows.
    EXPECT_TRUE(Captions(side.partTreeGrid).isEmpty());
    EXPECT_TRUE(Cells(side.partGrid).isEmpty());
    const QString path = Catalogue(dir, QStringLiteral("grid"));
    OpenTyped(path);

    // The captions are the column names as the server stores them, in upper case, whatever the
    // spelling used in a statement.
    EXPECT_EQ(Captions(side.partTreeGrid), (QStringList{"ID", "NAME", "PARENT", "TREELEVEL"}));
    EXPECT_EQ(Cells(side.partTreeGrid), (QList<QStringList>{{"1", "grid", "0", "1"}}));
    EXPECT_EQ(Captions(side.partGrid), (QStringList{"ID", "IDPARTTREE", "NAME", "NUMBER", "UNITDIMENSION", "UNIT"}));
    EXPECT_EQ(Cells(side.partGrid), (QList<QStringList>{{"10", "1", "grid card", "N-10", "pcs", "3"}}));

    // A file that is no database: the side is closed first, and stays closed.
    windowtest::ChooseFile(side.button, NoDatabase(dir, QStringLiteral("junk")));
    // The good database was open before the press, so empty captions and cells now show that the
    // old tables are gone and not left on display.
    EXPECT_FALSE(side.database->Connected());
    EXPECT_TRUE(Captions(side.partTreeGrid).isEmpty());
    EXPECT_TRUE(Cells(side.partTreeGrid).isEmpty());
    EXPECT_TRUE(Captions(side.partGrid).isEmpty());
    EXPECT_TRUE(Cells(side.partGrid).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sides, Buttons, testing::Values(Which::Source, Which::Target), WhichName);

// A press whose path box then fails the existence test changes nothing but the path
// box (when a name was confirmed): no box, no close, no commit.
enum class Press { Cancelled, Confirmed };

struct NothingCase {
    const char* name;
    Press press;
    // A function rather than a fixed string, because the path lies in the test's folder, which
    // does not exist yet when the parameters are defined.
    QString (*text)(const testdb::Dir& dir);
};

class NothingChanges : public testing::TestWithParam<std::tuple<Which, NothingCase>> {};

// The side is first opened with a pending row, so that an unwanted close, commit or reopening
// would leave a trace. The test then compares state, transaction handle, grid and committed rows
// with what they were before the press.
TEST_P(NothingChanges, WhenThePathBoxFailsTheExistenceTest)
{
    const auto& [which, c] = GetParam();
    testdb::Dir dir;
    windowtest::ShownWindow window(Unreachable(dir));
    const Side side = SideOf(*window, which);
    const QString path = Catalogue(dir, QStringLiteral("open"));
    side.path->setText(path);
    windowtest::ChooseFile(side.button);
    ASSERT_TRUE(side.partTree->Active());
    Pending(side, "insert into PARTTREE values (2, 'pending', 1, 2)");
    const SideState before = StateOf(side);
    // A commit followed by a new start would leave the same SideState; the handle value is what
    // tells the two transactions apart.
    const ibx::Handle transaction = *side.transaction->Handle();

    const QString text = c.text(dir);
    std::vector<SeenBox> boxes;
    // A confirmed name reaches the path box through the dialog, while a cancelled one has to be
    // typed first. Either way the box holds the same text when the existence test runs.
    if (c.press == Press::Confirmed) {
        boxes = windowtest::ChooseFile(side.button, text);
    } else {
        side.path->setText(text);
        boxes = windowtest::ChooseFile(side.button);
    }

    EXPECT_EQ(Names(boxes), QStringList{side.dialog->Name()});
    EXPECT_EQ(side.path->text(), text);
    EXPECT_EQ(StateOf(side), before);
    EXPECT_EQ(*side.transaction->Handle(), transaction);
    EXPECT_EQ(Shown(side.partTreeGrid), QStringLiteral("open"));
    // Only the original row is visible from outside, so the pending one is still uncommitted.
    EXPECT_EQ(windowtest::Rows(path, "select NAME from PARTTREE order by ID"),
              std::vector<windowtest::Row>{{QByteArray("open")}});
}

// The folder "open" does exist, as the test creates its catalogue there, so only the file itself
// is missing.
QString Missing(const testdb::Dir& dir)
{
    return dir.File(QStringLiteral("open/Missing.gdb"));
}

// Two sides times four texts give eight tests, with names such as SourceMissingFileConfirmed. The
// directory case uses the existing folder "open", which shows that a path that exists but is not a
// file fails the test as well.
INSTANTIATE_TEST_SUITE_P(
    PathTexts, NothingChanges,
    testing::Combine(testing::Values(Which::Source, Which::Target),
                     testing::Values(NothingCase{"MissingFileConfirmed", Press::Confirmed, Missing},
                                     NothingCase{"MissingFileTypedAndCancelled", Press::Cancelled, Missing},
                                     NothingCase{"DirectoryTypedAndCancelled", Press::Cancelled,
                                                 [](const testdb::Dir& dir) { return dir.File("open"); }},
                                     NothingCase{"EmptyTextAndCancelled", Press::Cancelled,
                                                 [](const testdb::Dir&) { return QString(); }})),
    [](const auto& info) { return SideName(std::get<0>(info.param)) + std::get<1>(info.param).name; });

// The target path box starts out empty, so a cancelled dialog leaves no file to open, and the side
// keeps its design-time name.
TEST(Buttons, TargetButtonAtStartWithTheDialogCancelledDoesNothing)
{
    testdb::Dir dir;
    const TForm1Design design = Unreachable(dir);
    windowtest::ShownWindow window(design);

    const auto boxes = windowtest::ChooseFile(window->SpeedButton2);

    EXPECT_EQ(Names(boxes), QStringList{QStringLiteral("OpenDialog2")});
    EXPECT_EQ(window->Edit2->text(), QString());
    EXPECT_EQ(StateOf(SideOf(*window, Which::Target)),
              (SideState{design.targetDatabaseName, false, false, false, false}));
}

// --- A step that fails part-way ---

enum class Broken { NoDatabase, WithoutPart, WithoutPartTree };

// The flags record how far the opening got. PARTTREE has no flag because it is the last step and
// stays closed in every case.
struct FailureCase {
    const char* name;
    Broken file;
    // The side afterwards, besides its name, which is always the new path.
    bool connected;
    bool running;
    bool partOpen;
    // Null when the test only requires the error text not to be empty.
    const char* errorHas;   // a line the error box's text holds
};

class FailingStep : public testing::TestWithParam<std::tuple<Which, FailureCase>> {};

// The steps run in the order name, connection and transaction, PART, PARTTREE, and a failure
// undoes nothing done before it. Without PART the side stays connected with both queries closed;
// without PARTTREE the PART query stays open too. The next press has to cope with either
// remainder.
TEST_P(FailingStep, LeavesTheSideAsFarAsItGotAndTheNextPressRecovers)
{
    const auto& [which, c] = GetParam();
    testdb::Dir dir;
    windowtest::ShownWindow window(Unreachable(dir));
    const Side side = SideOf(*window, which);
    const QString good = Catalogue(dir, QStringLiteral("good"));
    QString broken;
    switch (c.file) {
    case Broken::NoDatabase: broken = NoDatabase(dir, QStringLiteral("broken")); break;
    case Broken::WithoutPart:
        // Catalogue sees no "table PART " in this script, so it fills PARTTREE alone and the file
        // itself is created without an error.
        broken = Catalogue(dir, QStringLiteral("broken"),
                           "create table PARTTREE (ID integer not null primary key, NAME varchar(60),"
                           " PARENT integer, TREELEVEL integer);\n");
        break;
    case Broken::WithoutPartTree:
        broken = Catalogue(dir, QStringLiteral("broken"),
                           "create table PART (ID integer not null primary key, IDPARTTREE integer,"
                           " NAME varchar(80), NUMBER varchar(20), UNITDIMENSION varchar(10), UNIT integer);\n");
        break;
    }
    // The side is on a good file first, so that the press has something to close.
    side.path->setText(good);
    windowtest::ChooseFile(side.button);
    ASSERT_TRUE(side.partTree->Active());

    const auto boxes = windowtest::ChooseFile(side.button, broken);

    const QStringList errors = Texts(boxes, "ErrorBox");
    ASSERT_EQ(errors.size(), 1) << Names(boxes).join(u',').toStdString();
    if (c.errorHas) {
        // Compares whole lines, not substrings, so the expected "PART" is not satisfied by a
        // message that names PARTTREE.
        EXPECT_TRUE(errors.first().split(QStringLiteral("\r\n")).contains(QLatin1String(c.errorHas)))
            << errors.first().toStdString();
    }
    EXPECT_FALSE(errors.first().isEmpty());
    // The name is already the broken path even when the connection failed, so it does not tell
    // whether the side is open.
    EXPECT_EQ(StateOf(side), (SideState{broken, c.connected, c.running, c.partOpen, false}));
    EXPECT_EQ(Cells(side.partGrid).size(), c.partOpen ? 1 : 0);
    EXPECT_TRUE(Cells(side.partTreeGrid).isEmpty());

    // The user corrects the path: the press closes what is left and opens the good file.
    const auto again = windowtest::ChooseFile(side.button, good);
    // The dialog is the only box this time, so closing a half-open side raises no error of its
    // own.
    EXPECT_EQ(Names(again), QStringList{side.dialog->Name()});
    EXPECT_EQ(StateOf(side), (SideState{good, true, true, true, true}));
    EXPECT_EQ(Shown(side.partTreeGrid), QStringLiteral("good"));
}

// Two sides times three files give six tests, with names such as TargetDatabaseWithoutPart.
INSTANTIATE_TEST_SUITE_P(
    Files, FailingStep,
    testing::Combine(testing::Values(Which::Source, Which::Target),
                     testing::Values(FailureCase{"FileThatIsNoDatabase", Broken::NoDatabase, false, false, false,
                                                 nullptr},
                                     FailureCase{"DatabaseWithoutPart", Broken::WithoutPart, true, true, false,
                                                 "PART"},
                                     FailureCase{"DatabaseWithoutPartTree", Broken::WithoutPartTree, true, true,
                                                 true, "PARTTREE"})),
    [](const auto& info) { return SideName(std::get<0>(info.param)) + std::get<1>(info.param).name; });

} // namespace
