#pragma once

#include "app/Product.h"

// What the program installs for the whole process before it builds any window (image handlers and
// the like). Tests call it too, so that they read pictures and files as the program does.
void InstallProcessWideHandlers();

// The program's start-up, shared by both executables.
int RunApplication(int argc, char** argv, const ProductDescription& product);
