#pragma once

#include "rtl/Component.h"

#include <QString>

// The file-open dialog: Qt's own dialog, one file at a time, any typed name accepted.
// It remembers the last confirmed file and opens there the next time.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(QString name);

    // "Name|mask" pairs; a mask is file-name wildcards separated by ';', compared
    // without regard to letter case. The first entry is in force.
    QString Filter;
    QString Title;
    // The confirmed file's full path; the start of the next run.
    QString FileName;

    // Runs modally over the active window; true when the user confirmed a file name.
    bool Execute();
};
