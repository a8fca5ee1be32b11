/*
 * Builds a window that shows the PART and PARTTREE tables of two databases in grids and copies
 * both tables from the source database to the target. The constructor makes the controls first,
 * then the database components that are tied to them, and then calls Loaded on each component.
 * Both sides share one opening path: a Side bundles the parts of one database, ChooseAndOpen
 * settles the file and OpenOnPath connects and opens the queries. The copy hands pairs of those
 * same queries to CopyTable, so the grids follow the queries it works on. DestroyAll takes
 * everything down, for the destructor and for a constructor that fails.
 */
#include "fMain/fMain.h"

#include "ibx/IBDatabase.h"
#include "ibx/IBTransaction.h"
#include "ibx/query/DataSource.h"
#include "ibx/query/IBQuery.h"
#include "fMain/TableCopy.h"
#include "rtl/Files.h"
#include "rtl/Strings.h"
#include "vcl/Application.h"
#include "vcl/Boxes.h"
#include "vcl/PendingInput.h"
#include "vcl/Edit.h"
#include "vcl/Graphics.h"
#include "vcl/GroupBox.h"
#include "vcl/Label.h"
#include "vcl/OpenDialog.h"
#include "vcl/Pictures.h"
#include "vcl/ProgressBar.h"
#include "vcl/SpeedButton.h"
#include "vcl/grid/DBGridEh.h"

#include <QEvent>

#include <algorithm>

TForm1* Form1 = nullptr;

namespace {

const QString kFilter = QStringLiteral("База данных|Tarnok.gdb");

// The target group's colour number 11524312.
const QColor kTargetColour = vcl::ColorFromBgr(11524312);

// Takes unscaled design units, relative to the parent, and scales them here.
TDBGridEh* PlaceGrid(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setGeometry(vcl::Scaled(left, top, width, height));
    return grid;
}

// Hands the widget back with its own type, so creating, naming and storing it in a typed member
// stay one expression.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Holds back a control's painting, and that of what it holds, while it lives.
class HeldPainting {
public:
    explicit HeldPainting(QWidget* widget) : widget_(widget) { widget_->setUpdatesEnabled(false); }
    // Switches updates on whatever their state was before, so two holds on one widget must not
    // overlap. Qt schedules a repaint when they come back on.
    ~HeldPainting() { widget_->setUpdatesEnabled(true); }
    HeldPainting(const HeldPainting&) = delete;
    HeldPainting& operator=(const HeldPainting&) = delete;

private:
    QWidget* widget_;
};

} // namespace

// The vector owns the component; the returned pointer is borrowed and stays good while the vector
// grows, because only the unique_ptr moves. The order of the calls matters, as DestroyAll runs it
// backwards.
template <class T, class... Args>
T* TForm1::Add(Args&&... args)
{
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* created = component.get();
    components_.push_back(std::move(component));
    return created;
}

TForm1::TForm1(const TForm1Design& design)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      design_(design)
{
    Form1 = this;
    try {
        setObjectName(QStringLiteral("Form1"));
        setWindowTitle(QStringLiteral("Velmora Kestrove Trelvix - копирование информации из БД Kestrove"));
        setFixedSize(vcl::Scaled(774), vcl::Scaled(596));
        setFont(vcl::DesignFont());
        QPalette colours = palette();
        colours.setColor(QPalette::Window, vcl::clBtnFace);
        colours.setColor(QPalette::WindowText, vcl::clWindowText);
        setPalette(colours);
        setAutoFillBackground(true);

        CreateControls();
        CreateComponents();
        // Runs in creation order, once names, parameters, queries and grids are all linked. An
        // exception from any component lands in the handler below.
        for (const auto& component : components_)
            component->Loaded();
    } catch (...) {
        // The destructor does not run for a constructor that throws. Without this call the
        // components would go as members first, and the controls only later in QWidget's
        // destructor, the reverse of the order DestroyAll keeps.
        DestroyAll();
        Form1 = nullptr;
        throw;
    }
}

