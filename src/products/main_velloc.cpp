/*
 * Starts the shared application with the Velloc product and returns its exit code.
 */
#include "AppMain.h"
#include "Product.h"

int main(int argc, char** argv)
{
    return RunApplication(argc, argv, VellocProduct());
}
