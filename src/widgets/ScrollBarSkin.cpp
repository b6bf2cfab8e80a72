/*
 * Re-polishes both scroll bars of an area, unpolish then polish, so the current style sheet
 * reaches them.
 */
#include "widgets/ScrollBarSkin.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyle>

void RepolishScrollBars(QAbstractScrollArea* area)
{
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        bar->style()->unpolish(bar);
        bar->style()->polish(bar);
    }
}