// Positions inside a group count from the group's corner, those of the groups from the window's.
// In design units the source group covers 8 to 385 across and the target group 392 to 769, within
// a window width of 774.
void TForm1::CreateControls()
{
    using vcl::Scaled;

    SpeedButton3 = Named(new TSpeedButton(this, QStringLiteral("Копировать"), vcl::CheckGlyph(), vcl::clGreen),
                         "SpeedButton3");
    SpeedButton3->setGeometry(Scaled(8, 568, 113, 25));

    GroupBox1 = Named(new TGroupBox(this, QStringLiteral(" Исходная база данных "), vcl::clMoneyGreen, vcl::clGreen),
                      "GroupBox1");
    GroupBox1->setGeometry(Scaled(8, 8, 377, 553));
    Label1 = Named(new TLabel(GroupBox1, Scaled(16), Scaled(32), QStringLiteral("Путь к исходной базе данных:"),
                              vcl::clMoneyGreen),
                   "Label1");
    SpeedButton1 = Named(new TSpeedButton(GroupBox1, QStringLiteral("Выбрать путь"), vcl::FolderGlyph(), vcl::clGreen),
                         "SpeedButton1");
    SpeedButton1->setGeometry(Scaled(208, 24, 153, 22));
    Label2 = Named(new TLabel(GroupBox1, Scaled(16), Scaled(296), QStringLiteral("Таблица карточек товаров:"),
                              vcl::clMoneyGreen),
                   "Label2");
    Label3 = Named(new TLabel(GroupBox1, Scaled(16), Scaled(80),
                              QStringLiteral("Таблица дерева каталогов карточек товаров:"), vcl::clMoneyGreen),
                   "Label3");
    Edit1 = Named(new TEdit(GroupBox1, Scaled(16), Scaled(56), Scaled(345)), "Edit1");
    Edit1->setText(QStringLiteral("C:\\Program Files\\Kestrove\\QXR\\Base\\Tarnok.gdb"));
    // The lower grid belongs to PART and the upper one to PARTTREE; grids 3 and 4 repeat this on
    // the target side. The upper grid ends at 104 + 177 = 281, above the label at 296.
    DBGridEh1 = PlaceGrid(GroupBox1, "DBGridEh1", 16, 320, 345, 218);
    DBGridEh2 = PlaceGrid(GroupBox1, "DBGridEh2", 16, 104, 345, 177);

    GroupBox2 = Named(new TGroupBox(this, QStringLiteral(" База, в которую копируется информация  "), kTargetColour,
                                    vcl::clOlive),
                      "GroupBox2");
    GroupBox2->setGeometry(Scaled(392, 8, 377, 553));
    Label4 = Named(new TLabel(GroupBox2, Scaled(16), Scaled(32), QStringLiteral("Путь к базе данных:"), kTargetColour),
                   "Label4");
    SpeedButton2 = Named(new TSpeedButton(GroupBox2, QStringLiteral("Выбрать путь"), vcl::FolderGlyph(), vcl::clOlive),
                         "SpeedButton2");
    SpeedButton2->setGeometry(Scaled(208, 24, 153, 22));
    Label5 = Named(new TLabel(GroupBox2, Scaled(16), Scaled(296), QStringLiteral("Таблица карточек товаров:"),
                              kTargetColour),
                   "Label5");
    Label6 = Named(new TLabel(GroupBox2, Scaled(16), Scaled(80),
                              QStringLiteral("Таблица дерева каталогов карточек товаров:"), kTargetColour),
                   "Label6");
    Edit2 = Named(new TEdit(GroupBox2, Scaled(16), Scaled(56), Scaled(345)), "Edit2");
    DBGridEh3 = PlaceGrid(GroupBox2, "DBGridEh3", 16, 320, 345, 218);
    DBGridEh4 = PlaceGrid(GroupBox2, "DBGridEh4", 16, 104, 345, 177);

    ProgressBar1 = Named(new TProgressBar(this), "ProgressBar1");
    ProgressBar1->setGeometry(Scaled(128, 568, 641, 25));

    SpeedButton1->OnClick = [this](QObject* sender) { SpeedButton1Click(sender); };
    SpeedButton2->OnClick = [this](QObject* sender) { SpeedButton2Click(sender); };
    SpeedButton3->OnClick = [this](QObject* sender) { SpeedButton3Click(sender); };

    // Each call puts its second widget behind its first, so the pairs have to be chained in this
    // order. On both sides the lower grid comes before the upper one.
    QWidget::setTabOrder(Edit1, DBGridEh1);
    QWidget::setTabOrder(DBGridEh1, DBGridEh2);
    QWidget::setTabOrder(DBGridEh2, Edit2);
    QWidget::setTabOrder(Edit2, DBGridEh3);
    QWidget::setTabOrder(DBGridEh3, DBGridEh4);
    // The window is not shown yet; Qt remembers the choice, and event() finds it through
    // focusWidget() at the first activation.
    Edit1->setFocus();
}

