/*
 * Finds firmware image files in the program's "bin" folder by parsing each file's header and
 * matching its kind, CID, MID and name against a device, passing over images whose version equals
 * the device's. The update lookups go through scanImages, which visits the folder's files in name
 * order and hands each parsed header to a callback. FindRepairImageIn walks the folder on its own.
 * The chosen update image and the chosen repair image are kept in two separate lists under one
 * shared mutex, and callers read them back as copies.
 */
#include "device/FirmwareImages.h"

#include "app/ConfigIni.h"
#include "app/DeviceModels.h"
#include "device/DeviceAllInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cstring>

std::atomic<int> UpdateCid{0};

namespace {
// Never destroyed: library threads may still read these while the process exits.
QMutex& imageListMutex = *new QMutex;
// Only the update lookup writes this list, and only the repair lookup writes repairImageList, so
// neither replaces the other's selection.
QList<QByteArray>& imageList = *new QList<QByteArray>;
QList<QByteArray>& repairImageList = *new QList<QByteArray>;

// Replaces the whole list under the mutex, so a reader never sees a half-assigned list.
void setImageList(const QList<QByteArray>& list)
{
    QMutexLocker lock(&imageListMutex);
    imageList = list;
}

void setRepairImageList(const QList<QByteArray>& list)
{
    QMutexLocker lock(&imageListMutex);
    repairImageList = list;
}

// A version text "major.minor" (minor in hex, as VersionText writes it) as one comparable number, so
// "1.0A" and "1.0C" differ and "1.5" equals "1.05". Text of another form gives -1, which no image's
// own version text can give: such a device takes any image.
qint64 versionNumber(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    bool majorOk = false, minorOk = false;
    // The major part is read as decimal and the minor part as hex. "1.0A" gives 1 and 10, so 266;
    // "1.5" and "1.05" both give 1 and 5, so 261.
    const qint64 major = parts.size() == 2 ? parts.at(0).toLongLong(&majorOk, 10) : 0;
    const qint64 minor = parts.size() == 2 ? parts.at(1).toLongLong(&minorOk, 16) : 0;
    // A minor above 0xFF would spill into the major's bits, so "1.100" (0x100) gives -1 rather
    // than the value of "2.00". Any text without exactly one dot fails, because its ok flags stay
    // false.
    if (!majorOk || !minorOk || major < 0 || minor < 0 || minor > 0xFF)
        return -1;
    return major << 8 | minor;
}

enum class ScanEnd { Completed, Stopped, Unreadable };

// The folder's "*.bin" files (any case), in name order. Matched by hand: a name filter would compile a
// pattern, which costs the device window's opening more time and memory than the folder's few names.
QFileInfoList imageFiles(const QDir& dir)
{
    // Sorting ignores case, so "a.bin" and "B.bin" are visited in that order.
    QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QFileInfo& info) {
                                   return !info.fileName().endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
                               }),
                files.end());
    return files;
}

// Visits every image of the folder, in name order, whose header reads: visit(header, bytes) gets the
// whole file (withContent) or only its header, and returns false to stop. A file larger than any image
// can be is skipped unread; a file that cannot be opened ends the scan.
template <typename Visit> ScanEnd scanImages(const QString& folder, bool withContent, Visit visit)
{
    for (const QFileInfo& info : imageFiles(QDir(folder))) {
        // The size is checked before the file is opened, so an oversized file costs no read.
        if (info.size() > hidusb::FirmwareHeader::MaxImageSize)
            continue;
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue; // one unreadable file must not hide the images after it
        // A header-only scan reads just FirmwareHeader::Size bytes. A content scan reads up to the
        // largest image size.
        const QByteArray bytes =
            withContent ? file.read(hidusb::FirmwareHeader::MaxImageSize) : file.read(hidusb::FirmwareHeader::Size);
        FirmwareImageHeader header;
        // A file whose header does not parse is skipped like any other file in the folder.
        if (!ParseFirmwareHeader(bytes, &header))
            continue;
        if (!visit(header, bytes))
            return ScanEnd::Stopped;
    }
    return ScanEnd::Completed;
}

