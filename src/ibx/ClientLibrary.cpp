#include "ibx/ClientLibrary.h"

#include "ibx/ClientApi.h"
#include "ibx/Errors.h"

#include <array>
#include <csignal>
#include <dlfcn.h>
#include <pthread.h>

namespace ibx {

namespace {

// Windows' ERROR_PROC_NOT_FOUND: the number the tool reports for a missing entry.
constexpr int kEntryPointNotFound = 127;

struct Loaded {
    void* library = nullptr;
    ClientApi api{};
};

Loaded& State()
{
    static Loaded state;
    return state;
}

QString& Name()
{
    static QString name = QStringLiteral("libfbclient.so.2");
    return name;
}

template <typename Slot>
void Resolve(void* library, Slot& slot, const char* symbol)
{
    dlerror();
    void* address = dlsym(library, symbol);
    if (!address) {
        const char* why = dlerror();
        throw EOSError(kEntryPointNotFound, QString::fromLocal8Bit(why ? why : symbol));
    }
    slot = reinterpret_cast<Slot>(address);
}

void ResolveAll(void* library, ClientApi& api)
{
#define IBX_RESOLVE(slot, symbol) Resolve(library, api.slot, #symbol)
    IBX_RESOLVE(attach_database, isc_attach_database);
    IBX_RESOLVE(detach_database, isc_detach_database);
    IBX_RESOLVE(database_info, isc_database_info);
    IBX_RESOLVE(start_transaction, isc_start_transaction);
    IBX_RESOLVE(commit_transaction, isc_commit_transaction);
    IBX_RESOLVE(commit_retaining, isc_commit_retaining);
    IBX_RESOLVE(rollback_transaction, isc_rollback_transaction);
    IBX_RESOLVE(dsql_allocate_statement, isc_dsql_allocate_statement);
    IBX_RESOLVE(dsql_prepare, isc_dsql_prepare);
    IBX_RESOLVE(dsql_describe, isc_dsql_describe);
    IBX_RESOLVE(dsql_execute, isc_dsql_execute);
    IBX_RESOLVE(dsql_execute_immediate, isc_dsql_execute_immediate);
    IBX_RESOLVE(dsql_fetch, isc_dsql_fetch);
    IBX_RESOLVE(dsql_free_statement, isc_dsql_free_statement);
    IBX_RESOLVE(dsql_sql_info, isc_dsql_sql_info);
    IBX_RESOLVE(open_blob2, isc_open_blob2);
    IBX_RESOLVE(get_segment, isc_get_segment);
    IBX_RESOLVE(close_blob, isc_close_blob);
    IBX_RESOLVE(sqlcode, isc_sqlcode);
    IBX_RESOLVE(vax_integer, isc_vax_integer);
    IBX_RESOLVE(interpret, fb_interpret);
    IBX_RESOLVE(shutdown, fb_shutdown);
    IBX_RESOLVE(get_master_interface, fb_get_master_interface);
    IBX_RESOLVE(get_database_handle, fb_get_database_handle);
    IBX_RESOLVE(get_transaction_handle, fb_get_transaction_handle);
#undef IBX_RESOLVE
}

} // namespace

namespace ClientLibrary {

void Load()
{
    Loaded& state = State();
    if (state.library)
        return;
    // The library's threads may still be on their way out of its code when its
    // shutdown returns, and some outlive the calls that started them: its code stays
    // mapped until the process ends.
    void* library = dlopen(Name().toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        throw EIBClientError(QStringLiteral(
            "InterBase library gds32.dll not found in the path. Please install InterBase to use this functionality"));
    ClientApi api{};
    try {
        ResolveAll(library, api);
    } catch (...) {
        dlclose(library);
        throw;
    }
    state.library = library;
    state.api = api;
}

bool IsLoaded() noexcept
{
    return State().library != nullptr;
}

void Release() noexcept
{
    Loaded& state = State();
    if (!state.library)
        return;
    // Stops the engine's and the remote provider's threads and waits for them.
    state.api.shutdown(0, fb_shutrsn_app_stopped);
    dlclose(state.library);   // loaded with RTLD_NODELETE: nothing is unmapped
    state = Loaded{};
}

QString FileName()
{
    return Name();
}

void SetFileName(const QString& name)
{
    if (name == Name())
        return;
    Name() = name;
    // The next load takes the new name; the library loaded before stays mapped, and
    // nothing may use it any more.
    State() = Loaded{};
}

} // namespace ClientLibrary

const ClientApi& Api()
{
    if (const ClientApi* api = LoadedApi())
        return *api;
    throw EIBClientError(QStringLiteral("Client library is not loaded"));
}

const ClientApi* LoadedApi() noexcept
{
    const Loaded& state = State();
    return state.library ? &state.api : nullptr;
}

namespace {

// The signals the client library takes over at its first attach.
constexpr std::array kLibrarySignals{SIGINT, SIGTERM};

} // namespace

ProcessSignalsKept::ProcessSignalsKept() noexcept
{
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : kLibrarySignals)
        sigaddset(&blocked, signal);
    pthread_sigmask(SIG_BLOCK, &blocked, &savedMask_);
    for (std::size_t i = 0; i < kLibrarySignals.size(); ++i)
        sigaction(kLibrarySignals[i], nullptr, &savedActions_[i]);
}

ProcessSignalsKept::~ProcessSignalsKept()
{
    for (std::size_t i = 0; i < kLibrarySignals.size(); ++i)
        sigaction(kLibrarySignals[i], &savedActions_[i], nullptr);
    // A signal that came during the call is delivered now, to the program's handler.
    pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

} // namespace ibx
