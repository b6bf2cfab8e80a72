/*
 * Starts the shared application with the Morvane product and returns its exit code.
 */
#include "app/Product.h"
#include "products/AppMain.h"

int main(int argc, char** argv)
{
    return RunApplication(argc, argv, MorvaneProduct());
}
