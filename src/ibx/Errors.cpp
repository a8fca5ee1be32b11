#include "ibx/Errors.h"

#include "ibx/ClientApi.h"
#include "rtl/Cp1251.h"

#include <cstring>

EIBInterBaseError::EIBInterBaseError(QString message, std::vector<std::intptr_t> status, int sqlCode)
    : EIBError(std::move(message)), status_(std::move(status)), sqlCode_(sqlCode)
{
}

long EIBInterBaseError::IBErrorCode() const noexcept
{
    return status_.size() > 1 && status_[0] == isc_arg_gds ? static_cast<long>(status_[1]) : 0;
}

bool EIBInterBaseError::HasCode(long iscCode) const noexcept
{
    // Clusters are (kind, value); strings of isc_arg_cstring carry a length first.
    for (std::size_t i = 0; i + 1 < status_.size() && status_[i] != isc_arg_end;) {
        const auto kind = status_[i];
        if (kind == isc_arg_gds && status_[i + 1] == iscCode)
            return true;
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

namespace ibx {

namespace {

// The status vector with its strings dropped: what callers need is the codes.
std::vector<std::intptr_t> CodesOf(const ISC_STATUS* status)
{
    std::vector<std::intptr_t> codes;
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p;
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

} // namespace

void RaiseServerError(const ISC_STATUS* status)
{
    const ClientApi& api = Api();
    QString message;
    char buffer[1024];
    const ISC_STATUS* cursor = status;
    bool first = true;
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