// Needs the grids from CreateControls. Each database is added before its transaction, and both
// before their queries, so that the reversed teardown releases the dependents first.
void TForm1::CreateComponents()
{
    // The password line only when the setting has a value; the design keeps no copy.
    QStringList params{QStringLiteral("user_name=SYSDBA")};
    if (design_.password)
        params << QStringLiteral("password=") + *design_.password;
    // From here on Design() reports no password, even when the caller gave one.
    design_.password.reset();

    IBDatabase1 = Add<TIBDatabase>(QStringLiteral("IBDatabase1"));
    IBTransaction1 = Add<TIBTransaction>(QStringLiteral("IBTransaction1"));
    IBQuery1 = Add<TIBQuery>(QStringLiteral("IBQuery1"));
    DataSource1 = Add<TDataSource>(QStringLiteral("DataSource1"));
    OpenDialog1 = Add<TOpenDialog>(QStringLiteral("OpenDialog1"));
    IBQuery2 = Add<TIBQuery>(QStringLiteral("IBQuery2"));
    DataSource2 = Add<TDataSource>(QStringLiteral("DataSource2"));
    OpenDialog2 = Add<TOpenDialog>(QStringLiteral("OpenDialog2"));
    IBDatabase2 = Add<TIBDatabase>(QStringLiteral("IBDatabase2"));
    IBTransaction2 = Add<TIBTransaction>(QStringLiteral("IBTransaction2"));
    IBQuery3 = Add<TIBQuery>(QStringLiteral("IBQuery3"));
    DataSource3 = Add<TDataSource>(QStringLiteral("DataSource3"));
    IBQuery4 = Add<TIBQuery>(QStringLiteral("IBQuery4"));
    DataSource4 = Add<TDataSource>(QStringLiteral("DataSource4"));

    const auto connection = [&params](TIBDatabase* db, const QString& name, TIBTransaction* transaction) {
        db->SetDatabaseName(name);
        db->SetParams(params);
        db->SetLoginPrompt(false);
        db->SetSQLDialect(1);
        db->SetDefaultTransaction(transaction);
        transaction->SetDefaultDatabase(db);
    };
    connection(IBDatabase1, design_.sourceDatabaseName, IBTransaction1);
    // Only the source is marked as connected and active; the target gets its names and parameters
    // but no such mark.
    IBDatabase1->SetStreamedConnected(true);
    IBTransaction1->SetStreamedActive(true);
    connection(IBDatabase2, design_.targetDatabaseName, IBTransaction2);

    const auto query = [](TIBQuery* q, TIBDatabase* db, TIBTransaction* transaction, const char* sql,
                          TDataSource* source, TDBGridEh* grid) {
        q->SetDatabase(db);
        q->SetTransaction(transaction);
        q->SetSQL({QByteArray(sql)});
        q->SetBufferChunks(1000);
        source->SetDataSet(q);
        grid->SetDataSource(source);
    };
    // Queries 1 and 3 read PART, 2 and 4 read PARTTREE. SourceSide, TargetSide and the CopyTable
    // calls rely on this numbering.
    query(IBQuery1, IBDatabase1, IBTransaction1, "select * from PART", DataSource1, DBGridEh1);
    query(IBQuery2, IBDatabase1, IBTransaction1, "select * from PARTTREE", DataSource2, DBGridEh2);
    query(IBQuery3, IBDatabase2, IBTransaction2, "select * from PART", DataSource3, DBGridEh3);
    query(IBQuery4, IBDatabase2, IBTransaction2, "select * from PARTTREE", DataSource4, DBGridEh4);

    OpenDialog1->Filter = kFilter;
    OpenDialog1->Title = QStringLiteral("Путь к исходной базе данных");
    OpenDialog2->Filter = kFilter;
    OpenDialog2->Title = QStringLiteral("Путь к базе данных");
}

