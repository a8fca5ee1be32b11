/*
 * Passes a query's events on to the linked views and tells the query how many rows they show.
 * Changing the query unlinks the old one, links the new one and then notifies the views.
 */
#include "ibx/query/DataSource.h"

#include "ibx/query/IBQuery.h"

#include <algorithm>

TDataSource::TDataSource(QString name)
    : TComponent(std::move(name))
{
}

TDataSource::~TDataSource()
{
    // The views hear Closed first and DataSourceGone after it.
    SetDataSet(nullptr);
    for (ibx::DataLink* link : links_.Copy())
        link->DataSourceGone();
}

void TDataSource::SetDataSet(TIBQuery* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->RemoveDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AddDataSource(this);
    // The views show the new query's state (or nothing).
    Notify(dataSet_ && dataSet_->Active() ? ibx::DataEvent::Opened : ibx::DataEvent::Closed);
}

void TDataSource::AddLink(ibx::DataLink* link)
{
    links_.Add(link);
}

void TDataSource::RemoveLink(ibx::DataLink* link) noexcept
{
    links_.Remove(link);
}

void TDataSource::Notify(ibx::DataEvent event) noexcept
{
    for (ibx::DataLink* link : links_.Copy())
        link->DataSetEvent(event);
}

int TDataSource::VisibleRowCount() const noexcept
{
    int rows = 0;
    for (const ibx::DataLink* link : links_)
        rows = std::max(rows, link->VisibleRowCount());
    return rows;
}

void TDataSource::DataSetGone() noexcept
{
    dataSet_ = nullptr;
    Notify(ibx::DataEvent::Closed);
}
