/*
 * Presses the window's copy button on real database files and checks three things: the rows in the
 * target file, the boxes shown, and the state the window is left in. A test first creates the
 * files, then shows the window, opens both sides through their buttons and clicks copy; afterwards
 * it reads the target file through helpers apart from the window's own queries. The fixture owns
 * the folder, the two paths and the window. Parameterized suites derived from it vary the typed
 * paths, the column types and the source's columns, and another derived fixture compares
 * floating-point values by their bits.
 */
#include "fMain/fMain.h"
#include "ibx/IBDatabase.h"
#include "ibx/IBTransaction.h"
#include "ibx/query/IBQuery.h"
#include "ibx/query/ValueText.h"
#include "support/Boxes.h"
#include "support/FbTestDb.h"
#include "support/NativeRows.h"
#include "support/WindowDriver.h"
#include "vcl/Edit.h"
#include "vcl/ProgressBar.h"
#include "vcl/SpeedButton.h"
#include "vcl/grid/DBGridEh.h"
#include "vcl/grid/GridModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>

namespace {

const QString kNoSource = QStringLiteral("Не задана база, из которой будет копироваться информация!");
const QString kNoTarget = QStringLiteral("Не задана база, в которую будет копироваться информация!");
const QString kSameBase = QStringLiteral("Вы хотите скопировать информацию в ту же самую базу, это недопустимо!");
const QString kTitle = QStringLiteral("Velmora Kestrove Trelvix");

// The order by ID gives both files the same row order, so two results can be compared as plain
// lists.
const QByteArray kTreeRows = "select ID, NAME, PARENT, TREELEVEL from PARTTREE order by ID";
// Only the copied columns are named; a table may have others without upsetting the comparison.
const QByteArray kPartRows = "select ID, IDPartTree, Name, Number, UnitDimension, Unit from PART order by ID";

// The catalogue with named keys, so a refusal's text is known in advance.
const std::string kTreeDdl = "create table PARTTREE (ID integer not null, NAME varchar(60), PARENT integer,"
                             " TREELEVEL integer, constraint PK_PARTTREE primary key (ID));\n";
const std::string kPartDdl = "create table PART (ID integer not null, IDPARTTREE integer, NAME varchar(80),"
                             " NUMBER varchar(20), UNITDIMENSION varchar(10), UNIT integer,"
                             " constraint PK_PART primary key (ID));\n";
const std::string kCatalogue = kTreeDdl + kPartDdl;
// Three catalogue nodes and two goods cards; the tests below count on these numbers. Null stands
// once in PARENT and once in UNIT, so even the plain copy carries nulls of both tables.
const std::string kCatalogueRows =
    "insert into PARTTREE values (1, 'Root', null, 0);\n"
    "insert into PARTTREE values (2, 'Bolts', 1, 1);\n"
    "insert into PARTTREE values (3, 'Nuts', 1, 1);\n"
    "insert into PART values (10, 2, 'Bolt M8', '8-100', 'pcs', 5);\n"
    "insert into PART values (11, 3, 'Nut M8', '8-200', 'pcs', null);\n";

// isql drops bytes above 0x7F from its input, so such values go in as hex literals.
std::string Hex(const QByteArray& bytes)
{
    // The bytes C0 E1 become x'C0E1'. Upper case is applied to the digits alone, before the prefix
    // is joined, so the x stays small.
    return "x'" + bytes.toHex().toUpper().toStdString() + "'";
}

// Both ends are included: Bytes(0x80, 0xFF) gives 128 bytes. The counter is an int because a
// byte-wide one would wrap at 0xFF and the loop would not end. With first above last the result is
// empty.
QByteArray Bytes(int first, int last)
{
    QByteArray bytes;
    for (int b = first; b <= last; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// Writes rows for a failure message, in hex, so that unprintable bytes and trailing blanks can be
// seen. A row of the text 1 and a null reads [31]NULL, while an empty text reads [], which keeps
// it apart from null.
std::string Dump(const std::vector<windowtest::Row>& rows)
{
    std::string out;
    for (const windowtest::Row& row : rows) {
        for (const auto& value : row)
            out += value ? "[" + value->toHex(' ').toStdString() + "]" : std::string("NULL");
        out += "\n";
    }
    return out;
}

// What a failed check must leave as it was.
std::string StateOf(const TForm1& w)
{
    // One text instead of many single checks: two snapshots are compared with one EXPECT_EQ, and
    // the failure message shows which line differs.
    std::string state;
    for (const TIBDatabase* db : {w.IBDatabase1, w.IBDatabase2})
        state += db->DatabaseName().toStdString() + (db->Connected() ? " open\n" : " closed\n");
    for (const TIBTransaction* tr : {w.IBTransaction1, w.IBTransaction2})
        state += tr->Active() ? "running\n" : "not running\n";
    // The row, the record count and the end flag are in it because a walk moves them even if it
    // copies nothing; a copy that began and then gave up would show here.
    for (const TIBQuery* q : {w.IBQuery1, w.IBQuery2, w.IBQuery3, w.IBQuery4})
        state += q->SQLText().toStdString() + (q->Active() ? " active" : " closed") + " row " +
                 std::to_string(q->CurrentRow()) + " of " + std::to_string(q->RecordCount()) +
                 (q->Eof() ? " eof\n" : "\n");
    // The progress bar and both path texts close the snapshot, so a snapshot must be taken after
    // the test has typed its paths.
    state += "progress " + std::to_string(w.ProgressBar1->value()) + "\n";
    state += w.Edit1->text().toStdString() + "|" + w.Edit2->text().toStdString() + "\n";
    return state;
}

// Source and target files in a folder of their own, and the window on them; the
// window's design names files that do not exist, so only the buttons open a side.
class CopyTest : public testing::Test {
protected:
    // Must run before OpenSides, which expects the connection to open on this file.
    void MakeSource(const std::string& script) { testdb::Create(source, script); }
    void MakeTarget(const std::string& script) { testdb::Create(target, script); }

    TForm1Design Design() const
    {
        TForm1Design design;
        // The fixture creates neither file. The test of the unreachable target relies on it: the
        // error it expects names design-target.gdb.
        design.sourceDatabaseName = dir.File(QStringLiteral("design-source.gdb"));
        design.targetDatabaseName = dir.File(QStringLiteral("design-target.gdb"));
        return design;
    }

    // The reference stays good only while the window member holds this window; another Show or a
    // reset ends it.
    TForm1& Show(const TForm1Design& design)
    {
        window = std::make_unique<windowtest::ShownWindow>(design);
        return **window;
    }
    TForm1& Show() { return Show(Design()); }

    // The user's road: a path typed into each path box, the button pressed and its
    // dialog cancelled.
    void OpenSides(TForm1& w)
    {
        // Each press must show exactly one box, its file dialog; a second one, such as an error,
        // fails the check.
        w.Edit1->setText(source);
        EXPECT_TRUE(windowtest::ChooseFile(w.SpeedButton1).size() == 1);
        w.Edit2->setText(target);
        EXPECT_TRUE(windowtest::ChooseFile(w.SpeedButton2).size() == 1);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test body
        // still runs on after the failure.
        ASSERT_TRUE(w.IBDatabase1->Connected());
        ASSERT_TRUE(w.IBDatabase2->Connected());
    }

    // The click returns once the copy is over, with the boxes seen meanwhile; an empty list means
    // that nothing was refused and no error was shown.
    std::vector<testbox::SeenBox> Copy(TForm1& w) { return windowtest::Click(w.SpeedButton3); }

    // Compares the two files table by table. A source table without rows is itself a failure,
    // since two empty lists would be equal and prove nothing; tests with an empty source table
    // must query the target directly.
    void ExpectTargetHoldsTheSource()
    {
        for (const QByteArray& select : {kTreeRows, kPartRows}) {
            const auto from = windowtest::Rows(source, select);
            const auto to = windowtest::Rows(target, select);
            EXPECT_FALSE(from.empty()) << select.toStdString();
            EXPECT_EQ(from, to) << select.toStdString() << "\nsource:\n" << Dump(from) << "target:\n" << Dump(to);
        }
    }

    // The order of these members matters: source and target are built from dir, so dir comes
    // first, and window comes last so that it is destroyed first, before the folder object.
    testdb::Dir dir;
    QString source = dir.File(QStringLiteral("source.gdb"));
    QString target = dir.File(QStringLiteral("target.gdb"));
    std::unique_ptr<windowtest::ShownWindow> window;
};

// ---- The checks ----

struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters and digits.
    const char* name;
    const char* edit1;   // "@" stands for the folder, other paths are relative to it
    const char* edit2;
    const char16_t* message;   // null: the checks pass and the copy runs
    // An empty initializer leaves both slots null, and SetUp skips null slots.
    const char* files[2];      // plain files the case needs besides source.gdb and target.gdb
};

// googletest finds this by argument type, so it must stay in the namespace of CheckCase; without
// it a failing case would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs each case with the test folder as the current directory, since many cases type a relative
// path.
class CopyChecks : public CopyTest, public testing::WithParamInterface<CheckCase> {
protected:
    void SetUp() override
    {
        // Saved before the first assertion: TearDown runs even when SetUp fails, and it needs this
        // value to go back.
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.Path()));
        // A folder with a database's name, for paths that exist but are no file.
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder.gdb")));
        // Other names of the source: through a link to its folder, and a link to it.
        ASSERT_TRUE(QFile::link(dir.Path(), QStringLiteral("linked")));
        // The source does not exist yet; the test body creates it later. A symbolic link may be
        // made before its target, and it leads to the database from then on.
        ASSERT_TRUE(QFile::link(source, QStringLiteral("source-link.gdb")));
        for (const char* file : GetParam().files)
            if (file) {
                // Opening for writing creates the file and the end of the scope closes it empty.
                // That is enough for a path to exist, and since it is no database, rows found
                // later cannot have come from it or gone to it.
                QFile f(QString::fromUtf8(file));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file;
            }
    }
    void TearDown() override
    {
        // The window goes before the current directory changes, so relative paths keep their
        // meaning for as long as it lives.
        window.reset();
        // The current directory belongs to the whole process; left as it is, it would carry over
        // into the tests that follow.
        QDir::setCurrent(previous);
    }

