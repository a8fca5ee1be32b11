/*
 * Turns a failed client library call into an exception that keeps the server's codes. Check
 * flattens an object status into a classic status vector and hands it to RaiseServerError, which
 * builds the text, asks for the SQL code and throws with a copy of the vector made by CodesOf. The
 * exception's methods answer from that copy alone, walking it cluster by cluster.
 */
#include "ibx/Errors.h"

#include "ibx/ClientApi.h"
#include "rtl/Cp1251.h"

#include <algorithm>
#include <cstring>

EIBInterBaseError::EIBInterBaseError(QString message, std::vector<std::intptr_t> status, int sqlCode)
    : EIBError(std::move(message)), status_(std::move(status)), sqlCode_(sqlCode)
{
}

long EIBInterBaseError::IBErrorCode() const noexcept
{
    return status_.size() > 1 && status_[0] == isc_arg_gds ? static_cast<long>(status_[1]) : 0;
}

// The visitor returns true to stop the walk. With {1, code, 2, 0, 0} it sees the code at index 1,
// steps over the string pair and stops at the end mark in index 4. An empty vector visits nothing.
template <class Visit>
static void ForEachCode(const std::vector<std::intptr_t>& status, Visit&& visit)
{
    // Clusters are (kind, value); strings of isc_arg_cstring carry a length first.
    for (std::size_t i = 0; i + 1 < status.size() && status[i] != isc_arg_end;) {
        const auto kind = status[i];
        if (kind == isc_arg_gds && visit(static_cast<long>(status[i + 1])))
            return;
        i += kind == isc_arg_cstring ? 3 : 2;
    }
}

bool EIBInterBaseError::HasCode(long iscCode) const noexcept
{
    bool found = false;
    // The assignment is also the visitor's answer, so the walk ends at the first match.
    ForEachCode(status_, [&](long code) { return found = code == iscCode; });
    return found;
}

std::vector<long> EIBInterBaseError::ErrorCodes() const
{
    std::vector<long> codes;
    ForEachCode(status_, [&](long code) {
        codes.push_back(code);
        return false;
    });
    return codes;
}

bool EIBInterBaseError::ConnectionLost() const noexcept
{
    static constexpr long kGone[] = {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                                     isc_conn_lost,     isc_att_shutdown, isc_shutdown,      isc_shutinprog};
    bool lost = false;
    ForEachCode(status_, [&](long code) {
        return lost = std::find(std::begin(kGone), std::end(kGone), code) != std::end(kGone);
    });
    return lost;
}

namespace ibx {

namespace {

// The status vector with its strings dropped: what callers need is the codes.
std::vector<std::intptr_t> CodesOf(const ISC_STATUS* status)
{
    std::vector<std::intptr_t> codes;
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p;
        // A counted string takes three slots here but becomes a plain pair, so the copy holds only
        // pairs: {1, code, 3, 5, pointer, 0} turns into {1, code, 2, 0, 0}. No pointer into the
        // library's text outlives the call.
        if (kind == isc_arg_cstring) {
            codes.push_back(isc_arg_string);
            codes.push_back(0);
            p += 3;
            continue;
        }
        codes.push_back(kind);
        codes.push_back(kind == isc_arg_string || kind == isc_arg_interpreted || kind == isc_arg_sql_state ? 0 : p[1]);
        p += 2;
    }
    codes.push_back(isc_arg_end);
    return codes;
}

// Appends the whole clusters of a vector that fit, leaving room for the end.
std::size_t AppendClusters(ISC_STATUS* to, std::size_t at, const std::intptr_t* from)
{
    for (std::size_t i = 0; from[i] != isc_arg_end;) {
        const std::size_t length = from[i] == isc_arg_cstring ? 3 : 2;
        if (at + length > ISC_STATUS_LENGTH - 1)
            break;
        for (std::size_t k = 0; k < length; ++k)
            to[at + k] = from[i + k];
        at += length;
        i += length;
    }
    to[at] = isc_arg_end;
    return at;
}

} // namespace

void Check(ObjectStatus& status)
{
    const unsigned state = status->getState();
    // Warnings alone raise nothing.
    if (!(state & Firebird::IStatus::STATE_ERRORS))
        return;
    ISC_STATUS_ARRAY vector{};
    std::size_t at = AppendClusters(vector, 0, status->getErrors());
    // Starts at the end mark of the errors and overwrites it, so both parts form one vector.
    if (state & Firebird::IStatus::STATE_WARNINGS)
        AppendClusters(vector, at, status->getWarnings());
    RaiseServerError(vector);
}

void RaiseServerError(const ISC_STATUS* status)
{
    const ClientApi& api = Api();
    QString message;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    bool first = true;
    // Each call moves cursor on to the next message; status keeps pointing at the start, which
    // sqlcode and CodesOf need afterwards.
    while (api.interpret(buffer, sizeof buffer, &cursor) > 0) {
        const QString text = rtl::FromCp1251(std::string_view(buffer, std::strlen(buffer)));
        if (!first && !message.endsWith(QLatin1Char('\n')))
            message += QStringLiteral("\r\n");
        message += text;
        first = false;
    }
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    const int sqlCode = static_cast<int>(api.sqlcode(status));
    auto codes = CodesOf(status);
    if (sqlCode == -551)
        throw EIBInterBaseRoleError(message, std::move(codes), sqlCode);
    throw EIBInterBaseError(message, std::move(codes), sqlCode);
}

} // namespace ibx
