#pragma once
// Runs a command of the system (gzip, openssl) on bytes, for interop checks.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// The command's standard output, or an empty array when it cannot run or fails.
inline QByteArray runCommand(const QString& program, const QStringList& arguments, const QByteArray& input)
{
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted())
    return QByteArray();
  process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return QByteArray();
  return process.readAllStandardOutput();
}