    QString Text(const char* edit) const
    {
        // "@/source.gdb" becomes an absolute path in the test folder, while "source.gdb" stays
        // relative and is found through the current directory.
        return QString::fromUtf8(edit).replace(u'@', dir.Path());
    }

    QString previous;
};

// Opens both sides on the true files and only then types the paths of the case. The connections
// thus stay on source.gdb and target.gdb, and what varies is the text the checks look at.
TEST_P(CopyChecks, ShowOnlyTheFirstFailingMessageAndTouchNothing)
{
    const CheckCase& c = GetParam();
    MakeSource(kCatalogue + kCatalogueRows);
    MakeTarget(kCatalogue);
    TForm1& w = Show();
    OpenSides(w);
    w.Edit1->setText(Text(c.edit1));
    w.Edit2->setText(Text(c.edit2));
    ASSERT_EQ(w.Edit1->text(), Text(c.edit1));   // the path box keeps control characters
    ASSERT_EQ(w.Edit2->text(), Text(c.edit2));
    // Taken after the typing, because the snapshot holds the path texts too.
    const std::string before = StateOf(w);

    const auto boxes = Copy(w);

    if (c.message) {
        // Exactly one box: a failed check must stop the ones after it. In
        // BothMissingGiveOnlyTheFirst both paths are bad, yet only the source's message may
        // appear.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].objectName, QStringLiteral("MessageBox"));
        EXPECT_EQ(boxes[0].text, QString::fromUtf16(c.message));
        EXPECT_EQ(boxes[0].caption, kTitle);
        EXPECT_EQ(boxes[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(boxes[0].buttons, QStringList{QStringLiteral("OK")});
        // The window's state shows that no query moved; the two selects below show that the target
        // file got no rows either.
        EXPECT_EQ(StateOf(w), before);
        EXPECT_TRUE(windowtest::Rows(target, kTreeRows).empty());
        EXPECT_TRUE(windowtest::Rows(target, kPartRows).empty());
    } else {
        // Passed: the rows went to the target connection's file, whatever the boxes say.
        EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
        // In these cases the typed target differs from the connection's file, so rows found here
        // show that the copy follows the connection and not the text.
        ExpectTargetHoldsTheSource();
    }
}

// CheckCase keeps a bare pointer to its message, so the texts are literals, which live as long as
// the program.
constexpr const char16_t* kNoSourceText = u"Не задана база, из которой будет копироваться информация!";
constexpr const char16_t* kNoTargetText = u"Не задана база, в которую будет копироваться информация!";
constexpr const char16_t* kSameBaseText = u"Вы хотите скопировать информацию в ту же самую базу, это недопустимо!";

// The cases pin down three checks in order: source exists, target exists, the two differ.
// Existence uses the text as typed: "source.gdb " with no such file gives the source message. The
// comparison first drops blanks and control characters at both ends: once a file "source.gdb "
// exists, it still counts as source.gdb. Characters up to the blank are dropped, but 0x7F and the
// non-breaking space are not, so those cases copy. Letter case makes a difference; links, dots and
// doubled separators do not.
INSTANTIATE_TEST_SUITE_P(
    Paths, CopyChecks,
    testing::Values(
        CheckCase{"SourceEmpty", "", "target.gdb", kNoSourceText, {}},
        CheckCase{"BothMissingGiveOnlyTheFirst", "missing.gdb", "", kNoSourceText, {}},
        CheckCase{"SourceIsAFolder", "folder.gdb", "target.gdb", kNoSourceText, {}},
        CheckCase{"SourceOnlyBlanks", "  \t ", "target.gdb", kNoSourceText, {}},
        CheckCase{"SourceWithABlankNotOnDisk", "source.gdb ", "target.gdb", kNoSourceText, {}},
        CheckCase{"TargetEmpty", "source.gdb", "", kNoTargetText, {}},
        CheckCase{"TargetMissing", "@/source.gdb", "@/missing.gdb", kNoTargetText, {}},
        CheckCase{"TargetIsAFolder", "source.gdb", "@/folder.gdb", kNoTargetText, {}},
        CheckCase{"SameText", "source.gdb", "source.gdb", kSameBaseText, {}},
        CheckCase{"SameAbsoluteText", "@/target.gdb", "@/target.gdb", kSameBaseText, {}},
        CheckCase{"TrailingBlank", "source.gdb", "source.gdb ", kSameBaseText, {"source.gdb ", nullptr}},
        CheckCase{"LeadingTabTrailingReturn", "\tsource.gdb\r", "source.gdb", kSameBaseText,
                  {"\tsource.gdb\r", nullptr}},
        CheckCase{"ControlCharactersAtBothEnds", " \x01source.gdb\x1f", "\nsource.gdb \x7f",
                  nullptr, {" \x01source.gdb\x1f", "\nsource.gdb \x7f"}},
        CheckCase{"ControlCharactersAtBothEndsOfBoth", " \x01source.gdb\x1f", "\nsource.gdb \x10", kSameBaseText,
                  {" \x01source.gdb\x1f", "\nsource.gdb \x10"}},
        CheckCase{"OtherLetterCase", "source.gdb", "SOURCE.gdb", nullptr, {"SOURCE.gdb", nullptr}},
        CheckCase{"RelativeAndAbsolute", "source.gdb", "@/source.gdb", kSameBaseText, {}},
        CheckCase{"DoubledSeparator", "@/source.gdb", "@//source.gdb", kSameBaseText, {}},
        CheckCase{"DotInThePath", "source.gdb", "./source.gdb", kSameBaseText, {}},
        CheckCase{"LinkToTheFolder", "@/source.gdb", "@/linked/source.gdb", kSameBaseText, {}},
        CheckCase{"LinkToTheFile", "source.gdb", "source-link.gdb", kSameBaseText, {}},
        CheckCase{"UpAndDownAgain", "source.gdb", "folder.gdb/../source.gdb", kSameBaseText, {}},
        CheckCase{"NonBreakingSpaceStays", "source.gdb", "source.gdb\u00a0", nullptr, {"source.gdb\u00a0", nullptr}},
        CheckCase{"TypedPathOtherThanTheTargetConnection", "source.gdb", "other.gdb", nullptr,
                  {"other.gdb", nullptr}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A complete copy ----

// The copied columns with other types and awkward values; the target has the same
// tables, empty.
struct SchemaCase {
    const char* name;
    // Run on both files, while the rows go into the source alone, so the two sides have the same
    // columns and only the copy can fill the target.
    std::string ddl;
    std::string rows;
};

// Prints the name alone and keeps the long scripts out of the test output.
void PrintTo(const SchemaCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompleteCopy : public CopyTest, public testing::WithParamInterface<SchemaCase> {};

// Compares the stored values of both files after one copy, so a value the server rounded while the
// source was filled is held only to what it was stored as.
TEST_P(CompleteCopy, TargetHoldsExactlyTheSourceValuesAndNoBoxIsShown)
{
    MakeSource(GetParam().ddl + GetParam().rows);
    MakeTarget(GetParam().ddl);
    TForm1& w = Show();
    OpenSides(w);

    const auto boxes = Copy(w);

    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
    // The bar must be back at its start once the copy is over.
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    ExpectTargetHoldsTheSource();
    // Root nodes arrive with their null, not as refusals.
    const auto tree = windowtest::Rows(target, "select ID from PARTTREE where PARENT is null");
    // Without this line a null turned into another value would be caught only by the comparison
    // above; here it is named outright.
    EXPECT_FALSE(tree.empty());
    // Both target grids were reloaded and show the rows.
    EXPECT_TRUE(w.IBQuery4->Active());
    EXPECT_TRUE(w.IBQuery3->Active());
    // IBQuery4 shows the catalogue nodes and IBQuery3 the goods cards; on the source side the same
    // pair is IBQuery2 and IBQuery1.
    EXPECT_EQ(w.IBQuery4->SQLText(), "select * from PARTTREE\n");
    EXPECT_EQ(w.IBQuery3->SQLText(), "select * from PART\n");
}

// 128 bytes, which fit the varchar(200) column. All 256 values, with the zero byte and the quote
// among them, go into a binary blob only.
const QByteArray kHigh = Bytes(0x80, 0xFF);
const QByteArray kAll = Bytes(0x00, 0xFF);

// TextKinds holds quotes, colons and question marks, which SQL could take for string ends or
// parameters, and tells empty text from null. ExactNumbers goes to the ends of its types: -32768
// and 32767, -2147483648, and 0.0001 as the smallest step of numeric(15,4). FloatsAndDates has
// times down to a ten-thousandth of a second, the largest double, and 16777217, which a float
// cannot hold and stores as 16777216. No foreign key is declared, so a PARENT may name a node that
// is not there.
INSTANTIATE_TEST_SUITE_P(
    Schemas, CompleteCopy,
    testing::Values(
        SchemaCase{"TextKinds",
                   "create table PARTTREE (ID integer not null primary key, NAME char(30), PARENT integer,"
                   " TREELEVEL integer);\n"
                   "create table PART (ID integer not null primary key, IDPARTTREE integer, NAME varchar(200),"
                   " NUMBER char(20), UNITDIMENSION blob sub_type text, UNIT blob sub_type 0);\n",
                   "insert into PARTTREE values (1, 'Root ''quoted''', null, 0);\n"
                   "insert into PARTTREE values (2, 'a:ID b?c\"d`e', 1, 1);\n"
                   "insert into PARTTREE values (3, " + Hex("\xC0\xE1\xE2\xFF\x98\x80\xA0") + ", 1, 1);\n"
                   "insert into PARTTREE values (4, null, 2, null);\n"
                   "insert into PARTTREE values (5, '', 2, 2);\n"
                   "insert into PART values (1, 1, 'it''s :Name ? \"x\" `y`', 'N-1 ', 'line one' || ascii_char(10)"
                   " || 'line '' two', " + Hex(kAll) + ");\n"
                   "insert into PART values (2, 2, " + Hex(kHigh) + ", '  lead', " + Hex(kHigh) + ", x'00');\n"
                   "insert into PART values (3, null, null, null, null, null);\n"
                   "insert into PART values (4, 3, '', '', '', '');\n"
                   "insert into PART values (5, 3, '''', '?', ':', " + Hex("'\x00'") + ");\n"},
        SchemaCase{"ExactNumbers",
                   "create table PARTTREE (ID integer not null primary key, NAME varchar(60), PARENT integer,"
                   " TREELEVEL smallint);\n"
                   "create table PART (ID integer not null primary key, IDPARTTREE integer,"
                   " NAME blob sub_type text, NUMBER numeric(15,4), UNITDIMENSION smallint, UNIT numeric(5,2));\n",
                   "insert into PARTTREE values (1, 'root', null, 0);\n"
                   "insert into PARTTREE values (2, 'low', 1, -32768);\n"
                   "insert into PARTTREE values (3, 'high', 1, 32767);\n"
                   "insert into PARTTREE values (-2147483648, 'min', 2147483647, null);\n"
                   "insert into PART values (1, 1, 'text', 1234567890.1234, -32768, 999.99);\n"
                   "insert into PART values (2, 2, null, -0.0001, 32767, -999.99);\n"
                   "insert into PART values (3, 3, 'x', 0, 0, 0.01);\n"
                   "insert into PART values (4, null, null, null, null, null);\n"
                   "insert into PART values (5, 1, 'y', 12345678901.5, 1, -0.05);\n"
                   "insert into PART values (6, 1, 'z', 0.1, -1, 1.5);\n"},
        SchemaCase{"FloatsAndDates",
                   "create table PARTTREE (ID integer not null primary key, NAME blob sub_type 0, PARENT integer,"
                   " TREELEVEL date);\n"
                   "create table PART (ID integer not null primary key, IDPARTTREE integer, NAME varchar(40),"
                   " NUMBER double precision, UNITDIMENSION date, UNIT float);\n",
                   "insert into PARTTREE values (1, " + Hex("\x00\xFF'") + ", null, '18.12.2026 10:11:12.3456');\n"
                   "insert into PARTTREE values (2, 'b', 1, '18.12.2026');\n"
                   "insert into PARTTREE values (3, null, 1, null);\n"
                   "insert into PARTTREE values (4, 'd', 2, '01.01.2000 00:00:00.5');\n"
                   "insert into PART values (1, 1, 'a', 0.1, '29.02.2000 23:59:59.9999', 3.4);\n"
                   "insert into PART values (2, 2, 'b', 1e300, '17.11.1858 00:00:00.0001', -1.5e-7);\n"
                   "insert into PART values (3, 3, 'c', -2.5e-300, '31.12.9999 23:59:59', 16777217);\n"
                   "insert into PART values (4, null, null, null, null, null);\n"
                   "insert into PART values (5, 1, 'e', 1.7976931348623157e308, '01.01.0001', 0);\n"
                   "insert into PART values (6, 1, 'f', -123456.789012345, '18.12.2026 00:00:00.0001', 1e-30);\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyTest, EmptySourceTablesCopyNothingAndReloadTheTargetGrids)
{
    MakeSource(kCatalogue);
    MakeTarget(kCatalogue);
    TForm1& w = Show();
    OpenSides(w);
    // Closed beforehand, so that finding both active afterwards can only be the work of the copy.
    w.IBQuery3->Close();
    w.IBQuery4->Close();

    EXPECT_TRUE(Copy(w).empty());
    EXPECT_TRUE(w.IBQuery3->Active());
    EXPECT_TRUE(w.IBQuery4->Active());
    EXPECT_TRUE(windowtest::Rows(target, kTreeRows).empty());
}

// Counts the paints a grid and what it holds (its cells, title row, indicator
// column, scroll bars) receive, and tells of each.
class PaintCounter : public QObject {
public:
    // The callback is optional and is called once for each paint, after the count has gone up. The
    // counter must not outlive anything its callback captures by reference.
    explicit PaintCounter(QWidget* grid, std::function<void()> painted = {}) : painted_(std::move(painted))
    {
        grid->installEventFilter(this);
        // An event filter sees only the object it is installed on, so each descendant needs its
        // own. Widgets the grid creates later are not counted.
        for (QWidget* part : grid->findChildren<QWidget*>())
            part->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // Calling an empty std::function throws, hence the check.
            if (painted_)
                painted_();
        }
        // False lets the event go on to its widget; the grid paints as usual while it is being
        // counted.
        return false;
    }

private:
    std::function<void()> painted_;
};

// Sorts paints by the moment they happen. Both source grids share one callback and both target
// grids another, and each adds to its sum only while the walks are running.
TEST_F(CopyTest, TargetGridsPaintNothingWhileTheSourceIsWalkedAndShowTheCopiedRowsAfterIt)
{
    MakeSource(kCatalogue + kCatalogueRows);
    MakeTarget(kCatalogue);
    TForm1& w = Show();
    OpenSides(w);

    // Paints while the walks run: from the copy's start until the goods cards' walk
    // has reached its end.
    bool copying = false;
    // Covers both walks with one condition: while the nodes are walked, the goods query still
    // stands before its end, and once its own walk is through, Eof turns true and later paints no
    // longer count.
    const auto walking = [&] { return copying && !w.IBQuery1->Eof(); };
    int targetPaintsWhileWalking = 0;
    int sourcePaintsWhileWalking = 0;
    // From here on the names target and source mean these callbacks and hide the fixture's paths,
    // which are no longer needed in this test.
    const auto target = [&] { targetPaintsWhileWalking += walking() ? 1 : 0; };
    const auto source = [&] { sourcePaintsWhileWalking += walking() ? 1 : 0; };
    PaintCounter sourceTree(w.DBGridEh2, source);
    PaintCounter sourcePart(w.DBGridEh1, source);
    PaintCounter targetTree(w.DBGridEh4, target);
    PaintCounter targetPart(w.DBGridEh3, target);
    // A copy of the handler, taken before the member is overwritten; calling the member from
    // inside the new handler would call itself without end. The wrapper narrows the flag to the
    // handler's run, so repaints caused by the click itself are left out.
    const auto copy = w.SpeedButton3->OnClick;
    w.SpeedButton3->OnClick = [&](QObject* sender) {
        copying = true;
        copy(sender);
        copying = false;
    };

    EXPECT_TRUE(Copy(w).empty());
    // Both walks painted their grid; the target grids, reopened on the copied rows
    // meanwhile, waited for the end.
    EXPECT_GT(sourcePaintsWhileWalking, 1);
    // Zero and not merely few: a single paint would mean that a target grid was redrawn while rows
    // were still being copied.
    EXPECT_EQ(targetPaintsWhileWalking, 0);
    // Qt delivers repaints through the event loop, so they may come after the click has returned;
    // qWaitFor runs the loop until both grids have painted or its time is up.
    EXPECT_TRUE(QTest::qWaitFor([&] { return targetTree.paints > 0 && targetPart.paints > 0; }));
    EXPECT_EQ(w.DBGridEh4->Model()->rowCount(), 3);
    EXPECT_EQ(w.DBGridEh3->Model()->rowCount(), 2);
}

// ---- Refusals ----

TEST_F(CopyTest, SecondCopyRefusesEveryRowAndReportsIt)
{
    MakeSource(kCatalogue + kCatalogueRows);
    MakeTarget(kCatalogue);
    TForm1& w = Show();
    OpenSides(w);
    // The first copy has to be complete, or the second would find free keys and copy rows instead
    // of refusing them.
    ASSERT_TRUE(Copy(w).empty());
    const auto copiedTree = windowtest::Rows(target, kTreeRows);
    const auto copiedPart = windowtest::Rows(target, kPartRows);

    const auto boxes = Copy(w);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].objectName, QStringLiteral("MessageBox"));
    EXPECT_EQ(boxes[0].caption, kTitle);
    // Refusals are gathered by kind, and a kind shows the first message it met: the nodes 1, 2 and
    // 3 each break the same key, so one entry says 3 × and quotes ID 1. For the goods cards 10 and
    // 11 it says 2 × and quotes ID 10.
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Часть записей не скопирована:\n"
                             "PARTTREE: скопировано 0, пропущено 3\n"
                             "3 × violation of PRIMARY or UNIQUE KEY constraint \"PK_PARTTREE\" on table \"PARTTREE\"\r\n"
                             "Problematic key value is (\"ID\" = 1)\n"
                             "PART: скопировано 0, пропущено 2\n"
                             "2 × violation of PRIMARY or UNIQUE KEY constraint \"PK_PART\" on table \"PART\"\r\n"
                             "Problematic key value is (\"ID\" = 10)"));
    // The refused rows must not have altered those already there.
    EXPECT_EQ(windowtest::Rows(target, kTreeRows), copiedTree);
    EXPECT_EQ(windowtest::Rows(target, kPartRows), copiedPart);
}

TEST_F(CopyTest, TargetTableWithoutAColumnRefusesEveryRowAfterVisitingThemAll)
{
    MakeSource(kCatalogue + kCatalogueRows);
    MakeTarget("create table PARTTREE (ID integer not null primary key, NAME varchar(60), PARENT integer);\n" +
               kPartDdl);
    TForm1& w = Show();
    OpenSides(w);

    const auto boxes = Copy(w);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].objectName, QStringLiteral("MessageBox"));
    // Once one table has a refusal the report lists both, so PART appears with nothing skipped.
    // The quoted column number is a place in the text of the insert, so it changes if that
    // statement is worded differently.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Часть записей не скопирована:\n"
                                            "PARTTREE: скопировано 0, пропущено 3\n"
                                            "3 × Dynamic SQL Error\r\n"
                                            "SQL error code = -206\r\n"
                                            "Column unknown\r\n"
                                            "TREELEVEL\r\n"
                                            "At line 1, column 41\n"
                                            "PART: скопировано 2, пропущено 0"));
    // The walk went through every row: the source query stands on its last row, at its end.
    EXPECT_TRUE(w.IBQuery2->Eof());
    EXPECT_EQ(w.IBQuery2->RecordCount(), 3);
    // Rows count from zero: with three records the last one is row 2.
    EXPECT_EQ(w.IBQuery2->CurrentRow(), 2);
    EXPECT_TRUE(w.IBQuery4->Active());
    EXPECT_EQ(w.IBQuery4->RecordCount(), 0);
    EXPECT_TRUE(windowtest::Rows(target, "select * from PARTTREE").empty());
    // Refusals in the first table do not keep the second from being copied.
    EXPECT_EQ(windowtest::Rows(target, kPartRows), windowtest::Rows(source, kPartRows));
}

