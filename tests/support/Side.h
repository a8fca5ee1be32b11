#pragma once

#include "ibx/IBDatabase.h"
#include "ibx/IBTransaction.h"

// A database side of its own, outside any window (the window's sides are
// TForm1::Side): a connection and its transaction with the window's settings. The
// transaction is declared last so it goes first, as in the window.
struct Side {
    explicit Side(const QString& path, const QString& user = QStringLiteral("SYSDBA"))
    {
        db.SetDatabaseName(path);
        db.SetParams({QStringLiteral("user_name=") + user});
        db.SetLoginPrompt(false);
        db.SetSQLDialect(1);
        db.SetDefaultTransaction(&tr);
        tr.SetDefaultDatabase(&db);
    }
    TIBDatabase db{QStringLiteral("IBDatabase1")};
    TIBTransaction tr{QStringLiteral("IBTransaction1")};
};
