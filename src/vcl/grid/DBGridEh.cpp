#include "vcl/grid/DBGridEh.h"

TDBGridEh::TDBGridEh(QWidget* parent)
    : QTableView(parent)
{
}

TDBGridEh::~TDBGridEh() = default;

void TDBGridEh::SetDataSource(TDataSource* dataSource)
{
    dataSource_ = dataSource;
}
