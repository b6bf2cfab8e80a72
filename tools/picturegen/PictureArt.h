#pragma once

#include "PictureTable.h"

#include <QImage>

namespace picturegen {

// Draws one picture of the table at its size, on a transparent canvas.
QImage drawPicture(const PictureSpec& spec);

// The picture as it is stored: drawPicture's, with the middle of a stretched picture reduced (see
// StretchedPicture).
QImage storedPicture(const PictureSpec& spec);

} // namespace picturegen