// ---- Floating-point values ----

// Every kind of floating-point column, with a dialect-1 NUMERIC of high precision,
// which the server keeps as a double; rows are written and read back natively.
const std::string kFloatPartDdl = "create table PART (ID integer not null primary key, IDPARTTREE integer,"
                                  " NAME varchar(80), NUMBER double precision, UNITDIMENSION numeric(15,4),"
                                  " UNIT float);\n";
// The columns here, the question marks of the insert, the kinds and the values built by Native all
// follow one order: ID, NUMBER, UNITDIMENSION, UNIT. A change to one needs the same change in the
// other three.
const QByteArray kFloatRows = "select ID, NUMBER, UNITDIMENSION, UNIT from PART order by ID";
const QByteArray kFloatInsert = "insert into PART (ID, IDPARTTREE, NAME, NUMBER, UNITDIMENSION, UNIT)"
                                " values (?, 1, 'p', ?, ?, ?)";
// UNITDIMENSION is declared numeric(15,4) but is passed as a double, the form it is stored in.
const std::vector<nativerows::Kind> kFloatKinds{nativerows::Kind::Integer, nativerows::Kind::Double,
                                                nativerows::Kind::Double, nativerows::Kind::Float};

struct FloatRow {
    std::int64_t id;
    // An empty optional stands for SQL null here and in the two fields below.
    std::optional<double> number;
    std::optional<double> unitDimension;
    std::optional<float> unit;
};