TForm1::~TForm1()
{
    hide();
    DestroyAll();
    // Another window may have taken the global over since; then it is left alone.
    if (Form1 == this)
        Form1 = nullptr;
}

// Also works on a half-built window, where pointers may still be null and components_ short. Only
// direct children are deleted: a deep search would also list the labels and grids that their group
// deletes itself.
void TForm1::DestroyAll() noexcept
{
    // The controls go first, each group with what it holds; then the components
    // from the last created to the first, so each side's queries go before its
    // transaction and its connection, and the target side before the source side.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    GroupBox1 = GroupBox2 = nullptr;
    Label1 = Label2 = Label3 = Label4 = Label5 = Label6 = nullptr;
    Edit1 = Edit2 = nullptr;
    SpeedButton1 = SpeedButton2 = SpeedButton3 = nullptr;
    DBGridEh1 = DBGridEh2 = DBGridEh3 = DBGridEh4 = nullptr;
    ProgressBar1 = nullptr;
    // Popped one by one because the standard does not promise an order in which a vector destroys
    // its elements.
    while (!components_.empty())
        components_.pop_back();
    OpenDialog1 = OpenDialog2 = nullptr;
    IBDatabase1 = IBDatabase2 = nullptr;
    IBTransaction1 = IBTransaction2 = nullptr;
    IBQuery1 = IBQuery2 = IBQuery3 = IBQuery4 = nullptr;
    DataSource1 = DataSource2 = DataSource3 = DataSource4 = nullptr;
}

bool TForm1::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The window's first activation only: boxes, dialogs and other programs taking
    // the focus away and giving it back do not count.
    if (event->type() == QEvent::WindowActivate && !activated_) {
        // Set before FormActivate runs, so an activation arriving meanwhile, for instance after a
        // box has closed, does not start it again.
        activated_ = true;
        if (QWidget* focus = focusWidget())
            focus->setFocus(Qt::ActiveWindowFocusReason);
        vcl::Guarded([this] { FormActivate(this); });
    }
    return handled;
}

// Filled by position, so the order must match the fields of Side. Swapping the two queries or the
// two grids would still compile. The pointers are borrowed and end with DestroyAll.
TForm1::Side TForm1::SourceSide() const
{
    return {OpenDialog1, Edit1, SpeedButton1, IBDatabase1, IBTransaction1, IBQuery1, IBQuery2, DBGridEh1, DBGridEh2};
}

TForm1::Side TForm1::TargetSide() const
{
    return {OpenDialog2, Edit2, SpeedButton2, IBDatabase2, IBTransaction2, IBQuery3, IBQuery4, DBGridEh3, DBGridEh4};
}

