#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <QByteArray>
#include <QString>

// The exported configuration file ("*.bin"): three blocks as QDataStream writes them, each a 32-bit
// big-endian length followed by that many bytes: the tag, the sensor name of the model it was saved from,
// and the whole image.

// The tag's text; its block, like the sensor name's, is 12 bytes, zero-padded.
constexpr char ConfigFileTag[] = "Brisq";
constexpr int ConfigFileNameBlockSize = 12;
// No export is larger or smaller.
constexpr int ConfigFileSize =
    4 + ConfigFileNameBlockSize + 4 + ConfigFileNameBlockSize + 4 + int(sizeof(FlashDataMap));

// What a read says of a file, as ImportResult keeps it.
enum ConfigFileVerdict {
    ConfigFileAccepted = 0,
    ConfigFileUnreadable = 1, // cannot be read, wrong tag, or not exactly one whole image
    ConfigFileOtherModel = 2, // another sensor, or more DPI levels than the model has
};

// The connected model as a file must match it.
struct ConfigFileModel
{
    QString sensor;   // Config.ini Sensor
    int maxDpiLevels; // Config.ini DPIMaxGrade; 0 when absent or not a number
};

// The model of the device in use, from Config.ini.
ConfigFileModel CurrentConfigFileModel();

// The 12-byte sensor block: the first 12 UTF-8 bytes of the name, cut on a character boundary, padded
// with zero bytes. The reader compares the block it finds with this block of the model's name.
QByteArray SensorNameBlock(const QString& sensor);

// The bytes of a file.
QByteArray EncodeConfigFile(const QString& sensor, const FlashDataMap& image);
// Reads a file's bytes; *image is written only when the file is accepted.
ConfigFileVerdict DecodeConfigFile(const QByteArray& bytes, const ConfigFileModel& model, FlashDataMap* image);

// Writes the file whole or not at all: a failed write keeps the file it would have replaced. false then.
bool WriteConfigFile(const QString& path, const QString& sensor, const FlashDataMap& image);
// Reads and checks a file. Anything but a regular file, and a file larger than an export, is refused
// unread.
ConfigFileVerdict ReadConfigFile(const QString& path, const ConfigFileModel& model, FlashDataMap* image);