bool matches(const FirmwareImageHeader& header, uint8_t kind, const QString& imageName, int cid, int mid)
{
    // The ids are compared by their low byte only, so a cid of 0x10A matches a header cid of 0x0A.
    return header.kind == kind && header.cid == uint8_t(cid & 0xFF) && header.mid == uint8_t(mid & 0xFF) &&
           header.name == imageName;
}

bool lookup(const QString& folder, uint8_t kind, const QString& deviceVersion, const QString& imageName, int cid,
            uint8_t mid, bool keepImage)
{
    // An empty device version stands for "0.0", and "v1.0A" becomes "1.0A".
    QString deviceText = deviceVersion.isEmpty() ? QStringLiteral("0.0") : deviceVersion;
    if (!deviceVersion.isEmpty())
        deviceText.remove(QLatin1Char('v'));
    if (!QDir(folder).exists())
        return false;

    bool found = false;
    const ScanEnd end = scanImages(folder, true, [&](const FirmwareImageHeader& header, const QByteArray& content) {
        if (!matches(header, kind, imageName, cid, mid))
            return true;
        // mid(1) drops VersionText's first character, to line up with the device text from which
        // 'v' was removed.
        const QString imageText = VersionText(header.version).mid(1);
        if (!deviceVersion.isEmpty() && imageText == deviceText)
            return true;
        // "1.5" and "1.05" differ as text but give the same number, so this catches the case the
        // text test above misses.
        if (!deviceVersion.isEmpty() && versionNumber(imageText) == versionNumber(deviceText))
            return true; // the same version written another way
        // Every later match in name order overwrites the kept image, so the last matching file is
        // the one selected.
        found = true;
        if (keepImage)
            setImageList({content});
        // Always returns true: the whole folder is always scanned.
        return true;
    });
    return end != ScanEnd::Unreadable && found;
}
} // namespace

bool ParseFirmwareHeader(const QByteArray& image, FirmwareImageHeader* header)
{
    hidusb::FirmwareHeader parsed;
    // The library parser works on the raw bytes and their count.
    if (!parsed.parse(reinterpret_cast<const uint8_t*>(image.constData()), image.size()))
        return false;
    header->version = parsed.version;
    header->kind = parsed.kind;
    header->cid = parsed.cid;
    header->mid = parsed.mid;
    // The name bytes are decoded with the local 8-bit encoding before being compared with the
    // configured name.
    header->name = QString::fromLocal8Bit(parsed.name);
    return true;
}

bool FirmwareImageDiffers(uint8_t kind, const QString& deviceVersion, const QString& imageName, int cid, int mid)
{
    // Versions are compared as text only here, so an image "1.05" counts as differing from a
    // device "1.5".
    QString deviceText = deviceVersion.isEmpty() ? QStringLiteral("0.0") : deviceVersion;
    deviceText.remove(QLatin1Char('v'));
    const QString folder = FirmwareImageFolder();
    if (!QDir(folder).exists())
        return false;
    bool found = false;
    // A header-only scan: the callback ignores the bytes, so file contents are never read past the
    // header.
    const ScanEnd end = scanImages(folder, false, [&](const FirmwareImageHeader& header, const QByteArray&) {
        if (matches(header, kind, imageName, cid, mid) && VersionText(header.version).mid(1) != deviceText)
            found = true;
        return true;
    });
    return end != ScanEnd::Unreadable && found;
}

QString FirmwareImageFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bin");
}

// Maps a receiver type byte to a class: type 4 gives class 2, and an unknown type such as 3 gives
// 0.
int ReceiverClassOf(int receiverType)
{
    switch (receiverType) {
    case 0:
        return 1;
    case 4:
        return 2;
    case 1:
        return 4;
    case 5:
        return 8;
    default:
        return 0;
    }
}

// The result is looked up in the model's group by IsFirmwareUpdateAvailable; class 0 gives an
// empty key, which that caller treats as no update.
QString ReceiverImageKeyOfClass(int rateClass)
{
    switch (rateClass) {
    case 1:
        return QStringLiteral("DM");
    case 2:
        return QStringLiteral("D2M");
    case 4:
        return QStringLiteral("D4M");
    case 8:
        return QStringLiteral("D8M");
    default:
        return QString();
    }
}

