#pragma once

#include <QString>

// The Firebird client library, loaded at run time once per run by the first
// database component and released at the very end of the program.
namespace ibx::ClientLibrary {

// Loads the library and resolves every entry point, unless already done.
// Throws EIBClientError when it cannot be loaded, EOSError when an entry is missing.
void Load();

bool IsLoaded() noexcept;

// Unloads it; every connection must be gone by then.
void Release() noexcept;

// The file name passed to the loader; tests point it elsewhere before the first load.
QString FileName();
void SetFileName(const QString& name);

} // namespace ibx::ClientLibrary
