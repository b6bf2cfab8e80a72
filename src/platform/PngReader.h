#pragma once

namespace platform {

// Registers a reader for PNG files that loads no other image plugin and converts nothing after the read.
//
// Without it, Qt's first read of a picture loads every image-format plugin of the system (GIF, ICO,
// JPEG and whatever else is installed) to ask each whether it reads PNG, and each picture with alpha is
// then converted again, in slices on new pool threads, into the premultiplied form the screen paints
// from. The program's pictures are plain 8-bit RGB or RGBA PNG files: libspng decodes those, checksums
// checked, straight into that form, reading the stream no further than the picture's end. Any other PNG
// (and one whose colour space, transparency colour or texts matter) goes to Qt's own PNG decoder, and
// other formats to their plugins as before. Call it before the first picture is read; calling it again
// does nothing.
void installPngReader();

} // namespace platform
