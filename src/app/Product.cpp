#include "app/Product.h"

#include "platform/UserFolder.h"

namespace {
const ProductDescription* current = nullptr;
} // namespace

const ProductDescription& VellocProduct()
{
    static const ProductDescription product{QStringLiteral("Velloc"),
                                            QStringLiteral("Arvenna"),
                                            {QStringLiteral("255,255,0"), QStringLiteral("255,0,255"),
                                             QStringLiteral("0,0,255"), QStringLiteral("255,255,0"),
                                             QStringLiteral("255,192,203"), QStringLiteral("0,255,255"),
                                             QStringLiteral("255,255,255"), QStringLiteral("0,212,252")},
                                            20,
                                            {},
                                            {},
                                            {},
                                            QStringLiteral("Velloc/"),
                                            false,
                                            false,
                                            8000,
                                            6,
                                            1,
                                            80};
    return product;
}

const ProductDescription& MorvaneProduct()
{
    static const ProductDescription product{
        QStringLiteral("Morvane"),
        QStringLiteral("Morvane Gaming Mouse"),
        {QStringLiteral("255,0,0"), QStringLiteral("0,255,0"), QStringLiteral("0,0,255"), QStringLiteral("255,255,0"),
         QStringLiteral("0,255,255"), QStringLiteral("255,0,255"), QStringLiteral("255,255,255"),
         QStringLiteral("0,212,252")},
        36,
        {{QStringLiteral("Number1"), 110, 60},
         {QStringLiteral("Number2"), 210, 20},
         {QStringLiteral("Number3"), 162, 38},
         {QStringLiteral("Number4"), 118, 135},
         {QStringLiteral("Number5"), 145, 175},
         {QStringLiteral("Number6"), 230, 90},
         {QStringLiteral("label_9"), 0, 48},
         {QStringLiteral("RightKey"), 30, 47},
         {QStringLiteral("label_15"), 0, 90},
         {QStringLiteral("BackKey"), 30, 89},
         {QStringLiteral("label_11"), 0, 131},
         {QStringLiteral("StartPause"), 30, 130},
         {QStringLiteral("label_12"), 0, 169},
         {QStringLiteral("TopMusic"), 30, 168},
         {QStringLiteral("label_18"), 0, 285},
         {QStringLiteral("Button9"), 30, 284}},
        {{QStringLiteral("label_18"), QStringLiteral("9")}},
        {QStringLiteral("Number6"), QStringLiteral("label_18"), QStringLiteral("Button9")},
        QStringLiteral("Morvane/"),
        true,
        true,
        12000,
        7,
        3,
        430};
    return product;
}

const ProductDescription& CurrentProduct()
{
    return current ? *current : VellocProduct();
}

void SetCurrentProduct(const ProductDescription& product)
{
    current = &product;
    platform::setProductName(product.name);
}
