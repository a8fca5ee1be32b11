#pragma once

#include "ibx/Links.h"
#include "rtl/Component.h"

class TIBQuery;

namespace ibx {

// What happened to a query, as its data sources pass it on.
enum class DataEvent {
    Opened,
    Closed,
    First,     // moved to the first row
    Next,      // moved to the next row (the walk)
    Moved,     // the current row was set to some row
    Fetched,   // rows were added to the record cache without moving
};

// A view that follows a query through a data source (the grid).
class DataLink {
public:
    virtual void DataSetEvent(DataEvent event) noexcept = 0;
    // Rows the view shows at once; the query fetches as many when it opens.
    virtual int VisibleRowCount() const noexcept = 0;
    // The data source is going away.
    virtual void DataSourceGone() noexcept = 0;

protected:
    ~DataLink() = default;
};

} // namespace ibx

// Connects one query to the views that show it; holds no data of its own.
class TDataSource : public TComponent {
public:
    explicit TDataSource(QString name);
    ~TDataSource() override;

    TIBQuery* DataSet() const noexcept { return dataSet_; }
    void SetDataSet(TIBQuery* dataSet);

    void AddLink(ibx::DataLink* link);
    void RemoveLink(ibx::DataLink* link) noexcept;

    // From the query.
    void Notify(ibx::DataEvent event) noexcept;
    int VisibleRowCount() const noexcept;
    void DataSetGone() noexcept;

private:
    TIBQuery* dataSet_ = nullptr;
    ibx::LinkList<ibx::DataLink> links_;
};