// Turns values into bit patterns, so that equality means the very same bits: 0.0 and -0.0 are
// equal as numbers but not as rows here.
nativerows::Row Native(const FloatRow& row)
{
    const auto bits = [](const auto& value) { return value ? nativerows::Bits(*value) : nativerows::Value(); };
    return {static_cast<std::uint64_t>(row.id), bits(row.number), bits(row.unitDimension), bits(row.unit)};
}

// Doubles of every magnitude and kind, one row each.
std::vector<FloatRow> FullPrecisionRows()
{
    // A fixed seed repeats the same sequence on each run. The draws share one generator, so a draw
    // added or moved changes the rows after it, and with them which values are refused.
    std::mt19937_64 random(1107);
    std::uniform_real_distribution<double> unit(0, 1), large(1, 1e9), jitter(1, 10);
    std::vector<FloatRow> rows;
    // 2400 rows over six kinds make 400 of each.
    for (std::int64_t i = 1; i <= 2400; ++i) {
        double number = 0;
        switch (i % 6) {
        case 0: number = unit(random); break;
        case 1: number = large(random); break;
        // Any bit pattern may come up, so the tiniest and largest magnitudes are met too;
        // infinities and NaNs are drawn again.
        case 2: {
            do
                number = std::bit_cast<double>(random());
            while (!std::isfinite(number));
            break;
        }
        case 3: {   // 17 significant digits
            // 10^16 plus a remainder below 9·10^16 lies between 10^16 and 10^17 - 1, which is
            // always 17 digits. The exponent runs from -300 to 279, so the value stays below 1e296
            // and cannot overflow.
            const std::string digits = std::to_string(10000000000000000ull + random() % 90000000000000000ull);
            number = std::strtod((digits + "e" + std::to_string(int(random() % 580) - 300)).c_str(), nullptr);
            break;
        }
        case 4: number = jitter(random) * 1e299; break;
        // Of the rows with i % 6 equal to 5, half have i % 12 equal to 5 and get a value near
        // 1e-301, the others one near 1e-291. That is 200 rows on each side of the limit the
        // refusal count below is reckoned from.
        case 5: number = jitter(random) * (i % 12 == 5 ? 1e-301 : 1e-291); break;
        }
        const float bits = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Every fourth number changes its sign. UNITDIMENSION falls between 0.0001 and 100000, and
        // float bits that form no finite value become null instead of being drawn again.
        rows.push_back({i, i % 4 == 0 ? -number : number, large(random) / 1e4,
                        std::isfinite(bits) ? std::optional<float>(bits) : std::nullopt});
    }
    return rows;
}

