#pragma once

#include "ibx/Handles.h"
#include "ibx/Links.h"
#include "rtl/Component.h"

#include <QString>
#include <QStringList>

class TIBTransaction;

// One connection to a database file: closed or open.
class TIBDatabase : public TComponent {
public:
    explicit TIBDatabase(QString name);
    ~TIBDatabase() override;   // closes, ignoring every failure

    // Setting a different name while open raises "Cannot perform operation -- DB is
    // currently open"; the same text byte for byte is no change at all.
    const QString& DatabaseName() const noexcept { return databaseName_; }
    void SetDatabaseName(const QString& name);

    // Lines "name=value"; user_name and password are understood. Refused while open.
    const QStringList& Params() const noexcept { return params_; }
    void SetParams(const QStringList& params);

    bool LoginPrompt() const noexcept { return loginPrompt_; }
    void SetLoginPrompt(bool on) { loginPrompt_ = on; }
    int SQLDialect() const noexcept { return sqlDialect_; }
    void SetSQLDialect(int dialect) { sqlDialect_ = dialect; }
    int IdleTimer() const noexcept { return idleTimer_; }
    bool AllowStreamedConnected() const noexcept { return allowStreamedConnected_; }

    // Valid while open: the dialect the database reported.
    int DBSQLDialect() const noexcept { return dbSqlDialect_; }

    TIBTransaction* DefaultTransaction() const noexcept { return defaultTransaction_; }
    void SetDefaultTransaction(TIBTransaction* transaction);

    bool Connected() const noexcept { return handle_ != 0; }
    void SetConnected(bool connected);
    void Open();
    void Close();

    // "Connected" as read from the window's description: acted on in Loaded().
    void SetStreamedConnected(bool connected) { streamedConnected_ = connected; }
    // The start-up connection attempt; drops its failures.
    void Loaded() override;

    // For transactions and queries on this connection.
    ibx::Handle* Handle() noexcept { return &handle_; }
    // The same connection as an object, while connected.
    ibx::AttachmentObject* Object() const noexcept { return handle_ != 0 ? object_ : nullptr; }
    void AddTransaction(TIBTransaction* transaction);
    void RemoveTransaction(TIBTransaction* transaction) noexcept;
    void AddDataSet(ibx::DataSetLink* dataSet);
    void RemoveDataSet(ibx::DataSetLink* dataSet) noexcept;
    // Opens the connection when closed (queries do this on demand).
    void CheckConnected();

private:
    void Detach();
    void EndAttached() noexcept;
    void DropObject() noexcept;

    QString databaseName_;
    QStringList params_;
    bool loginPrompt_ = true;
    int sqlDialect_ = 3;
    int idleTimer_ = 0;
    bool allowStreamedConnected_ = true;
    bool streamedConnected_ = false;
    int dbSqlDialect_ = 0;
    TIBTransaction* defaultTransaction_ = nullptr;
    ibx::LinkList<TIBTransaction> transactions_;
    ibx::LinkList<ibx::DataSetLink> dataSets_;
    ibx::Handle handle_ = 0;
    ibx::AttachmentObject* object_ = nullptr;   // our reference; the handle's ends with the handle
};
