#include "rtl/Files.h"

#include <filesystem>
#include <system_error>

namespace rtl {

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray bytes = path.toUtf8();
    std::error_code ec;
    // status() follows links, so a link to a file passes and a dangling one fails.
    return std::filesystem::is_regular_file(std::filesystem::path(bytes.toStdString()), ec);
}

} // namespace rtl
