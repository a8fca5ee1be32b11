#pragma once

#include <QString>

namespace rtl {

// True when the text names an existing file (a regular file, or a link to one).
// Only the file system is asked; '*' and '?' are ordinary characters.
bool FileExists(const QString& path);

} // namespace rtl
