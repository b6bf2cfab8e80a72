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

    // Gives the calling thread an alternate signal stack of its own, so that a stack overflow on it still
    // leaves a dump (freed when the thread ends). Each thread the program or the device library starts
    // calls it first; Install does it for its own thread.
    static void PrepareThread();

    // The dump is named in local time, but the handler may not ask the C library for it: the offset is
    // kept here. Takes it again now (a daylight-saving change); KeepLocalTimeCurrent does so each minute
    // from the GUI thread once the application object exists.
    static void RefreshLocalTime();
    static void KeepLocalTimeCurrent();
};
