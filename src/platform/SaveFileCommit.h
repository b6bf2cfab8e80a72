#pragma once

class QByteArray;
class QSaveFile;
class QString;

namespace platform {

// Writes all of `bytes` to an open QSaveFile. Above Qt's write buffer a write that stops short (a full
// disk) comes back as a smaller count with no error set, and commit() would put the cut file in place;
// here a short write cancels the writing, so that commitSaveFile keeps the old file. False when cut.
bool writeSaveFile(QSaveFile& file, const QByteArray& bytes);

// Puts a QSaveFile in place only when every byte reached the disk. QSaveFile::commit() alone renames the
// temporary file over the target even when its last flush failed (a full disk), leaving an empty or cut
// file where the old one was; here a failed flush discards the temporary file and keeps the old one.
// Plain write() calls do not report a short write: write through writeSaveFile or a checked stream.
bool commitSaveFile(QSaveFile& file);

// Replaces the file at `path` with `bytes` in one step: every byte written, flushed and synced before the
// rename; on any failure the old file stays. An existing file keeps its permissions; a new one gets the mode
// the umask gives any new file. A symbolic link at `path` is itself replaced by a plain file (with the
// permissions of the file it pointed to); what it pointed to stays as it was. The temporary file is named
// from `temporaryTemplate` (a file name whose "XXXXXX" is filled in) in the same folder: QSaveFile names
// its temporary after the final name and fills in an "XXXXXX" found there, so that a save ended before its
// rename could leave a file that looks like one of the folder's own.
bool replaceFile(const QString& path, const QByteArray& bytes, const QString& temporaryTemplate);

} // namespace platform
