#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The copy driver (tests/fMain/CopyDriver.cpp) started on a test's files, for tests
// that end the tool from outside; its output is read as it comes.
class ToolProcess {
public:
    ToolProcess(const QString& source, const QString& target,
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                const QStringList& options = {});
    ~ToolProcess();

    // Reads until the standard output holds the text or the driver has ended.
    bool WaitFor(const QByteArray& text, int timeoutMs = 120000);
    // Reads until the driver has ended; false when it is still running.
    bool WaitForEnd(int timeoutMs = 60000);
    bool Copied() const { return out.contains("copied\n"); }
    bool Running() const { return process.state() == QProcess::Running; }
    // How many "walking" lines were read so far.
    int Walking() const { return static_cast<int>(out.count("walking ")); }
    bool Signal(int signal);

    QProcess process;
    QByteArray out;
    QByteArray err;   // the driver prints each box it saw here

private:
    void Read();
};
