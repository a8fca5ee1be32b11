#include "rtl/Files.h"

#include <filesystem>
#include <system_error>

namespace rtl {

namespace {

std::filesystem::path PathOf(const QString& text)
{
    return std::filesystem::path(text.toUtf8().toStdString());
}

} // namespace

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    std::error_code ec;
    // status() follows links, so a link to a file passes and a dangling one fails.
    return std::filesystem::is_regular_file(PathOf(path), ec);
}

bool SameFile(const QString& first, const QString& second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    std::error_code ec;
    return std::filesystem::equivalent(PathOf(first), PathOf(second), ec) && !ec;
}

} // namespace rtl
