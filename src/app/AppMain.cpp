#include "AppMain.h"

#include "HIDUsb.h"

#include <QApplication>

int RunApplication(int argc, char** argv, const ProductDescription& product)
{
    SetCurrentProduct(product);
    QApplication app(argc, argv);
    QApplication::setApplicationName(product.name);
    // Until the windows exist the program brings up the device library with the chosen simulation
    // and keeps running, so the simulated devices can be listed and driven with mousesim-ctl.
    int count = 5;
    UsbFinderC_FindHidDevicesByDefaultDeviceId("3A1C", "7108", &count);
    return app.exec();
}
