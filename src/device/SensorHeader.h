#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;

// What the sensor capability file and the model's DPI ranges say about the current sensor. Written only
// by the sensor page on the GUI thread; read by the DPI encoder and the DPI editors.

// Definition lines of driver_sensor.h in file order; both lists always have the same length.
extern QStringList SensorDefineNames;
extern QVector<int> SensorDefineValues;
// Config.ini Sensor of the current model ("3395"); empty until the page first fills itself.
extern QString SensorName;

// The model's DPI ranges (Config.ini DPIRange). DpiRangeMin and DpiRangeMax hold one entry per range, or
// none when the key does not describe one to four ranges.
extern int DpiRangeCount;
extern int DpiStepScheme;
extern QVector<int> DpiRangeMin;
extern QVector<int> DpiRangeMax;
// For ranges 1 to 4 (index 0 to 3): minimum, maximum and step as the key's decimal texts.
extern QString DpiRangeStrings[4][3];

// The six feature keys of the file, in the order a key line is tested against them.
enum SensorFeature {
    FeatureSensorModeSel = 0,
    FeatureLodCal,
    FeatureRipple,
    FeatureFixLine,
    FeatureMotionSync,
    FeatureMousepadCal,
    SensorFeatureCount
};
const QStringList& SensorFeatureKeys();

// One reading of the capability file. threeFieldNeedsComment is the stricter rule of one of the builds:
// a three-field line counts only as "NAME<TAB>decimal //...".
struct SensorHeaderContents
{
    QStringList names;
    QVector<int> values;
    QStringList features = QStringList{QString(), QString(), QString(), QString(), QString(), QString()};
    // The first line (from 1) that is not "#define NAME VALUE" ending in a line feed, or that the reader
    // does not take as written (its rule reads "0X01" and "0x02 //two" as 0); 0: none. A definition read
    // from such a line holds -1, no DPI code, whatever the reader made of it.
    int damagedLine = 0;
    // The first line whose DPI code (a name with "_DPI") does not fit the byte the mouse keeps it in; 0: none.
    int oversizedLine = 0;
};
void ReadSensorHeader(QIODevice* file, bool threeFieldNeedsComment, SensorHeaderContents* contents);

// Reads the program folder's driver_sensor.h under the current product's rule, appends its definitions to
// SensorDefineNames and SensorDefineValues and stores the feature texts it holds in featureLists (six
// entries). A missing file reads as an empty one.
void ParseSensorHeader(QStringList* featureLists);

// Whether SensorName is listed in a feature text (a plain substring test, as the file is written).
bool SensorListed(const QString& featureText);

// Sets the DPI range values from a DPIRange list (min, max, step per range, then the scheme). The slider
// texts receive the first minimum and the last maximum; they and DpiRangeStrings keep their previous
// values when the list describes no range.
void ParseDpiRange(const QStringList& list, QString* sliderMinText, QString* sliderMaxText);

// The model's group in Config.ini for the device in use: "Drive" + (driveIndex + 1).
QString CurrentDriveGroup();

// A DPI value as the ranges accept it: rounded down to its range's step, or raised to the start of the
// next range when it lies between two. *pageStep becomes the step of the range used and is left alone
// when no range applies. Ranges are read from DpiRangeStrings; a step of 0 rounds nothing.
int SnapDpiToRanges(int value, int* pageStep);
