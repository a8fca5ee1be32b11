#pragma once

// Private to the database layer: the client library's entry points, resolved once
// at load. Only the layer's .cpp files include this (and with it ibase.h).

#include "ibx/Handles.h"

#include <firebird/Interface.h>
#include <ibase.h>
#include <array>
#include <csignal>
#include <type_traits>

static_assert(std::is_same_v<ibx::Handle, FB_API_HANDLE>, "handle type differs from the client library's");

namespace ibx {

struct ClientApi {
    decltype(&isc_attach_database) attach_database;
    decltype(&isc_detach_database) detach_database;
    decltype(&isc_database_info) database_info;
    decltype(&isc_start_transaction) start_transaction;
    decltype(&isc_commit_transaction) commit_transaction;
    decltype(&isc_commit_retaining) commit_retaining;
    decltype(&isc_rollback_transaction) rollback_transaction;
    decltype(&isc_dsql_allocate_statement) dsql_allocate_statement;
    decltype(&isc_dsql_prepare) dsql_prepare;
    decltype(&isc_dsql_describe) dsql_describe;
    decltype(&isc_dsql_execute) dsql_execute;
    decltype(&isc_dsql_execute_immediate) dsql_execute_immediate;
    decltype(&isc_dsql_fetch) dsql_fetch;
    decltype(&isc_dsql_free_statement) dsql_free_statement;
    decltype(&isc_dsql_sql_info) dsql_sql_info;
    decltype(&isc_open_blob2) open_blob2;
    decltype(&isc_get_segment) get_segment;
    decltype(&isc_close_blob) close_blob;
    decltype(&isc_sqlcode) sqlcode;
    decltype(&isc_vax_integer) vax_integer;
    decltype(&fb_interpret) interpret;
    decltype(&fb_shutdown) shutdown;
    decltype(&Firebird::fb_get_master_interface) get_master_interface;
    decltype(&fb_get_database_handle) get_database_handle;
    decltype(&fb_get_transaction_handle) get_transaction_handle;
};

// The loaded entry points; raises EIBClientError when the library is not loaded
// (the first database component loads it, ClientLibrary::Load).
const ClientApi& Api();
// The same for code that must not throw: null when the library is not loaded, and
// then no handle of it is left to release either.
const ClientApi* LoadedApi() noexcept;

// Held around every attach. At its first attach the client library installs its own
// SIGINT and SIGTERM handling, which shuts every connection down from a thread of its
// own, under a running copy and in parallel with the program's own end. The signals
// wait (blocked, also for the threads the call starts) while the call runs; then the
// process's own handling is put back, and a signal that came meanwhile reaches it.
class ProcessSignalsKept {
public:
    ProcessSignalsKept() noexcept;
    ~ProcessSignalsKept();
    ProcessSignalsKept(const ProcessSignalsKept&) = delete;
    ProcessSignalsKept& operator=(const ProcessSignalsKept&) = delete;

private:
    sigset_t savedMask_;
    std::array<struct sigaction, 2> savedActions_;
};

// True when the status vector reports a failure.
inline bool Failed(const ISC_STATUS* status) noexcept
{
    return status[0] == 1 && status[1] > 0;
}

// Raises EIBInterBaseError (EIBInterBaseRoleError for SQL code -551) with the
// library's texts for the status, one per line, the final full stop removed.
[[noreturn]] void RaiseServerError(const ISC_STATUS* status);

// Raises when the status reports a failure.
inline void Check(const ISC_STATUS* status)
{
    if (Failed(status))
        RaiseServerError(status);
}

// The status of one call through the object API.
class ObjectStatus {
public:
    ObjectStatus() : status_(Api().get_master_interface()->getStatus()), wrapper_(status_) {}
    ~ObjectStatus() { status_->dispose(); }
    ObjectStatus(const ObjectStatus&) = delete;
    ObjectStatus& operator=(const ObjectStatus&) = delete;

    Firebird::CheckStatusWrapper* operator->() noexcept { return &wrapper_; }
    Firebird::CheckStatusWrapper* Get() noexcept { return &wrapper_; }

private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Raises as the handle calls do for the same failure: the errors and then the
// warnings in one status vector of ISC_STATUS_LENGTH entries.
void Check(ObjectStatus& status);

// The handle of an object just made (a connection or a transaction). The object keeps
// the reference it came with until its handle ends it; held gets one more of its own.
// When no handle can be had, end (detach or rollback) ends the object and the failure
// is raised.
template <typename Object, typename GetHandle, typename End>
Handle HandleOf(Object* object, GetHandle getHandle, End end, Object*& held)
{
    ISC_STATUS_ARRAY status{};
    Handle handle = 0;
    if (getHandle(status, &handle, object) != 0) {
        ObjectStatus ended;
        end(object, ended.Get());
        if (ended->getState() & Firebird::IStatus::STATE_ERRORS)
            object->release();
        Check(status);
    }
    if (held)
        held->release();
    object->addRef();
    held = object;
    return handle;
}

} // namespace ibx
