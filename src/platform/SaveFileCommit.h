#pragma once

class QSaveFile;

namespace platform {

// Puts a QSaveFile in place only when every byte reached the disk. QSaveFile::commit() alone renames the
// temporary file over the target even when its last flush failed (a full disk), leaving an empty or cut
// file where the old one was; here a failed flush discards the temporary file and keeps the old one.
bool commitSaveFile(QSaveFile& file);

} // namespace platform
