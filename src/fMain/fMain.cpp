#include "fMain/fMain.h"

#include "vcl/Application.h"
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

TForm1* Form1 = nullptr;

namespace {

const QString kFilter = QStringLiteral("База данных|Tarnok.gdb");

// The target group's colour number 11524312.
const QColor kTargetColour = vcl::ColorFromBgr(11524312);

TDBGridEh* PlaceGrid(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* grid = new TDBGridEh(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setGeometry(vcl::Scaled(left, top, width, height));
    return grid;
}

template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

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
        for (const auto& component : components_)
            component->Loaded();
    } catch (...) {
        DestroyAll();
        Form1 = nullptr;
        throw;
    }
}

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

    QWidget::setTabOrder(Edit1, DBGridEh1);
    QWidget::setTabOrder(DBGridEh1, DBGridEh2);
    QWidget::setTabOrder(DBGridEh2, Edit2);
    QWidget::setTabOrder(Edit2, DBGridEh3);
    QWidget::setTabOrder(DBGridEh3, DBGridEh4);
    Edit1->setFocus();
}

void TForm1::CreateComponents()
{
    // IBDatabase1: the source connection (with the lead's database components).
    // IBTransaction1: the source transaction.
    // IBQuery1: the source PART query.
    // DataSource1: DBGridEh1's data source.
    OpenDialog1 = Add<TOpenDialog>(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = kFilter;
    OpenDialog1->Title = QStringLiteral("Путь к исходной базе данных");
    // IBQuery2: the source PARTTREE query.
    // DataSource2: DBGridEh2's data source.
    OpenDialog2 = Add<TOpenDialog>(QStringLiteral("OpenDialog2"));
    OpenDialog2->Filter = kFilter;
    OpenDialog2->Title = QStringLiteral("Путь к базе данных");
    // IBDatabase2: the target connection.
    // IBTransaction2: the target transaction.
    // IBQuery3: the target PART query.
    // DataSource3: DBGridEh3's data source.
    // IBQuery4: the target PARTTREE query.
    // DataSource4: DBGridEh4's data source.
}

TForm1::~TForm1()
{
    hide();
    DestroyAll();
    if (Form1 == this)
        Form1 = nullptr;
}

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
    while (!components_.empty())
        components_.pop_back();
    OpenDialog1 = OpenDialog2 = nullptr;
}

bool TForm1::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The window's first activation only: boxes, dialogs and other programs taking
    // the focus away and giving it back do not count.
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        if (QWidget* focus = focusWidget())
            focus->setFocus(Qt::ActiveWindowFocusReason);
        vcl::Guarded([this] { FormActivate(this); });
    }
    return handled;
}

void TForm1::SpeedButton1Click(QObject*)
{
}

void TForm1::FormActivate(QObject*)
{
}

void TForm1::SpeedButton2Click(QObject*)
{
}

void TForm1::SpeedButton3Click(QObject*)
{
}
