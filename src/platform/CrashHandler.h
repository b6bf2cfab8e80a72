#pragma once

#include <QString>

// Leaves a report behind when the process dies of a fault: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT
// it writes <per-user folder>/Exception/yyyy_MM_dd_hh_mm_ss.dmp (local time) holding the signal and a
// backtrace, then lets the signal take its default course, so the process still dies of it and the
// system can still write a core dump.
class CrashDumpHandler
{
  public:
    // Installs the handlers on an alternate stack. Idempotent; the handlers installed before are replaced.
    // `exceptionFolder` defaults to the per-user folder's Exception folder.
    static void Install(const QString& exceptionFolder = QString());

    // The folder the next dump goes to (empty before Install).
    static QString DumpFolder();
};
