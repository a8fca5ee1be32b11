/*
 * Runs the copy driver as a child process and collects its output while a test waits on it or
 * signals it. Output is read inside the two waits, which append to out and err, so anything
 * searched for in out is as fresh as the last wait.
 */
#include "support/ToolProcess.h"

#include <QTest>

#include <csignal>
#include <sys/types.h>

ToolProcess::ToolProcess(const QString& source, const QString& target, QProcessEnvironment environment,
                         const QStringList& options)
{
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KESTROVE_COPY_DRIVER), QStringList{source, target} + options);
    process.waitForStarted(10000);
}

ToolProcess::~ToolProcess()
{
    // Reaps the driver as well as killing it, so it no longer holds the test's files once this
    // object is gone.
    if (Running()) {
        process.kill();
        process.waitForFinished(10000);
    }
}

void ToolProcess::Read()
{
    out += process.readAllStandardOutput();
    err += process.readAllStandardError();
}

bool ToolProcess::WaitFor(const QByteArray& text, int timeoutMs)
{
    return QTest::qWaitFor(
               [&] {
                   process.waitForReadyRead(20);
                   Read();
                   // The end of the driver stops the wait too; the search after the loop then
                   // tells whether the text had come.
                   return out.contains(text) || !Running();
               },
               timeoutMs) &&
           out.contains(text);
}

bool ToolProcess::WaitForEnd(int timeoutMs)
{
    const bool ended = process.waitForFinished(timeoutMs);
    Read();
    return ended;
}

bool ToolProcess::Signal(int signal)
{
    return ::kill(static_cast<pid_t>(process.processId()), signal) == 0;
}
