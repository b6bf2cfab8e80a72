#pragma once

#include <QString>
#include <QVector>

// What differs between the two builds of the program.
struct ProductDescription
{
    QString executable;         // "Velloc" or "Morvane"
    QString name;               // product name: per-user folder, registry, window title
    QVector<int> dpiColors;     // default colours of the eight DPI levels, r, g, b each
    int settingsLabelX = 0;     // x of the settings page's legal notice line
    int settingsLabelWidth = 0; // and its width
};

const ProductDescription& VellocProduct();
const ProductDescription& MorvaneProduct();

// The description chosen by main(); Velloc's until then (tests).
const ProductDescription& CurrentProduct();
void SetCurrentProduct(const ProductDescription& product);
