#pragma once

#include <QString>
#include <QTemporaryDir>
#include <string>

// Real Firebird database files for tests, made with isql-fb through the embedded
// engine. isql-fb is another process: in the default server mode it cannot open a
// file this process still has attached, so close connections before calling it.
namespace testdb {

// Runs isql-fb on the script (which names its own database) and returns its output;
// the test fails when isql-fb reports an error.
std::string Isql(const std::string& script);

// Creates a database file of the given dialect and runs the DDL/DML script in it,
// committed at the end.
void Create(const QString& path, const std::string& script = {}, int dialect = 1);

// Runs a script against an existing file (connected first) and returns its output.
std::string On(const QString& path, const std::string& script, int dialect = 1);

// A script that runs the statement for i = 1..count, ":i" standing for the number.
std::string Repeat(int count, const std::string& statement);

// The catalogue tables as the tool expects them.
extern const char* const kCatalogueDdl;

// A folder removed at the end of the test, with file paths inside it.
class Dir {
public:
    Dir();
    QString File(const QString& name) const { return dir_.filePath(name); }
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace testdb
