/*
 * Builds the two product descriptions and remembers which one the program runs as. Each
 * description is a function-local static filled by a lambda on the first call, so it is built once
 * and lives until exit. CurrentProduct answers Velloc's description until SetCurrentProduct is
 * called. SetCurrentProduct keeps only the address it is given and also hands the product's name
 * to the platform layer, so the description passed must outlive every later CurrentProduct call,
 * as the two statics here do.
 */
#include "app/Product.h"

#include "platform/UserFolder.h"

namespace {
// Null until SetCurrentProduct is called; CurrentProduct then falls back to Velloc's description.
const ProductDescription* current = nullptr;
} // namespace

const ProductDescription& VellocProduct()
{
    // The language initialises a function-local static once, on the first call, even when several
    // threads call at the same time.
    static const ProductDescription product = [] {
        ProductDescription p;
        p.executable = QStringLiteral("Velloc");
        p.name = QStringLiteral("Arvenna");
        // Eight entries, one for each DPI level in order.
        p.dpiColors =
            QStringList{QStringLiteral("255,255,0"),   QStringLiteral("255,0,255"),   QStringLiteral("0,0,255"),
                        QStringLiteral("255,255,0"),   QStringLiteral("255,192,203"), QStringLiteral("0,255,255"),
                        QStringLiteral("255,255,255"), QStringLiteral("0,212,252")};
        p.settingsLabelX = 405;
        p.settingsLabelWidth = 461;
        p.mousePictureFolder = QStringLiteral("Velloc/");
        p.sensorThreeFieldNeedsComment = false;
        p.sensorPageShowsExtras = false;
        p.performanceX = 80;
        // Velloc fills no button page places, texts or hidden names, so those lists stay empty and
        // the button page keeps its form's layout.
        p.sixthBadgeButton = 8;
        return p;
    }();
    return product;
}

const ProductDescription& MorvaneProduct()
{
    static const ProductDescription product = [] {
        ProductDescription p;
        p.executable = QStringLiteral("Morvane");
        p.name = QStringLiteral("Morvane Gaming Mouse");
        p.dpiColors =
            QStringList{QStringLiteral("255,0,0"),     QStringLiteral("0,255,0"),   QStringLiteral("0,0,255"),
                        QStringLiteral("255,255,0"),   QStringLiteral("0,255,255"), QStringLiteral("255,0,255"),
                        QStringLiteral("255,255,255"), QStringLiteral("0,212,252")};
        p.settingsLabelX = 490;
        p.settingsLabelWidth = 371;
        // Each entry is an object name of the button page's form and the x and y it is moved to.
        p.buttonPagePlaces = {{QStringLiteral("Number1"), 110, 60},  {QStringLiteral("Number2"), 210, 20},
                              {QStringLiteral("Number3"), 162, 38},  {QStringLiteral("Number4"), 118, 135},
                              {QStringLiteral("Number5"), 145, 175}, {QStringLiteral("Number6"), 230, 90},
                              {QStringLiteral("label_9"), 0, 48},    {QStringLiteral("RightKey"), 30, 47},
                              {QStringLiteral("label_15"), 0, 90},   {QStringLiteral("BackKey"), 30, 89},
                              {QStringLiteral("label_11"), 0, 131},  {QStringLiteral("StartPause"), 30, 130},
                              {QStringLiteral("label_12"), 0, 169},  {QStringLiteral("TopMusic"), 30, 168},
                              {QStringLiteral("label_18"), 0, 285},  {QStringLiteral("Button9"), 30, 284}};
        p.buttonPageTexts = {{QStringLiteral("label_18"), QStringLiteral("9")}};
        // Hidden besides the shared widgets; label_18 also gets a text above, which stays in place
        // while the label is hidden.
        p.buttonPageHidden =
            QStringList{QStringLiteral("Number6"), QStringLiteral("label_18"), QStringLiteral("Button9")};
        p.mousePictureFolder = QStringLiteral("Morvane/");
        p.sensorThreeFieldNeedsComment = true;
        p.sensorPageShowsExtras = true;
        p.performanceX = 430;
        p.sixthBadgeButton = 5;
        return p;
    }();
    return product;
}

const ProductDescription& CurrentProduct()
{
    return current ? *current : VellocProduct();
}

void SetCurrentProduct(const ProductDescription& product)
{
    // Only the address is stored; no copy is made.
    current = &product;
    platform::setProductName(product.name);
}
