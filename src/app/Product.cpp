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
        405,
        461};
    return product;
}

const ProductDescription& MorvaneProduct()
{
    static const ProductDescription product{
        QStringLiteral("Morvane"),
        QStringLiteral("Morvane Gaming Mouse"),
        {0, 170, 255, 255, 64, 64, 64, 220, 96, 255, 176, 0, 160, 96, 255, 255, 96, 176, 0, 220, 200, 240, 240, 240},
        490,
        371};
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
