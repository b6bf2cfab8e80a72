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
    static const ProductDescription product{QStringLiteral("Morvane"),
                                            QStringLiteral("Morvane Gaming Mouse"),
                                            {QStringLiteral("255,0,0"), QStringLiteral("0,255,0"),
                                             QStringLiteral("0,0,255"), QStringLiteral("255,255,0"),
                                             QStringLiteral("0,255,255"), QStringLiteral("255,0,255"),
                                             QStringLiteral("255,255,255"), QStringLiteral("0,212,252")},
                                            36,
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
