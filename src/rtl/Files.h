#pragma once

#include <QString>

namespace rtl {

// True when the text names an existing file (a regular file, or a link to one).
// Only the file system is asked; '*' and '?' are ordinary characters.
bool FileExists(const QString& path);

// True when both texts name one existing file (the same device and inode), however
// they spell it: doubled separators, "." and "..", symbolic links.
bool SameFile(const QString& first, const QString& second);

} // namespace rtl
