/*
 * Starts and ends one server transaction at a time on the linked connection. StartTransaction
 * creates the object and takes its handle; a nonzero handle_ means running. Commit, Rollback and
 * EndWithDefaultAction close the linked queries first, end the transaction through the handle and
 * clear both fields in Ended. CommitRetaining leaves the queries and the handle alone.
 */
#include "ibx/IBTransaction.h"

#include "ibx/ClientApi.h"
#include "ibx/ClientLibrary.h"
#include "ibx/Errors.h"
#include "ibx/IBDatabase.h"

TIBTransaction::TIBTransaction(QString name)
    : TComponent(std::move(name))
{
    ibx::ClientLibrary::Load();
}

TIBTransaction::~TIBTransaction()
{
    if (Active())
        EndWithDefaultAction();
    // Reaches the queries even when no transaction was running.
    for (ibx::DataSetLink* d : dataSets_.Copy())
        d->CloseForEnd();
    // Unlinks only now, as the commit above needs the connection.
    SetDefaultDatabase(nullptr);
    Ended();
}

void TIBTransaction::SetDefaultDatabase(TIBDatabase* database)
{
    if (database == database_)
        return;
    if (database_)
        database_->RemoveTransaction(this);
    database_ = database;
    if (database_) {
        database_->AddTransaction(this);
        // The first transaction linked to a database without a default becomes its default.
        if (!database_->DefaultTransaction())
            database_->SetDefaultTransaction(this);
    }
}

void TIBTransaction::SetActive(bool active)
{
    if (active)
        StartTransaction();
    else if (Active())
        Rollback();
}

void TIBTransaction::StartTransaction()
{
    if (Active())
        return;
    if (!database_)
        throw EIBClientError(QStringLiteral("No databases are listed"));
    if (!database_->Connected())
        throw EIBClientError(QStringLiteral("Database not open"));
    // An empty parameter block: the server's defaults (read-write, snapshot, wait).
    // Started on the connection's object, so that it has one too.
    ibx::ObjectStatus objectStatus;
    Firebird::ITransaction* object = database_->Object()->startTransaction(objectStatus.Get(), 0, nullptr);
    // A refused start throws here, before handle_ is touched, so the transaction stays not
    // running.
    ibx::Check(objectStatus);
    handle_ = ibx::HandleOf(object, ibx::Api().get_transaction_handle,
                            [](Firebird::ITransaction* o, Firebird::CheckStatusWrapper* s) { o->rollback(s); }, object_);
}

void TIBTransaction::CheckActive() const
{
    if (!Active())
        throw EIBClientError(QStringLiteral("Transaction is not active"));
}

void TIBTransaction::Commit()
{
    CheckActive();
    CloseDataSets();
    ISC_STATUS_ARRAY status{};
    ibx::Api().commit_transaction(status, &handle_);
    // A refused commit throws before Ended, so the transaction still counts as running and can be
    // rolled back; its queries are already closed.
    ibx::Check(status);
    Ended();
}

void TIBTransaction::CommitRetaining()
{
    CheckActive();
    ISC_STATUS_ARRAY status{};
    ibx::Api().commit_retaining(status, &handle_);
    ibx::Check(status);
}

void TIBTransaction::Rollback()
{
    CheckActive();
    CloseDataSets();
    ISC_STATUS_ARRAY status{};
    ibx::Api().rollback_transaction(status, &handle_);
    ibx::Check(status);
    Ended();
}

void TIBTransaction::Ended() noexcept
{
    handle_ = 0;
    if (object_)
        object_->release();
    object_ = nullptr;
}

void TIBTransaction::EndWithDefaultAction() noexcept
{
    if (!Active())
        return;
    CloseDataSets();
    if (const ibx::ClientApi* api = ibx::LoadedApi()) {
        ISC_STATUS_ARRAY status{};
        // A nonzero result means the commit was refused. The rollback's own status is dropped,
        // since nothing may be thrown from here.
        if (api->commit_transaction(status, &handle_) != 0) {
            ISC_STATUS_ARRAY ignored{};
            api->rollback_transaction(ignored, &handle_);
        }
    }
    Ended();   // not running, whatever the server answered
}

void TIBTransaction::CheckStarted()
{
    if (!database_)
        throw EIBClientError(QStringLiteral("No databases are listed"));
    // The connection comes first, because StartTransaction throws on a closed one instead of
    // opening it.
    database_->CheckConnected();
    StartTransaction();
}

void TIBTransaction::CloseDataSets() noexcept
{
    for (ibx::DataSetLink* d : dataSets_.Copy())
        d->CloseForEnd();
}

void TIBTransaction::AddDataSet(ibx::DataSetLink* dataSet)
{
    dataSets_.Add(dataSet);
}

void TIBTransaction::RemoveDataSet(ibx::DataSetLink* dataSet) noexcept
{
    dataSets_.Remove(dataSet);
}