// A row the tool must refuse: a value with no text the server reads back exactly.
bool WithoutExactText(const FloatRow& row)
{
    // Only the returned flags matter; the text piles up and is thrown away. A null cannot cause a
    // refusal, as its part of the condition is skipped.
    std::string text;
    return (row.number && !ibx::valuetext::AppendServerDouble(text, *row.number)) ||
           (row.unitDimension && !ibx::valuetext::AppendServerDouble(text, *row.unitDimension)) ||
           (row.unit && !ibx::valuetext::AppendServerFloat(text, *row.unit));
}

// Gives the digits that a refusal message is expected to quote for this value.
QString ShortestText(double value)
{
    std::string text;
    ibx::valuetext::AppendDouble(text, value);
    return QString::fromStdString(text);
}

class FloatCopy : public CopyTest {
protected:
    // Rows must come with distinct IDs in rising order, because the check below compares them with
    // a result sorted by ID.
    void MakeCatalogue(const std::vector<FloatRow>& rows)
    {
        MakeSource(kTreeDdl + kFloatPartDdl + "insert into PARTTREE values (1, 'Root', null, 0);\n");
        std::vector<nativerows::Row> native;
        for (const FloatRow& row : rows)
            native.push_back(Native(row));
        // Inserted as native values and not by script: decimal text in a script would pass through
        // the server's own reading, which may yield other bits.
        nativerows::Insert(source, kFloatInsert, kFloatKinds, native);
        ASSERT_EQ(nativerows::Read(source, kFloatRows), native);   // the source holds the very bits
        MakeTarget(kTreeDdl + kFloatPartDdl);
    }

