#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A widget of a form put at another place, and a label given another text, after setupUi.
struct WidgetPlace
{
    QString object;
    int x;
    int y;
};

struct WidgetText
{
    QString object;
    QString text;
};

// What differs between the two builds of the program.
struct ProductDescription
{
    QString executable;         // "Velloc" or "Morvane"
    QString name;               // product name: per-user folder, registry, window title
    QStringList dpiColors;      // default colours of the eight DPI levels, "r,g,b" each
    int settingsLabelX = 0;     // x of the settings page's legal notice line
    int settingsLabelWidth = 0; // and its width
    // The button page: badges and selector rows placed for the product's own mouse, the widgets it hides
    // besides the shared ones, and its mouse drawing's folder under Picture/Buttoninterface/.
    QVector<WidgetPlace> buttonPagePlaces;
    QVector<WidgetText> buttonPageTexts;
    QStringList buttonPageHidden;
    QString mousePictureFolder;

    // driver_sensor.h: a three-field line counts only as "NAME<TAB>decimal //..." (otherwise the wider
    // reading of such lines applies).
    bool sensorThreeFieldNeedsComment = false;
    // The sensor page shows the DPI light, and with the wide layout lift-off, sensor mode, full
    // performance and the listed switches; otherwise only the DPI levels and the report rate.
    bool sensorPageShowsExtras = false;
    // x of the full-performance check box and its duration list.
    int performanceX = 80;
    // The button the sixth badge on the mouse picture selects (Velloc: Button9, Morvane: BackMusic).
    int sixthBadgeButton = 8;
};

const ProductDescription& VellocProduct();
const ProductDescription& MorvaneProduct();

// The description chosen by main(); Velloc's until then (tests).
const ProductDescription& CurrentProduct();
void SetCurrentProduct(const ProductDescription& product);