QList<QByteArray> UpdateImageList()
{
    // Returns a copy taken under the lock; the copy shares the selected buffer rather than
    // duplicating it.
    QMutexLocker lock(&imageListMutex);
    return imageList;
}

bool FindFirmwareImageIn(const QString& folder, uint8_t kind, QString deviceVersion, QString imageName, int cid,
                         uint8_t mid)
{
    // Cleared first, so a lookup that finds nothing leaves the list empty instead of holding the
    // previous selection.
    setImageList({});
    return lookup(folder, kind, deviceVersion, imageName, cid, mid, true);
}

bool HasFirmwareImageIn(const QString& folder, uint8_t kind, QString deviceVersion, QString imageName, int cid,
                        uint8_t mid)
{
    // Returns before the folder is touched.
    if (deviceVersion.isEmpty())
        return false;
    return lookup(folder, kind, deviceVersion, imageName, cid, mid, false);
}

bool FindFirmwareImage(uint8_t kind, QString deviceVersion, QString imageName, int cid, uint8_t mid)
{
    return FindFirmwareImageIn(FirmwareImageFolder(), kind, deviceVersion, imageName, cid, mid);
}

bool HasFirmwareImage(uint8_t kind, QString deviceVersion, QString imageName, int cid, uint8_t mid)
{
    return HasFirmwareImageIn(FirmwareImageFolder(), kind, deviceVersion, imageName, cid, mid);
}

bool IsFirmwareUpdateAvailable(int kind, QString version, int rateClass)
{
    ConfigIni* config = ConfigIni::Instance();
    const QString group = ModelGroup(GetCurrentDevice().driveIndex);
    // Stored for the later update steps. A missing or non-numeric CID reads as 0.
    UpdateCid = config->GetValue(QStringLiteral("Option"), QStringLiteral("CID")).toInt();
    const int mid = config->GetValue(group, QStringLiteral("MID")).toInt();

    // The mouse kind uses the model's "MM" image name. Any other kind uses the receiver key of
    // rateClass.
    const QString key = kind == MouseImageKind ? QStringLiteral("MM") : ReceiverImageKeyOfClass(rateClass);
    if (key.isEmpty())
        return false;
    // The image name is the model group's value under that key. The ids are cut to their low byte.
    return HasFirmwareImage(uint8_t(kind), version, config->GetValue(group, key), UpdateCid & 0xFF,
                            uint8_t(mid & 0xFF));
}

QList<QByteArray> RepairImageList()
{
    QMutexLocker lock(&imageListMutex);
    return repairImageList;
}

bool FindRepairImageIn(const QString& folder, uint8_t kind, QString deviceVersion, QString imageName, int cid,
                       uint8_t mid)
{
    // Cleared first, so the list is empty whenever no image matches.
    setRepairImageList({});
    QString deviceText = deviceVersion;
    deviceText.remove(QLatin1Char('v'));
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    bool found = false;
    // Unlike scanImages, no size limit is applied, and each file is read whole with readAll.
    for (const QFileInfo& info : imageFiles(dir)) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        FirmwareImageHeader header;
        if (!ParseFirmwareHeader(content, &header))
            continue;
        if (header.kind != kind || header.cid != uint8_t(cid & 0xFF) || header.mid != mid || header.name != imageName)
            continue;
        // A repair reinstalls any image unless the device is known to run that very version.
        if (!deviceVersion.isEmpty() && versionNumber(VersionText(header.version).mid(1)) == versionNumber(deviceText))
            continue;
        // A later match replaces an earlier one, so the last matching file in name order is kept.
        found = true;
        setRepairImageList({content});
    }
    return found;
}

bool FindRepairImage(uint8_t kind, QString deviceVersion, QString imageName, int cid, uint8_t mid)
{
    return FindRepairImageIn(FirmwareImageFolder(), kind, deviceVersion, imageName, cid, mid);
}
