/*
 * Opens and closes one server connection and keeps the transactions and queries linked to it in
 * step. Open builds the parameter block, attaches through the object API and then takes a classic
 * handle for the same connection; a nonzero handle_ is what counts as connected. Both Close and
 * the destructor run EndAttached before they detach, because ending a transaction still needs the
 * connection. Close reports a failed detach, while the destructor drops it.
 */
#include "ibx/IBDatabase.h"

#include "ibx/ClientApi.h"
#include "ibx/ClientLibrary.h"
#include "ibx/Errors.h"
#include "ibx/IBTransaction.h"

#include <string>

namespace {

const QString kDatabaseOpen = QStringLiteral("Cannot perform operation -- DB is currently open");

// A connection parameter block: version byte, then (item, one-byte length, value).
std::string BuildDpb(const QStringList& params)
{
    std::string dpb(1, char(isc_dpb_version1));
    for (const QString& line : params) {
        // Only the first equals sign splits the line, so a password may contain more of them. The
        // name is trimmed and lowercased, the value is kept as it stands; a line without the sign
        // gives an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        const QByteArray value = eq < 0 ? QByteArray() : line.mid(eq + 1).toUtf8();
        char item;
        if (name == QLatin1String("user_name"))
            item = char(isc_dpb_user_name);
        else if (name == QLatin1String("password"))
            item = char(isc_dpb_password);
        else if (name.isEmpty())
            continue;
        else
            throw EIBClientError(QStringLiteral("DPB Constant (isc_dpb_%1) is unknown").arg(name));
        if (value.size() > 255)   // the length is one byte: never truncate
            throw EIBClientError(
                QStringLiteral("Connection parameter %1 is too long: at most 255 bytes").arg(name));
        // For "user_name=ab" this adds the item byte, the length 2 and the bytes a and b.
        dpb += item;
        dpb += char(value.size());
        dpb.append(value.constData(), static_cast<std::size_t>(value.size()));
    }
    return dpb;
}

// Never throws: a failed request also counts as dialect 1.
int AskDialect(const ibx::ClientApi& api, ibx::Handle* handle)
{
    ISC_STATUS_ARRAY status{};
    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    char answer[32]{};
    if (api.database_info(status, handle, sizeof items, items, sizeof answer, answer) != 0)
        return 1;
    if (answer[0] != isc_info_db_sql_dialect)
        return 1;   // an old server gives none: dialect 1
    // The answer is the item byte, a two-byte length with the low byte first, then the value:
    // after the item, bytes 1, 0, 3 mean length 1 and dialect 3.
    const short length = static_cast<short>(api.vax_integer(answer + 1, 2));
    return static_cast<int>(api.vax_integer(answer + 3, length));
}

} // namespace

TIBDatabase::TIBDatabase(QString name)
    : TComponent(std::move(name))
{
    // Open relies on Api(), which throws when no library is loaded, so loading comes first; a
    // missing library makes the constructor throw.
    ibx::ClientLibrary::Load();
}

TIBDatabase::~TIBDatabase()
{
    if (Connected()) {
        EndAttached();
        ISC_STATUS_ARRAY status{};
        // LoadedApi gives null where Api would throw, and an exception must not leave a
        // destructor.
        if (const ibx::ClientApi* api = ibx::LoadedApi())
            api->detach_database(status, &handle_);
        handle_ = 0;   // released, whatever the server said
    }
    DropObject();
    // Each call comes back through RemoveTransaction and shortens the list, hence the copy.
    for (TIBTransaction* t : transactions_.Copy())
        t->SetDefaultDatabase(nullptr);
}

void TIBDatabase::SetDatabaseName(const QString& name)
{
    if (name == databaseName_)
        return;
    if (Connected())
        throw EIBClientError(kDatabaseOpen);
    databaseName_ = name;
}

void TIBDatabase::SetParams(const QStringList& params)
{
    if (Connected())
        throw EIBClientError(kDatabaseOpen);
    params_ = params;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* transaction)
{
    // Stored before the call below: SetDefaultDatabase then finds a default transaction already
    // set and does not call back here.
    defaultTransaction_ = transaction;
    if (transaction && transaction->DefaultDatabase() != this)
        transaction->SetDefaultDatabase(this);
}

