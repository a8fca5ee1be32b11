#pragma once

#include "ibx/IBDatabase.h"
#include "ibx/IBTransaction.h"
#include "ibx/query/DataSource.h"
#include "ibx/query/IBQuery.h"

#include <QByteArray>
#include <vector>

// A connection, its transaction and one query on them, with the window's settings.
// Members go in reverse: query, then transaction, then connection.
struct QuerySide {
    explicit QuerySide(const QString& path, const QByteArray& sql = {})
    {
        db.SetDatabaseName(path);
        db.SetParams({QStringLiteral("user_name=SYSDBA")});
        db.SetLoginPrompt(false);
        db.SetSQLDialect(1);
        db.SetDefaultTransaction(&tr);
        tr.SetDefaultDatabase(&db);
        query.SetDatabase(&db);
        query.SetTransaction(&tr);
        if (!sql.isEmpty())
            query.SetSQLText(sql);
    }
    TIBDatabase db{QStringLiteral("IBDatabase1")};
    TIBTransaction tr{QStringLiteral("IBTransaction1")};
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
