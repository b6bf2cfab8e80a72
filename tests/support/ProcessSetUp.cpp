// Linked into every test program: when its application object is made, the process gets what the
// program's own start installs, so that a test reads pictures and files as a user's program does.
#include "products/AppMain.h"

#include <QCoreApplication>

namespace {

void SetUpAsTheProgram()
{
    InstallProcessWideHandlers();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(SetUpAsTheProgram)
