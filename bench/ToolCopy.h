#pragma once

#include "vcl/Application.h"

#include <QString>
#include <cstddef>

// The tool's own copy command, measured through its window.
namespace bench {

// The tool's application object, with the tool's title on its boxes.
class ToolApplication : public TApplication {
public:
    ToolApplication(int& argc, char** argv);
};

struct ToolResult {
    double seconds = 0;          // the copy command alone
    std::size_t copied = 0;      // rows in the target's two tables afterwards
    double peakGrowth = 0;       // peak memory growth over the copy, in bytes
    std::size_t cachedRows = 0;  // rows in the four queries' record caches afterwards
    std::size_t cacheBytes = 0;  // the bytes those rows take in the caches
};

// Builds the window on the two files, shows it, opens both sides through their
// "Выбрать путь" buttons with the file dialogs cancelled, and times "Копировать".
ToolResult ToolCopy(const QString& source, const QString& target);

} // namespace bench