void TIBDatabase::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

void TIBDatabase::Open()
{
    if (Connected())
        return;
    if (databaseName_.isEmpty())
        throw EIBClientError(QStringLiteral("Database name is missing"));
    const QByteArray path = databaseName_.toUtf8();
    if (path.size() > 32767)
        throw EIBClientError(QStringLiteral("Database name is too long"));
    const std::string dpb = BuildDpb(params_);
    const ibx::ClientApi& api = ibx::Api();
    // Through the object API, so that the copy's inserts can run on the object; every
    // other call goes through its handle, as before.
    ibx::ObjectStatus objectStatus;
    Firebird::IAttachment* object = nullptr;
    {
        // The guard lives only in this block, so the program's signal handling is back before a
        // failed attach throws.
        const ibx::ProcessSignalsKept signalsKept;
        Firebird::IProvider* dispatcher = api.get_master_interface()->getDispatcher();
        object = dispatcher->attachDatabase(objectStatus.Get(), path.constData(), static_cast<unsigned>(dpb.size()),
                                            reinterpret_cast<const unsigned char*>(dpb.data()));
        dispatcher->release();
    }
    // Must come before HandleOf, since a failed attach leaves no object to take a handle for.
    ibx::Check(objectStatus);
    handle_ = ibx::HandleOf(object, api.get_database_handle,
                            [](Firebird::IAttachment* o, Firebird::CheckStatusWrapper* s) { o->detach(s); }, object_);
    dbSqlDialect_ = AskDialect(api, &handle_);
    // The dialect is only ever lowered here: 3 against a database of dialect 1 becomes 1, while 1
    // against 3 stays 1. Closing does not raise it again.
    if (dbSqlDialect_ < sqlDialect_)
        sqlDialect_ = dbSqlDialect_;
}

void TIBDatabase::Close()
{
    if (!Connected())
        return;
    EndAttached();
    Detach();
}

void TIBDatabase::CheckConnected()
{
    if (!Connected())
        Open();
}

void TIBDatabase::Loaded()
{
    // Acts only when the description asked for a connection, start-up connecting is allowed and
    // nothing has opened it yet.
    if (!streamedConnected_ || !allowStreamedConnected_ || Connected())
        return;
    try {
        Open();
        // Comes after Open because StartTransaction refuses a closed database.
        if (defaultTransaction_ && defaultTransaction_->StreamedActive())
            defaultTransaction_->StartTransaction();
    } catch (...) {
        // The start-up attempt is silent: the source simply stays closed.
    }
}

void TIBDatabase::EndAttached() noexcept
{
    // Running transactions go first and close their own queries. The second loop reaches queries
    // linked to the connection whose transaction is not running, so a query can be told to close
    // twice.
    for (TIBTransaction* t : transactions_.Copy())
        if (t->Active())
            t->EndWithDefaultAction();
    for (ibx::DataSetLink* d : dataSets_.Copy())
        d->CloseForEnd();
}

void TIBDatabase::Detach()
{
    ISC_STATUS_ARRAY status{};
    ibx::Api().detach_database(status, &handle_);
    ibx::Check(status);
    handle_ = 0;
    DropObject();
}

void TIBDatabase::DropObject() noexcept
{
    // Clearing the pointer after the release makes a second call harmless.
    if (object_)
        object_->release();
    object_ = nullptr;
}

void TIBDatabase::AddTransaction(TIBTransaction* transaction)
{
    transactions_.Add(transaction);
}

void TIBDatabase::RemoveTransaction(TIBTransaction* transaction) noexcept
{
    transactions_.Remove(transaction);
    // Keeps the default from pointing at a transaction that has left or is being destroyed.
    if (defaultTransaction_ == transaction)
        defaultTransaction_ = nullptr;
}

void TIBDatabase::AddDataSet(ibx::DataSetLink* dataSet)
{
    dataSets_.Add(dataSet);
}

void TIBDatabase::RemoveDataSet(ibx::DataSetLink* dataSet) noexcept
{
    dataSets_.Remove(dataSet);
}
