#pragma once

// The macro page's key names live below the pages, shared with the button page.
#include "app/KeyNames.h"
