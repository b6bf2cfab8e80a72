#pragma once

class QAbstractScrollArea;

// Polishes a scroll area's two scroll bars again. The area makes and polishes them as it is made, so a sheet
// set afterwards on the area, or on a widget around it that Qt has not polished yet, never reaches them.
// For an area not shown yet: it lays its bars out, at their new width, when it is first shown.
void RepolishScrollBars(QAbstractScrollArea* area);
