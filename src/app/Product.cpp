#include "app/Product.h"

#include "platform/UserFolder.h"

namespace {
const ProductDescription* current = nullptr;
} // namespace

const ProductDescription& VellocProduct()
{
    static const ProductDescription product{
        QStringLiteral("Velloc"),
        QStringLiteral("Arvenna"),
        {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0, 0, 255, 255, 255, 0, 255, 255, 128, 0, 255, 255, 255},
        20,
        {},
        {},
        {},
        QStringLiteral("Velloc/"),
        false};
    return product;
}

const ProductDescription& MorvaneProduct()
{
    static const ProductDescription product{
        QStringLiteral("Morvane"),
        QStringLiteral("Morvane Gaming Mouse"),
        {0, 170, 255, 255, 64, 64, 64, 220, 96, 255, 176, 0, 160, 96, 255, 255, 96, 176, 0, 220, 200, 240, 240, 240},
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
        5};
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
