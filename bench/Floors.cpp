#include "Floors.h"

#include "ibx/ClientApi.h"
#include "support/Side.h"

#include "ibx/ClientLibrary.h"

#include <QElapsedTimer>
#include <QFile>
#include <stdexcept>

#include <dlfcn.h>
#include <firebird/Interface.h>
#include <unistd.h>

namespace bench {

namespace {

// A target connection with the window's settings, open, its transaction running.
struct Target : Side {
    explicit Target(const QString& path)
        : Side(path)
    {
        db.Open();
        tr.StartTransaction();
    }
};

double Seconds(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void InsertAll(Target& t, const CopiedTable& table, const std::vector<Row>& rows)
{
    const ibx::ClientApi& api = ibx::Api();
    std::string sql = "INSERT INTO " + std::string(table.name) + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        sql += (i ? ", " : "") + std::string(table.columns[i]);
    sql += ") VALUES (";
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        sql += i ? ", ?" : "?";
    sql += ")";

    ISC_STATUS_ARRAY status{};
    isc_stmt_handle stmt = 0;
    api.dsql_allocate_statement(status, t.db.Handle(), &stmt);
    ibx::Check(status);
    api.dsql_prepare(status, t.tr.Handle(), &stmt, static_cast<unsigned short>(sql.size()), sql.c_str(), 1, nullptr);
    ibx::Check(status);

    const auto n = static_cast<short>(table.columns.size());
    std::vector<char> area(XSQLDA_LENGTH(n));
    auto* in = reinterpret_cast<XSQLDA*>(area.data());
    in->version = SQLDA_VERSION1;
    in->sqln = n;
    in->sqld = n;
    std::vector<short> nulls(static_cast<std::size_t>(n));
    for (const Row& row : rows) {
        for (short i = 0; i < n; ++i) {
            XSQLVAR& v = in->sqlvar[i];
            const auto& value = row[static_cast<std::size_t>(i)];
            v.sqltype = SQL_TEXT + 1;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            nulls[static_cast<std::size_t>(i)] = value ? 0 : -1;
            v.sqlind = &nulls[static_cast<std::size_t>(i)];
            v.sqldata = value ? const_cast<char*>(value->data()) : nullptr;
            v.sqllen = value ? static_cast<short>(value->size()) : 0;
        }
        api.dsql_execute(status, t.tr.Handle(), &stmt, 1, in);
        ibx::Check(status);
    }
    api.dsql_free_statement(status, &stmt, DSQL_drop);
}

} // namespace

void Settle()
{
    ::sync();
}

double ExecuteImmediate(const QString& target, const std::vector<std::string>& inserts)
{
    Target t(target);
    const ibx::ClientApi& api = ibx::Api();
    QElapsedTimer timer;
    timer.start();
    for (const std::string& sql : inserts) {
        ISC_STATUS_ARRAY status{};
        api.dsql_execute_immediate(status, t.db.Handle(), t.tr.Handle(), static_cast<unsigned short>(sql.size()),
                                   sql.data(), 1, nullptr);
        ibx::Check(status);
    }
    t.tr.Commit();
    return Seconds(timer);
}

double AttachmentExecute(const QString& target, const std::vector<std::string>& inserts)
{
    ibx::ClientLibrary::Load();
    // The library the tool loaded, not a second copy.
    void* library = dlopen(ibx::ClientLibrary::FileName().toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        throw std::runtime_error("the client library is not loaded");
    using GetMaster = Firebird::IMaster* (*)();
    auto getMaster = reinterpret_cast<GetMaster>(dlsym(library, "fb_get_master_interface"));
    if (!getMaster) {
        dlclose(library);
        throw std::runtime_error("fb_get_master_interface is missing");
    }
    Firebird::IMaster* master = getMaster();
    Firebird::IStatus* raw = master->getStatus();
    Firebird::CheckStatusWrapper status(raw);
    const auto check = [&] {
        if (status.getState() & Firebird::IStatus::STATE_ERRORS)
            ibx::RaiseServerError(status.getErrors());
    };
    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* transaction = nullptr;
    double seconds = 0;
    try {
        const std::string path = target.toLocal8Bit().toStdString();
        const std::string dpb = std::string(1, char(isc_dpb_version1)) + char(isc_dpb_user_name) + char(6) + "SYSDBA";
        attachment = master->getDispatcher()->attachDatabase(&status, path.c_str(), static_cast<unsigned>(dpb.size()),
                                                             reinterpret_cast<const unsigned char*>(dpb.data()));
        check();
        transaction = attachment->startTransaction(&status, 0, nullptr);
        check();
        QElapsedTimer timer;
        timer.start();
        for (const std::string& sql : inserts) {
            attachment->execute(&status, transaction, static_cast<unsigned>(sql.size()), sql.data(), 1, nullptr,
                                nullptr, nullptr, nullptr);
            check();
        }
        transaction->commit(&status);
        check();
        transaction = nullptr;
        seconds = Seconds(timer);
        attachment->detach(&status);
        check();
        attachment = nullptr;
    } catch (...) {
        if (transaction)
            transaction->release();
        if (attachment)
            attachment->release();
        raw->dispose();
        dlclose(library);
        throw;
    }
    raw->dispose();
    dlclose(library);
    return seconds;
}

double PreparedInsert(const QString& target, const Catalogue& catalogue)
{
    Target t(target);
    QElapsedTimer timer;
    timer.start();
    InsertAll(t, kPartTreeTable, catalogue.partTree);
    InsertAll(t, kPartTable, catalogue.part);
    t.tr.Commit();
    return Seconds(timer);
}

double IsqlScript(const QString& target, const std::vector<std::string>& inserts)
{
    const QString script = target + QStringLiteral(".inserts.sql");
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + script.toStdString());
    f.write("set sql dialect 1;\nconnect '" + target.toUtf8() + "' user 'SYSDBA';\n");
    for (const std::string& sql : inserts) {
        f.write(sql.data(), static_cast<qint64>(sql.size()));
        f.write(";\n");
    }
    f.write("commit;\n");
    f.close();
    Settle();
    QElapsedTimer timer;
    timer.start();
    QString out;
    if (!RunIsql(script, &out))
        throw std::runtime_error("isql-fb failed: " + out.left(2000).toStdString());
    const double s = Seconds(timer);
    QFile::remove(script);
    return s;
}

} // namespace bench
