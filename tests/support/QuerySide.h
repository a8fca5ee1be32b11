#pragma once

#include "ibx/query/DataSource.h"
#include "ibx/query/IBQuery.h"
#include "support/Side.h"

#include <QByteArray>
#include <vector>

// A connection, its transaction and one query on them, with the window's settings.
// The query is the last member, so it goes first, before its transaction and connection.
struct QuerySide : Side {
    explicit QuerySide(const QString& path, const QByteArray& sql = {})
        : Side(path)
    {
        query.SetDatabase(&db);
        query.SetTransaction(&tr);
        if (!sql.isEmpty())
            query.SetSQLText(sql);
    }
    TIBQuery query{QStringLiteral("IBQuery2")};
};

// Stands in for a grid: shows a fixed number of rows and records what it hears.
struct FakeView : ibx::DataLink {
    explicit FakeView(int rows) : rows(rows) {}
    void DataSetEvent(ibx::DataEvent event) noexcept override { events.push_back(event); }
    int VisibleRowCount() const noexcept override { return rows; }
    void DataSourceGone() noexcept override { gone = true; }

    int rows;
    std::vector<ibx::DataEvent> events;
    bool gone = false;
};