    std::vector<testbox::SeenBox> CopyThroughTheWindow()
    {
        TForm1& w = Show();
        OpenSides(w);
        return Copy(w);
    }
};

// Foretells for each row whether it can be copied, then expects the target to hold exactly the
// rows that can, in order, and the report to count the rest.
TEST_F(FloatCopy, FullPrecisionValuesArriveBitForBitOrTheirRowIsRefused)
{
    const std::vector<FloatRow> rows = FullPrecisionRows();
    MakeCatalogue(rows);

    const auto boxes = CopyThroughTheWindow();

    std::vector<nativerows::Row> expected;
    std::size_t refused = 0;
    QString firstRefusal;
    for (const FloatRow& row : rows) {
        if (!WithoutExactText(row)) {
            // The rows come in ID order and are kept in it, so this list matches the target read
            // by ID.
            expected.push_back(Native(row));
        } else if (refused++ == 0) {
            // Only the first refusal is quoted, since the report shows one message for a kind. The
            // text blames NUMBER, so the first refused row must be refused for that column;
            // FullPrecisionRows fills it in every row.
            firstRefusal = QStringLiteral("Столбец PART.NUMBER: значение %1 нельзя записать точно").arg(ShortestText(*row.number));
        }
    }
    // Only magnitudes below the server's reach go without a text, and rarely others.
    EXPECT_GE(refused, rows.size() / 12 / 2);
    // With 2400 rows the count must be at least 100 and below 253: 200 for the values near 1e-301,
    // 33 as a twelfth of the 400 random bit patterns, and 20 to spare. Bounds this narrow would
    // show a text writer that began refusing ordinary values.
    EXPECT_LT(refused, rows.size() / 12 + rows.size() / 6 / 12 + 20);
    const auto target = nativerows::Read(this->target, kFloatRows);
    EXPECT_EQ(target.size(), expected.size());
    // Stops at the shorter list, so a wrong size, already reported above, does not lead to a read
    // past the end. The ASSERT ends the test at the first wrong row instead of listing thousands.
    for (std::size_t i = 0; i < std::min(target.size(), expected.size()); ++i)
        ASSERT_EQ(target[i], expected[i]) << "row " << i;
    ASSERT_EQ(boxes.size(), 1u);
    // The second arg fills both places marked %2, the skipped rows and the count of the one kind:
    // though each message quotes a value of its own, they are gathered together. The first refusal
    // is joined on afterwards and takes no part in the replacement.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Часть записей не скопирована:\n"
                                            "PARTTREE: скопировано 1, пропущено 0\n"
                                            "PART: скопировано %1, пропущено %2\n"
                                            "%2 × ")   // every one of them the same kind
                                     .arg(expected.size())
                                     .arg(refused) +
                                 firstRefusal);
}

TEST_F(FloatCopy, AValueWithoutAnExactTextRefusesItsRowAndTheReportSaysWhy)
{
    // The server reads this value's shortest text, and every other, as another double.
    MakeCatalogue({{10, 1.5, 2.25, 0.5f}, {11, 236661973.61386102, 1.5, 0.5f}, {12, -0.0, std::nullopt, std::nullopt}});

    const auto boxes = CopyThroughTheWindow();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].objectName, QStringLiteral("MessageBox"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Часть записей не скопирована:\n"
                                            "PARTTREE: скопировано 1, пропущено 0\n"
                                            "PART: скопировано 2, пропущено 1\n"
                                            "1 × Столбец PART.NUMBER: значение 236661973.61386102 нельзя записать точно"));
    // Row 11 is missing and its neighbours are whole. Row 12 checks that the zero keeps its minus
    // sign and that both nulls stay null.
    EXPECT_EQ(nativerows::Read(target, kFloatRows),
              (std::vector<nativerows::Row>{Native({10, 1.5, 2.25, 0.5f}), Native({12, -0.0, std::nullopt, std::nullopt})}));
}

TEST_F(FloatCopy, FloatExtremesArriveBitForBit)
{
    constexpr float kMax = std::numeric_limits<float>::max();
    std::vector<FloatRow> rows;
    std::int64_t id = 0;
    // The largest float and its neighbour, the smallest normal and denormal ones, both zeros,
    // 2^24, and the first value above 1: the places where a text one digit short, or a detour
    // through another type, would show.
    for (const float value : {kMax, -kMax, std::nextafter(kMax, 0.0f), std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                              -0.0f, 0.0f, 16777216.0f, std::nextafter(1.0f, 2.0f), 0.1f, 3.4f})
        rows.push_back({++id, std::nullopt, std::nullopt, value});
    // The two double columns are null in all of these rows, so a refusal could come only from the
    // float.
    MakeCatalogue(rows);

    const auto boxes = CopyThroughTheWindow();

    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].text.toStdString());
    EXPECT_EQ(nativerows::Read(target, kFloatRows), nativerows::Read(source, kFloatRows));
}

