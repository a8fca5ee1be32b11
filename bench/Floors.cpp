/*
 * Times other ways of loading the same rows into an existing, empty target. ExecuteImmediate and
 * PreparedInsert connect through Target and use the C API, AttachmentExecute goes through the
 * object API, and IsqlScript leaves the work to a separate process. The three in-process ways
 * connect before the clock starts and stop it after the commit, while IsqlScript's time also
 * covers starting isql-fb and connecting. Errors leave as exceptions, so a returned time stands
 * for a finished load.
 */
#include "Floors.h"

#include "ibx/ClientApi.h"
#include "support/Side.h"

#include <QElapsedTimer>
#include <QFile>
#include <stdexcept>

#include <unistd.h>

namespace bench {

namespace {

// A target connection with the window's settings, open, its transaction running.
struct Target : Side {
    // The transaction can start only on an open database, hence the order.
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

// Prepares one statement and executes it for each row; for columns A and B the text ends in "(A,
// B) VALUES (?, ?)". Each row must hold its values in the order of table.columns. The commit is
// left to the caller, so that several tables can share a transaction.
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
    // XSQLDA is declared with a single XSQLVAR at its end, so the macro works out the bytes needed
    // for n of them.
    std::vector<char> area(XSQLDA_LENGTH(n));
    auto* in = reinterpret_cast<XSQLDA*>(area.data());
    in->version = SQLDA_VERSION1;
    in->sqln = n;
    in->sqld = n;
    // Sized once and not grown afterwards, because sqlind keeps pointers to its elements.
    std::vector<short> nulls(static_cast<std::size_t>(n));
    for (const Row& row : rows) {
        for (short i = 0; i < n; ++i) {
            XSQLVAR& v = in->sqlvar[i];
            const auto& value = row[static_cast<std::size_t>(i)];
            // Every value goes in as text and the server converts it to the column's type, such as
            // "2.5" for UNIT. The added 1 marks the parameter as nullable, which makes the server
            // look at sqlind.
            v.sqltype = SQL_TEXT + 1;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            nulls[static_cast<std::size_t>(i)] = value ? 0 : -1;
            v.sqlind = &nulls[static_cast<std::size_t>(i)];
            // Points straight at the row's own bytes without a copy, so address and length are set
            // again for each row. The cast is there because sqldata is not const; an input value
            // is only read.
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
        // The length is passed in 16 bits, so a text must stay below 65,536 bytes. Each call
        // parses and prepares its text anew, the cost that PreparedInsert avoids.
        api.dsql_execute_immediate(status, t.db.Handle(), t.tr.Handle(), static_cast<unsigned short>(sql.size()),
                                   sql.data(), 1, nullptr);
        ibx::Check(status);
    }
    t.tr.Commit();
    return Seconds(timer);
}

double AttachmentExecute(const QString& target, const std::vector<std::string>& inserts)
{
    // The master interface of the library the tool loaded, not of a second copy.
    Firebird::IMaster* master = ibx::Api().get_master_interface();
    ibx::ObjectStatus status;
    const std::string path = target.toLocal8Bit().toStdString();
    // Nine bytes: the version, the user name tag, the length 6 and the six letters of the name.
    // The length byte must follow the name if it changes.
    const std::string dpb = std::string(1, char(isc_dpb_version1)) + char(isc_dpb_user_name) + char(6) + "SYSDBA";
    Firebird::IProvider* dispatcher = master->getDispatcher();
    Firebird::IAttachment* attachment = dispatcher->attachDatabase(
        status.Get(), path.c_str(), static_cast<unsigned>(dpb.size()), reinterpret_cast<const unsigned char*>(dpb.data()));
    // Released before the check, so that a failed attach does not leak it. Such a failure throws
    // ahead of the try block, when there is no attachment to release.
    dispatcher->release();
    ibx::Check(status);
    Firebird::ITransaction* transaction = nullptr;
    try {
        transaction = attachment->startTransaction(status.Get(), 0, nullptr);
        ibx::Check(status);
        QElapsedTimer timer;
        timer.start();
        for (const std::string& sql : inserts) {
            attachment->execute(status.Get(), transaction, static_cast<unsigned>(sql.size()), sql.data(), 1, nullptr,
                                nullptr, nullptr, nullptr);
            ibx::Check(status);
        }
        transaction->commit(status.Get());   // releases it when it succeeds
        ibx::Check(status);
        // Cleared so that a failing detach does not make the handler release the transaction a
        // second time.
        transaction = nullptr;
        // Read before the detach, which keeps disconnecting out of the time.
        const double seconds = Seconds(timer);
        attachment->detach(status.Get());
        ibx::Check(status);
        return seconds;
    } catch (...) {
        if (transaction)
            transaction->release();
        attachment->release();
        throw;
    }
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
        // Written by pointer and size, so the code page 1251 bytes reach the script unchanged.
        f.write(sql.data(), static_cast<qint64>(sql.size()));
        f.write(";\n");
    }
    f.write("commit;\n");
    f.close();
    // Flushes the script just written, so that its disk writes do not fall into the timed run.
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