// Each step needs the one before it: the name, the connection, the transaction, then the queries.
// An exception leaves the earlier steps in force.
void TForm1::OpenOnPath(const Side& side)
{
    side.database->SetDatabaseName(side.path->text());
    side.database->SetConnected(true);
    side.transaction->SetActive(true);
    side.part->Open();
    side.partTree->Open();
}

void TForm1::ChooseAndOpen(const Side& side)
{
    // Cancelling does not end the method: the path box keeps its text, so a path typed by hand is
    // opened too.
    if (side.dialog->Execute())
        side.path->setText(side.dialog->FileName);
    // With no file at that path the side keeps the connection it has.
    if (!rtl::FileExists(side.path->text()))
        return;
    // The database has to be closed before OpenOnPath can give it a different name.
    side.database->SetConnected(false);
    OpenOnPath(side);
}

void TForm1::SpeedButton1Click(QObject*)
{
    ChooseAndOpen(SourceSide());
}

// Goes by the path box, not by the design's source name; their defaults differ, one on C: and the
// other on E:.
void TForm1::FormActivate(QObject*)
{
    // The source connection is not closed first: open on another file, it refuses
    // the new name.
    if (rtl::FileExists(Edit1->text()))
        OpenOnPath(SourceSide());
}

void TForm1::SpeedButton2Click(QObject*)
{
    ChooseAndOpen(TargetSide());
}

void TForm1::SpeedButton3Click(QObject*)
{
    if (!rtl::FileExists(Edit1->text())) {
        vcl::ShowMessage(QStringLiteral("Не задана база, из которой будет копироваться информация!"));
        return;
    }
    if (!rtl::FileExists(Edit2->text())) {
        vcl::ShowMessage(QStringLiteral("Не задана база, в которую будет копироваться информация!"));
        return;
    }
    // Both files are known to exist by now. The trimmed texts catch a stray blank; SameFile is
    // asked when the texts differ.
    if (rtl::Trim(Edit1->text()) == rtl::Trim(Edit2->text()) || rtl::SameFile(Edit1->text(), Edit2->text())) {
        vcl::ShowMessage(QStringLiteral("Вы хотите скопировать информацию в ту же самую базу, это недопустимо!"));
        return;
    }

    // Whatever the user did while the copy held the loop is dropped, also when the
    // copy ends by an error.
    struct DropInputAfter {
        // Declared before the results and the held painting, so it runs after both are gone and
        // after the report has been closed. The early returns above do not reach it.
        ~DropInputAfter() { vcl::DiscardPendingInput(); }
    } dropInput;

    // The tables walked so far, each with its refusals; when a walk fails, they are
    // reported before the error box shows the failure.
    std::vector<TableCopyResult> results;
    results.reserve(2);
    const auto reportRefusals = [&results] {
        // A copy without refusals ends silently. With 0 refused in PARTTREE and 2 in PART, the
        // report still has a line for both tables.
        if (std::none_of(results.begin(), results.end(), [](const TableCopyResult& r) { return r.refused > 0; }))
            return;
        // Keys and clicks queued during the copy could otherwise close the box before it is read.
        vcl::DiscardPendingInput();
        vcl::ShowMessage(RefusalReport(results));
    };
    // The held painting ends with this block, also when an exception leaves it, so the target side
    // can paint again before the report appears.
    try {
        // Only the walking source grid paints while the copy holds the loop: its
        // repaint would flush whatever else waits to be painted. The target side shows
        // what it holds once the copy is over.
        const HeldPainting targetSide(GroupBox2);
        // PARTTREE goes first, as PART rows carry an IDPartTree. Each result joins the list before
        // its walk starts, so a failed walk leaves its counts there for the report, and a failure
        // here means PART is not started.
        CopyTable(kPartTreeTable, *IBQuery2, *IBQuery4, results.emplace_back());
        CopyTable(kPartTable, *IBQuery1, *IBQuery3, results.emplace_back());
    } catch (...) {
        reportRefusals();
        throw;
    }
    reportRefusals();
}
