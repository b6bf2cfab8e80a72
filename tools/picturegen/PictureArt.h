#pragma once

#include "PictureTable.h"

#include <QImage>

namespace picturegen {

// Draws one picture of the table at its size, on a transparent canvas.
QImage drawPicture(const PictureSpec& spec);

} // namespace picturegen