// Rows refused for different reasons: each kind is named with its count, and only
// the first five kinds of a table are.
TEST_F(CopyTest, MixedRefusalsAreReportedByKindEachWithItsCountAndFirstMessage)
{
    // Each row is made for one outcome. Node 1 is already in the target, node 2 is too long, and
    // node 3 is copied. Of the goods cards, 1 and 2 meet held keys, 3, 5 and 8 name nodes that do
    // not exist, 6 is negative, 7 and 9 meet the trigger, 10 exceeds a smallint, 11 exceeds its
    // column, and 4 and 12 are copied. Node 2's text is joined from three pieces, 30000 + 30000 +
    // 10000 characters, because one varchar cannot hold it all.
    MakeSource("create table PARTTREE (ID integer not null primary key, NAME blob sub_type text, PARENT integer,"
               " TREELEVEL integer);\n" + kPartDdl +
               "insert into PARTTREE values (1, 'held', null, 0);\n"
               "insert into PARTTREE values (2, 'long', null, 0);\n"
               "update PARTTREE set NAME = cast(lpad('', 30000, 'x') as blob sub_type text) || lpad('', 30000, 'y')"
               " || lpad('', 10000, 'z') where ID = 2;\n"
               "insert into PARTTREE values (3, 'node', null, 0);\n"
               "insert into PART values (1, 1, 'held', 'N', 'pc', 1);\n"
               "insert into PART values (2, 1, 'held too', 'N', 'pc', 1);\n"
               "insert into PART values (3, 99, 'no node', 'N', 'pc', 1);\n"
               "insert into PART values (4, 3, 'fine', 'N', 'pc', 1);\n"
               "insert into PART values (5, 98, 'no node', 'N', 'pc', 1);\n"
               "insert into PART values (6, 3, 'negative', 'N', 'pc', -1);\n"
               "insert into PART values (7, 3, 'bolt', 'N', 'pc', 1);\n"
               "insert into PART values (8, 97, 'no node', 'N', 'pc', 1);\n"
               "insert into PART values (9, 1, 'bolt', 'N', 'pc', 2);\n"
               "insert into PART values (10, 1, 'wide', 'N', 'pc', 100000);\n"
               "insert into PART values (11, 1, 'fine', 'N', 'long unit', 1);\n"
               "insert into PART values (12, 1, 'fine', 'N', 'pc', 1);\n");
    MakeTarget(kTreeDdl +
               "create table PART (ID integer not null, IDPARTTREE integer, NAME varchar(80), NUMBER varchar(20),"
               " UNITDIMENSION varchar(4), UNIT smallint, constraint PK_PART primary key (ID),"
               " constraint FK_PART_TREE foreign key (IDPARTTREE) references PARTTREE (ID),"
               " constraint CK_PART_UNIT check (UNIT >= 0));\n"
               "create exception E_NO_BOLTS 'no bolts here';\n"
               "set term ^ ;\n"
               "create trigger PART_NO_BOLTS for PART before insert as\n"
               "begin\n"
               "  if (new.NAME = 'bolt') then exception E_NO_BOLTS;\n"
               "end^\n"
               "set term ; ^\n"
               "insert into PARTTREE values (1, 'held', null, 0);\n"
               "insert into PART values (1, 1, 'held', 'N', 'pc', 1);\n"
               "insert into PART values (2, 1, 'held', 'N', 'pc', 1);\n");
    TForm1& w = Show();
    OpenSides(w);

    const auto boxes = Copy(w);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].objectName, QStringLiteral("MessageBox"));
    // Kinds stand in the order they were first met: cards 1, 3, 6, 7 and 10. Their counts, 2 + 3 +
    // 1 + 2 + 1, make 9; the tenth refusal is card 11, whose kind is the sixth and is covered only
    // by the ellipsis. The 70078 bytes of the long statement are the 70000 of the text and 78
    // around it.
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Часть записей не скопирована:\n"
                             "PARTTREE: скопировано 1, пропущено 2\n"
                             "1 × violation of PRIMARY or UNIQUE KEY constraint \"PK_PARTTREE\" on table \"PARTTREE\"\r\n"
                             "Problematic key value is (\"ID\" = 1)\n"
                             "1 × Statement of 70078 bytes exceeds the maximum length of 65535 bytes\n"
                             "PART: скопировано 2, пропущено 10\n"
                             "2 × violation of PRIMARY or UNIQUE KEY constraint \"PK_PART\" on table \"PART\"\r\n"
                             "Problematic key value is (\"ID\" = 1)\n"
                             "3 × violation of FOREIGN KEY constraint \"FK_PART_TREE\" on table \"PART\"\r\n"
                             "Foreign key reference target does not exist\r\n"
                             "Problematic key value is (\"IDPARTTREE\" = 99)\n"
                             "1 × Operation violates CHECK constraint CK_PART_UNIT on view or table PART\r\n"
                             "At trigger 'CHECK_1'\n"
                             "2 × exception 1\r\n"
                             "E_NO_BOLTS\r\n"
                             "no bolts here\r\n"
                             "At trigger 'PART_NO_BOLTS' line: 3, col: 31\n"
                             "1 × arithmetic exception, numeric overflow, or string truncation\r\n"
                             "numeric value is out of range\n"
                             // the sixth kind, a text too long for its column, is not named
                             "…"));
    // Cards 1 and 2 were there before; only 4 and 12 are new. Card 4 belongs to node 3, so it also
    // shows that the nodes are copied before the goods cards.
    EXPECT_EQ(windowtest::Rows(target, "select ID from PART order by ID"),
              (std::vector<windowtest::Row>{{QByteArray("1")}, {QByteArray("2")}, {QByteArray("4")},
                                            {QByteArray("12")}}));
}

// ---- Errors that end the copy ----

struct SourceColumnCase {
    const char* name;
    std::string sourceScript;
    const char16_t* error;   // null: no box at all
    // Counts what the target file holds after the copy has ended; the target starts empty, so each
    // row counted was copied.
    std::size_t treeRows;    // rows of the target afterwards
    std::size_t partRows;
};

void PrintTo(const SourceColumnCase& c, std::ostream* os)
{
    *os << c.name;
}

class MissingSourceColumn : public CopyTest, public testing::WithParamInterface<SourceColumnCase> {};

// A missing column is unlike a refused row: it ends the whole copy with an ErrorBox and no report,
// and rows copied before it stay.
TEST_P(MissingSourceColumn, EndsTheCopyInTheErrorBoxAtTheFirstRow)
{
    const SourceColumnCase& c = GetParam();
    MakeSource(c.sourceScript);
    MakeTarget(kCatalogue);
    TForm1& w = Show();
    OpenSides(w);
    // Text and state of the goods cards' target query before the copy, to show later whether the
    // copy came as far as reopening it.
    const std::string target3 = w.IBQuery3->SQLText().toStdString() + (w.IBQuery3->Active() ? "active" : "closed");

    const auto boxes = Copy(w);

    if (c.error) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].objectName, QStringLiteral("ErrorBox"));
        EXPECT_EQ(boxes[0].text, QString::fromUtf16(c.error));
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(windowtest::Rows(target, kTreeRows).size(), c.treeRows);
    EXPECT_EQ(windowtest::Rows(target, kPartRows).size(), c.partRows);
    if (c.partRows == 0) {   // the goods cards' target query was not touched
        EXPECT_EQ(w.IBQuery3->SQLText().toStdString() + (w.IBQuery3->Active() ? "active" : "closed"), target3);
    }
}

