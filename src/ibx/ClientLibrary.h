#pragma once

#include <QString>

// The Firebird client library, loaded at run time once per run by the first
// database component and released at the very end of the program.
namespace ibx::ClientLibrary {

// Loads the library and resolves every entry point, unless already done. Throws EIBClientError when it cannot be
// loaded, EOSError when an entry is missing.
void Load();

bool IsLoaded() noexcept;

// The end of the library in this process: every connection must be gone by then.
// Its threads are stopped and waited for; its code stays mapped until the process
// ends, and a library shut down takes no further connections.
void Release() noexcept;

// The file name passed to the loader. Tests point it elsewhere while no component
// exists; the next load then takes the new name.
QString FileName();
void SetFileName(const QString& name);

} // namespace ibx::ClientLibrary
