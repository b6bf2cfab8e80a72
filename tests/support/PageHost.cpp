/*
 * Gives a top-level widget the page size; showExposed waits until it is exposed.
 */
#include "PageHost.h"

#include <QTest>

PageHost::PageHost()
{
    resize(PageSize);
}

bool PageHost::showExposed()
{
    show();
    return QTest::qWaitForWindowExposed(this);
}