// The first case fails at the first node, so nothing is copied. The second copies both nodes and
// fails at the first goods card, leaving 2 and 0 rows. In the third the node table lacks NAME but
// has no rows, so the column is not asked for; no box appears and the one goods card is copied.
INSTANTIATE_TEST_SUITE_P(
    Tables, MissingSourceColumn,
    testing::Values(
        SourceColumnCase{"TreeWithoutTreeLevel",
                         "create table PARTTREE (ID integer not null primary key, NAME varchar(60), PARENT integer);\n"
                         + kPartDdl +
                         "insert into PARTTREE values (1, 'Root', null);\n"
                         "insert into PART values (10, 1, 'Bolt', '1', 'pcs', 5);\n",
                         u"IBQuery2: Field 'TREELEVEL' not found.", 0, 0},
        SourceColumnCase{"PartWithoutUnit",
                         kTreeDdl +
                         "create table PART (ID integer not null primary key, IDPARTTREE integer, NAME varchar(80),"
                         " NUMBER varchar(20), UNITDIMENSION varchar(10));\n"
                         "insert into PARTTREE values (1, 'Root', null, 0);\n"
                         "insert into PARTTREE values (2, 'Bolts', 1, 1);\n"
                         "insert into PART values (10, 1, 'Bolt', '1', 'pcs');\n",
                         u"IBQuery1: Field 'Unit' not found.", 2, 0},
        SourceColumnCase{"EmptyTreeWithoutName",
                         "create table PARTTREE (ID integer not null primary key, PARENT integer,"
                         " TREELEVEL integer);\n" + kPartDdl +
                         "insert into PART values (10, 1, 'Bolt', '1', 'pcs', 5);\n",
                         nullptr, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyTest, UnreachableTargetReportsItsRefusalsThenShowsTheReopenErrorAndLeavesTheGoodsCardsUncopied)
{
    MakeSource(kCatalogue + kCatalogueRows);
    // The typed path has to exist, or the check for a missing target would stop the copy before it
    // touched the connection.
    const QString other = dir.File(QStringLiteral("other.gdb"));
    {
        // The block closes the file before the copy starts, so its content is on disk by then.
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    const QString missing = dir.File(QStringLiteral("design-target.gdb"));
    TForm1& w = Show();
    w.Edit1->setText(source);
    windowtest::ChooseFile(w.SpeedButton1);
    ASSERT_TRUE(w.IBDatabase1->Connected());
    w.Edit2->setText(other);   // typed only: the target connection keeps its design name
    // Remembered so that the end of the test can tell a goods query left alone from one walked and
    // put back elsewhere.
    const int partRow = w.IBQuery1->CurrentRow();

    const auto boxes = Copy(w);

    const QString error = QStringLiteral("I/O error during \"open\" operation for file \"%1\"\r\n"
                                         "Error while trying to open file\r\n"
                                         "No such file or directory")
                              .arg(missing);
    ASSERT_EQ(boxes.size(), 2u);
    // Each insert was refused: the connection never opened, nothing was lost.
    EXPECT_EQ(boxes[0].objectName, QStringLiteral("MessageBox"));
    // The three inserts fail alike and make one kind; its message names the design's file, not the
    // typed one, since that is where the connection points.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Часть записей не скопирована:\n"
                                            "PARTTREE: скопировано 0, пропущено 3\n"
                                            "3 × ") + error);
    EXPECT_EQ(boxes[1].objectName, QStringLiteral("ErrorBox"));
    // The ErrorBox shows the same text with a full stop added, while the report has it without.
    EXPECT_EQ(boxes[1].text, error + QLatin1Char('.'));
    EXPECT_FALSE(w.IBQuery4->Active());
    EXPECT_FALSE(w.IBDatabase2->Connected());
    // The goods cards were not walked: their source query still stands where it was.
    EXPECT_FALSE(w.IBQuery1->Eof());
    EXPECT_EQ(w.IBQuery1->CurrentRow(), partRow);
    // The failed attempts to open must not have created the file, and the typed file must still
    // hold its own bytes.
    EXPECT_FALSE(QFile::exists(missing));
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a database");
}

// ---- When copied rows are durable ----

TEST_F(CopyTest, CopiedRowsAreCommittedWhileTheWindowStaysOpen)
{
    MakeSource(kCatalogue + kCatalogueRows);
    MakeTarget(kCatalogue);
    TForm1& w = Show();
    OpenSides(w);

    ASSERT_TRUE(Copy(w).empty());

    // Another attachment sees only committed rows.
    ExpectTargetHoldsTheSource();
    // The target transaction goes on, and its grids show the rows.
    EXPECT_TRUE(w.IBTransaction2->Active());
    EXPECT_TRUE(w.IBQuery4->Active());
    // Counted in the window's own queries: three nodes and two goods cards, as in the source.
    EXPECT_EQ(w.IBQuery4->RecordCount(), 3);
    EXPECT_EQ(w.IBQuery3->RecordCount(), 2);
}

// ---- Input made during a copy ----

TEST_F(CopyTest, ClickQueuedDuringACopyStartsNoSecondCopy)
{
    // Tells a second copy by its box: on a target that already holds the rows it would refuse all
    // of them and report it, so no box means no second copy.
    MakeSource(kCatalogue + kCatalogueRows);
    MakeTarget(kCatalogue);
    TForm1& w = Show();
    OpenSides(w);
    const auto postClick = [&w] {
        const QPointF centre = QRectF(w.SpeedButton3->rect()).center();
        const QPointF global = w.SpeedButton3->mapToGlobal(centre);
        // Posted and not sent, so it waits in the queue; the queue takes ownership of the event,
        // which is why nothing deletes it here. The press lists the left button as held and the
        // release lists none, as Qt describes the buttons after the event.
        QCoreApplication::postEvent(w.SpeedButton3, new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(w.SpeedButton3, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };

    // Must exist before the first click, or a box could come and go unseen.
    testbox::Watcher watcher;
    postClick();   // waits in the queue while the copy holds the loop
    // Unlike the posted click, this one is delivered at once and runs the copy within the call.
    QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
    // Runs the event loop for a while, so that a queued click which had survived the copy would
    // get its chance to act.
    QTest::qWait(200);
    // The text after the check is evaluated only when it fails, and then the list has a first box
    // to show.
    EXPECT_TRUE(watcher.Seen().empty()) << watcher.Seen()[0].text.toStdString();

    // The same click made when no copy runs does start one: it meets the copied rows.
    postClick();
    // The posted click acts only when the loop runs, so the test has to wait for its box. This
    // second half shows that the posted events do make a working click, without which the silence
    // above would prove nothing.
    ASSERT_TRUE(watcher.WaitForBoxes(1));
    EXPECT_TRUE(watcher.Seen()[0].text.startsWith(QStringLiteral("Часть записей не скопирована:")));
}

} // namespace
