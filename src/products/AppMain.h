#pragma once

#include "app/Product.h"

// The program's start-up, shared by both executables.
int RunApplication(int argc, char** argv, const ProductDescription& product);
