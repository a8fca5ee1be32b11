#pragma once

#include "rtl/Component.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class TIBDatabase;
class TIBTransaction;
class TIBQuery;
class TDataSource;
class TGroupBox;
class TLabel;
class TEdit;
class TSpeedButton;
class TOpenDialog;
class TDBGridEh;
class TProgressBar;

// The design-time settings of the window that its database components take.
struct TForm1Design {
    QString sourceDatabaseName = QStringLiteral("E:\\Kestrove\\QXR\\Base\\Tarnok.gdb");
    QString targetDatabaseName = QStringLiteral("E:\\Kestrove\\QXR\\base2\\Tarnok.gdb");
    std::optional<QString> password;   // the password setting; unset: no password is sent
};

// The tool's one window: the source group on the left, the target group on the
// right, the copy button and the progress bar below them.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(const TForm1Design& design = {});
    ~TForm1() override;

    const TForm1Design& Design() const noexcept { return design_; }

    TIBDatabase* IBDatabase1 = nullptr;
    TIBTransaction* IBTransaction1 = nullptr;
    TIBQuery* IBQuery1 = nullptr;
    TDataSource* DataSource1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TDBGridEh* DBGridEh1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TDBGridEh* DBGridEh2 = nullptr;
    TIBQuery* IBQuery2 = nullptr;
    TDataSource* DataSource2 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label4 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* Edit2 = nullptr;
    TDBGridEh* DBGridEh3 = nullptr;
    TDBGridEh* DBGridEh4 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TOpenDialog* OpenDialog2 = nullptr;
    TIBDatabase* IBDatabase2 = nullptr;
    TIBTransaction* IBTransaction2 = nullptr;
    TIBQuery* IBQuery3 = nullptr;
    TDataSource* DataSource3 = nullptr;
    TIBQuery* IBQuery4 = nullptr;
    TDataSource* DataSource4 = nullptr;

    void SpeedButton1Click(QObject* sender);
    void FormActivate(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void SpeedButton3Click(QObject* sender);

    // The non-visual components in creation order.
    const std::vector<std::unique_ptr<TComponent>>& Components() const noexcept { return components_; }

    // The components of one database side.
    struct Side {
        TOpenDialog* dialog;
        TEdit* path;
        TSpeedButton* button;
        TIBDatabase* database;
        TIBTransaction* transaction;
        TIBQuery* part;
        TIBQuery* partTree;
        TDBGridEh* partGrid;
        TDBGridEh* partTreeGrid;
    };
    Side SourceSide() const;
    Side TargetSide() const;

protected:
    bool event(QEvent* event) override;

private:
    void CreateControls();
    void CreateComponents();
    void DestroyAll() noexcept;
    // Names the side's connection for its path box's text, connects, starts the
    // transaction and opens both queries.
    static void OpenOnPath(const Side& side);
    // The side's file dialog, then, when the path box names a file, the side closed
    // and opened on it.
    static void ChooseAndOpen(const Side& side);

    template <class T, class... Args>
    T* Add(Args&&... args);

    TForm1Design design_;
    std::vector<std::unique_ptr<TComponent>> components_;
    bool activated_ = false;
};

extern TForm1* Form1;
