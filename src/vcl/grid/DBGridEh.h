#pragma once

#include <QTableView>

class TDataSource;

// The read-only grid that shows one query through its data source.
class TDBGridEh : public QTableView {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    TDataSource* DataSource() const noexcept { return dataSource_; }
    void SetDataSource(TDataSource* dataSource);

private:
    TDataSource* dataSource_ = nullptr;
};
