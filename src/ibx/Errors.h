#pragma once

#include "rtl/Exception.h"

#include <cstdint>
#include <vector>

// Errors of the database components: client-side refusals with fixed texts, and
// failures the server reports, which keep their status vector.
class EIBError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EIBError"; }
};

class EIBClientError : public EIBError {
public:
    using EIBError::EIBError;
    const char* ClassName() const noexcept override { return "EIBClientError"; }
};

// A floating-point value that no statement text brings to the server unchanged:
// the server would read every text of it as another number.
class EIBInexactValue : public EIBClientError {
public:
    using EIBClientError::EIBClientError;
    const char* ClassName() const noexcept override { return "EIBInexactValue"; }
};

class EIBInterBaseError : public EIBError {
public:
    EIBInterBaseError(QString message, std::vector<std::intptr_t> status, int sqlCode);

    int SQLCode() const noexcept { return sqlCode_; }
    // The first error code of the status vector (isc_...), 0 when there is none.
    long IBErrorCode() const noexcept;
    // True when the status vector carries this error code anywhere.
    bool HasCode(long iscCode) const noexcept;
    // Every error code of the status vector, in order.
    std::vector<long> ErrorCodes() const;
    // True when the error says the attachment itself is gone (network error, lost
    // connection, shutdown): nothing more can run on it.
    bool ConnectionLost() const noexcept;
    const std::vector<std::intptr_t>& Status() const noexcept { return status_; }

    const char* ClassName() const noexcept override { return "EIBInterBaseError"; }

private:
    std::vector<std::intptr_t> status_;
    int sqlCode_;
};

// SQL code -551: no permission.
class EIBInterBaseRoleError : public EIBInterBaseError {
public:
    using EIBInterBaseError::EIBInterBaseError;
    const char* ClassName() const noexcept override { return "EIBInterBaseRoleError"; }
};
