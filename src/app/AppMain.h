#pragma once

#include "Product.h"

// The program's start-up, shared by both executables.
int RunApplication(int argc, char** argv, const ProductDescription& product);
