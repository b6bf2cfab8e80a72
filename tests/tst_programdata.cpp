// The shipped program-folder data: usersetting/Config.ini read through ConfigIni, driver_sensor.h
// read the way the pages read it, and the firmware images in bin/ against both.

#include "app/ConfigIni.h"
#include "platform/hidusb/FirmwareHeader.h"
#include "platform/hidusb/SimControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>
#include <QtTest>

namespace {

// Loads the defines of driver_sensor.h once, then checks the program folder's Config.ini, the DPI
// encoding the pages use and the firmware images in bin/ against that data and against the device
// library's ids and header parser. The DPI checks chain dpiModel, reachable, multiplier, encode
// and decode: each value the editor can offer becomes a device code plus flags, and that pair must
// decode back to the same value. Table sensors take their codes from SENSOR_<sensor>_DPI_<n>
// defines, so the define lists must be filled first; QtTest runs initTestCase before the other
// slots. Images are found by their header bytes, not by file name.
const QStringList sensorFeatures = {"SUPPORT_SENSOR_MODE_SEL", "SUPPORT_LOD_CAL",     "SUPPORT_RIPPLE",
                                    "SUPPORT_FIXLINE",         "SUPPORT_MOTION_SYNC", "SUPPORT_MOUSEPAD_CAL"};
// The Option keys that colours() expects as three items from 0 to 255.
const QStringList colourKeys = {"LabelColor",        "ButtonColor",           "ComboxTextColor",
                                "ComboxSelectColor", "ComboxBackGroundColor", "SliderColor",
                                "LinEditColor",      "LinEditColorSecond"};

// Every shipped file is looked up next to the test binary, so the program folder's data must be
// deployed beside it.
QString programDir()
{
    return QCoreApplication::applicationDirPath();
}

// Four upper-case hex digits, zero padded, as Config.ini writes ids: 0x1a2 gives 01A2.
QString hex4(uint16_t id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

// One Drive group's DPIRange split into up to four parallel ranges. scheme is the last item read
// as hex; it stays 0, with min left empty, when the range count is out of bounds.
struct DpiModel
{
    QString sensor;
    int scheme = 0;
    QVector<int> min, max, step;
};

struct Encoded
{
    // What the device keeps: a table define's value, or dpi / (50 * l) - 1.
    int code;
    // The m of the multiplier. On decode its 0x22 bit doubles the base step or table DPI, and its
    // 0x11 bit doubles the result.
    int flags;
};

// The multiplier (l, m) that the DPI encoder picks for a value.
QPair<int, int> multiplier(const DpiModel& model, int dpi)
{
    // Schemes 0x11 and 0x22 have one doubling, for values above the first range's max. With max[0]
    // of 12000 under scheme 0x11, 16000 gives (2, 0x11) and 12000 gives (1, 0).
    if (model.scheme == 0x11 || model.scheme == 0x22)
        return dpi > model.max[0] ? qMakePair(2, model.scheme) : qMakePair(1, 0);
    // Scheme 0x33 picks by the highest range whose min the value reaches. Below every min it falls
    // back to (1, 0).
    if (model.scheme == 0x33) {
        int n = -1;
        // Walking down from the last range and stopping at the first hit gives the highest
        // matching index.
        for (int r = model.min.size() - 1; r >= 0 && n < 0; --r) {
            if (dpi >= model.min[r])
                n = r;
        }
        // Index 0 is unscaled, 1 doubles with 0x22, 2 doubles with 0x11 and 3 quadruples with both
        // bits. dpiModel caps ranges at four, so n stays inside this array.
        static const QPair<int, int> byRange[] = {{1, 0}, {2, 0x22}, {2, 0x11}, {4, 0x33}};
        return n < 0 ? qMakePair(1, 0) : byRange[n];
    }
    // Any other scheme, including 0 from an unreadable DPIRange, leaves the value unscaled.
    return {1, 0};
}

} // namespace

class TestProgramData : public QObject
{
    Q_OBJECT

  private:
    // Names of the numeric defines, kept parallel to m_defineValues index by index. Feature
    // defines are left out of both.
    QStringList m_defineNames;
    QVector<int> m_defineValues;
    // Each sensor feature define's value text, searched by substring for a sensor name.
    QMap<QString, QString> m_features;

    static QString group(int model) { return QStringLiteral("Drive%1").arg(model); }

    DpiModel dpiModel(int model)
    {
        DpiModel result;
        result.sensor = ConfigIni::Instance()->GetValue(group(model), "Sensor");
        const QStringList items = ConfigIni::Instance()->GetList(group(model), "DPIRange");
        // DPIRange holds min, max and step for each range, then the scheme: seven items give two
        // ranges.
        const int ranges = (items.size() - 1) / 3;
        // With fewer than one or more than four ranges, min stays empty, which model() rejects.
        if (ranges < 1 || ranges > 4)
            return result;
        result.scheme = items.last().toInt(nullptr, 16);
        for (int r = 0; r < ranges; ++r) {
            result.min << items[3 * r].toInt();
            result.max << items[3 * r + 1].toInt();
            result.step << items[3 * r + 2].toInt();
        }
        return result;
    }

    static QVector<int> reachable(const DpiModel& model)
    {
        QVector<int> values;
        for (int r = 0; r < model.min.size(); ++r) {
            // A range whose step is zero or less adds nothing. Overlapping ranges can add a value
            // twice.
            for (int dpi = model.min[r]; model.step[r] > 0 && dpi <= model.max[r]; dpi += model.step[r])
                values << dpi;
        }
        return values;
    }

    bool hasTable(const QString& sensor) const
    {
        const QString prefix = "SENSOR_" + sensor + "_DPI";
        for (const QString& name : m_defineNames) {
            // This is a substring test, so a sensor whose name is part of another's would also
            // match that one's table. sensorNamesStandApart rules that out.
            if (name.contains(prefix))
                return true;
        }
        return false;
    }

    int tableCode(const QString& sensor, int key) const
    {
        // Exact name, e.g. SENSOR_3950_DPI_800 for key 800; -1 when no such define exists, which
        // the range checks then fail.
        const int i = m_defineNames.indexOf(QStringLiteral("SENSOR_%1_DPI_%2").arg(sensor).arg(key));
        return i < 0 ? -1 : m_defineValues[i];
    }

    // The DPI that a code reads back as: the number two characters after the first "I" of its define.
    int tableDpi(const QString& sensor, int code) const
    {
        const QString prefix = "SENSOR_" + sensor + "_DPI";
        for (int i = 0; i < m_defineNames.size(); ++i) {
            if (m_defineNames[i].contains(prefix) && m_defineValues[i] == code)
                return m_defineNames[i].mid(m_defineNames[i].indexOf(QLatin1Char('I')) + 2).toInt();
        }
        return 0;
    }

    Encoded encode(const DpiModel& model, int dpi) const
    {
        const auto lm = multiplier(model, dpi);
        // Table sensors look up the value divided by l. The others count 50 DPI steps of l: 800
        // with l = 1 gives 15, and 3200 with l = 4 also gives 15.
        if (hasTable(model.sensor))
            return {tableCode(model.sensor, dpi / lm.first), lm.second};
        return {dpi / (50 * lm.first) - 1, lm.second};
    }

    int decode(const DpiModel& model, Encoded e) const
    {
        // This inverts encode. Code 15 with flags 0x33 gives (15 + 1) * 100 = 1600, then 3200
        // through the 0x11 bit, matching encode's l = 4.
        int dpi = hasTable(model.sensor) ? tableDpi(model.sensor, e.code) * ((e.flags & 0x22) ? 2 : 1)
                                         : (e.code + 1) * ((e.flags & 0x22) ? 100 : 50);
        return (e.flags & 0x11) ? dpi * 2 : dpi;
    }

    bool listed(const QString& sensor, const QString& feature) const
    {
        // A feature absent from driver_sensor.h has an empty value, so every sensor reads as
        // unlisted for it.
        return m_features.value(feature).contains(sensor);
    }

  private slots:
    void initTestCase()
    {
        QFile file(programDir() + "/driver_sensor.h");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The file must end in a newline and hold no carriage return, so splitting on LF yields
        // exactly its lines plus one empty tail.
        QVERIFY(content.endsWith('\n'));
        QVERIFY(!content.contains('\r'));

        // Every line must be "#define NAME<TAB>VALUE": two space-separated fields, which both
        // deliverables read alike.
        const QRegularExpression shape(QStringLiteral("^#define [A-Z0-9_]+\\t[^\\s]+$"));
        const QStringList lines = QString::fromUtf8(content).split(QLatin1Char('\n'));
        // The i + 1 < size test skips the empty piece after the final newline.
        for (int i = 0; i + 1 < lines.size(); ++i) {
            QVERIFY2(shape.match(lines[i]).hasMatch(), qPrintable("line " + QString::number(i + 1)));
            // This takes the text after the first space and splits it at the tab: parts[0] is the
            // name and parts[1] the value.
            const QStringList parts = lines[i].section(QLatin1Char(' '), 1).split(QLatin1Char('\t'));
            // Any name that contains a feature key counts as that feature and is not parsed as a
            // number.
            const auto feature = std::find_if(sensorFeatures.begin(), sensorFeatures.end(),
                                              [&](const QString& key) { return parts[0].contains(key); });
            if (feature != sensorFeatures.end()) {
                m_features[*feature] = parts[1];
                continue;
            }
            bool ok = false;
            m_defineNames << parts[0];
            // The value is read as hex when it contains 0x, otherwise as decimal. The name is
            // appended before the check, so both lists keep the same length.
            m_defineValues << (parts[1].contains("0x") ? parts[1].toInt(&ok, 16) : parts[1].toInt(&ok, 10));
            QVERIFY2(ok, qPrintable(lines[i]));
        }
        // Repeated feature defines overwrite one map entry, so this proves that each of the six
        // features appears.
        QCOMPARE(m_features.size(), sensorFeatures.size());
    }

    // The shipped file is sound: the program names nothing as damaged.
    void configIsSound() { QCOMPARE(ConfigIni::Instance()->Damage(), QString()); }

    void identities_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected");
        // Ids must match the device library's constants, written the way hex4 writes them; CID
        // stays decimal.
        QTest::newRow("VID") << "VID" << QStringList{hex4(hidusb::ids::Vid)};
        QTest::newRow("USB_PID") << "USB_PID" << QStringList{hex4(hidusb::ids::CabledPid)};
        QTest::newRow("Wireless_PID") << "Wireless_PID" << QStringList{hex4(hidusb::ids::Receiver1KPid)};
        QTest::newRow("Wireless2_PID") << "Wireless2_PID" << QStringList{hex4(hidusb::ids::Receiver2KPid)};
        QTest::newRow("Wireless4_PID") << "Wireless4_PID" << QStringList{hex4(hidusb::ids::Receiver4KPid)};
        QTest::newRow("Wireless8_PID") << "Wireless8_PID" << QStringList{hex4(hidusb::ids::Receiver8KPid)};
        QTest::newRow("CID") << "CID" << QStringList{QString::number(hidusb::ids::Cid)};
        QTest::newRow("DeviceTotal") << "DeviceTotal" << QStringList{"3"};
        QTest::newRow("ShowBatteryValue") << "ShowBatteryValue" << QStringList{"1"};
        // The interface and device selectors of the library's configuration search.
        QTest::newRow("InterfaceId") << "InterfaceId" << QStringList{"1"};
        QTest::newRow("DeviceId") << "DeviceId" << QStringList{"5"};
    }

    void identities()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        QCOMPARE(ConfigIni::Instance()->GetList("Option", key), expected);
        // GetValue must give the list joined by commas, so a one-item key reads the same both
        // ways.
        QCOMPARE(ConfigIni::Instance()->GetValue("Option", key), expected.join(QLatin1Char(',')));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : colourKeys)
            QTest::newRow(qPrintable(key)) << key;
    }

    void colours()
    {
        QFETCH(QString, key);
        const QStringList rgb = ConfigIni::Instance()->GetList("Option", key);
        QCOMPARE(rgb.size(), 3);
        for (const QString& item : rgb) {
            bool ok = false;
            const int value = item.toInt(&ok);
            QVERIFY(ok && value >= 0 && value <= 255);
        }
    }

    // Qt reads an unquoted comma as a list, so only the list keys may hold one.
    void onlyListKeysHoldCommas()
    {
        const QRegularExpression listKey(
            QStringLiteral("^(.*Color(Second)?|.*_PID|DPIRange|DPIColor|DPIGrade|KeyParam[1-6]|Adveanced)$"));
        QFile file(ConfigIni::Instance()->FilePath());
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // Blank lines, ; and # comments and section headers are not keys. Every other line needs a
        // name before its first =.
        int keys = 0;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) ||
                line.startsWith(QLatin1Char('[')))
                continue;
            const int equals = line.indexOf(QLatin1Char('='));
            QVERIFY2(equals > 0, qPrintable(line));
            ++keys;
            if (!listKey.match(line.left(equals)).hasMatch())
                QVERIFY2(!line.mid(equals + 1).contains(QLatin1Char(',')), qPrintable(line));
        }
        // More than 60 keys guards against passing on an empty or wrong file.
        QVERIFY(keys > 60);
    }

    void model_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("sensor");
        QTest::newRow("Drive1") << 1 << "3395";
        QTest::newRow("Drive2") << 2 << "3950";
        QTest::newRow("Drive3") << 3 << "7100";
    }

    void model()
    {
        QFETCH(int, model);
        QFETCH(QString, sensor);
        ConfigIni* config = ConfigIni::Instance();
        const QString g = group(model);
        // MID must equal the group's number.
        QCOMPARE(config->GetValue(g, "MID"), QString::number(model));
        QCOMPARE(config->GetValue(g, "Sensor"), sensor);

        const int grades = config->GetValue(g, "DPIMaxGrade").toInt();
        QVERIFY(grades >= 1 && grades <= 8);
        // The button page's sixth row is button 8; the image holds 16 buttons.
        const int keys = config->GetValue(g, "KeyNumber").toInt();
        QVERIFY(keys >= 9 && keys <= 16);

        const QStringList colours = config->GetList(g, "DPIColor");
        QCOMPARE(colours.size(), 24);
        for (const QString& item : colours) {
            bool ok = false;
            QVERIFY(item.toInt(&ok) >= 0 && item.toInt() <= 255 && ok);
        }

        // The level buttons hold their DPI as text; each default must be a value the editor can reach.
        const DpiModel dpi = dpiModel(model);
        // An unreadable DPIRange leaves min empty and stops the test here.
        QVERIFY(!dpi.min.isEmpty());
        const QVector<int> values = reachable(dpi);
        const QStringList levels = config->GetList(g, "DPIGrade");
        // Exactly eight level defaults are required, each among reachable's values.
        QCOMPARE(levels.size(), 8);
        for (const QString& level : levels)
            QVERIFY2(values.contains(level.toInt()), qPrintable(level));

        for (int j = 1; j <= 6; ++j) {
            const QStringList param = config->GetList(g, QStringLiteral("KeyParam%1").arg(j));
            QVERIFY(!param.isEmpty());
            // A KeyParam that starts with 0x05 must carry three or four items.
            if (param[0] == QLatin1String("0x05"))
                QVERIFY(param.size() == 3 || param.size() == 4);
        }

        for (const char* key : {"MM", "DM", "D2M", "D4M", "D8M"}) {
            const QString name = config->GetValue(g, key);
            // Each name must fit the 64-byte name field that images() reads from the firmware
            // header at byte 87.
            QVERIFY(!name.isEmpty() && name.toUtf8().size() <= 64);
        }

        const QStringList advanced = config->GetList(g, "Adveanced");
        QCOMPARE(advanced.size(), 2);
        for (const QString& item : advanced)
            QVERIFY(item == QLatin1String("-1") || item.toInt() >= 0);

        // The wide sensor page carries the lift-off and ripple rows.
        const bool wide = listed(sensor, "SUPPORT_LOD_CAL") && listed(sensor, "SUPPORT_RIPPLE");
        // XIn1 equals 2 exactly when the sensor lacks lift-off calibration or ripple.
        QCOMPARE(config->GetValue(g, "XIn1").toInt() != 2, wide);
    }

    // The page matches sensors by substring and reads a table DPI after the first "I" of a name.
    void sensorNamesStandApart()
    {
        QStringList sensors;
        for (int model = 1; model <= 3; ++model)
            sensors << ConfigIni::Instance()->GetValue(group(model), "Sensor");
        for (const QString& sensor : sensors) {
            QVERIFY(!sensor.isEmpty() && !sensor.contains(QLatin1Char('I')));
            for (const QString& other : sensors)
                QVERIFY(sensor == other || !sensor.contains(other));
        }
        // Drive2's sensor is the only table sensor; codeTable counts one table for the same
        // reason.
        QVERIFY(hasTable(sensors[1]));
        QVERIFY(!hasTable(sensors[0]) && !hasTable(sensors[2]));
    }

    void dpiRoundTrip_data() { model_data(); }

    // Every value the DPI editor can write comes back as itself, in the bits the device keeps.
    void dpiRoundTrip()
    {
        QFETCH(int, model);
        const DpiModel dpi = dpiModel(model);
        // Without a table, 3395 and 3950 codes may use ten bits, up to 1023. Table codes and the
        // other sensors' codes must fit a byte: 12800 DPI with l = 1 encodes as 255, the last
        // allowed value.
        const bool tenBits = dpi.sensor == QLatin1String("3395") || dpi.sensor == QLatin1String("3950");
        const int limit = hasTable(dpi.sensor) ? 255 : (tenBits ? 1023 : 255);
        for (int value : reachable(dpi)) {
            const Encoded e = encode(dpi, value);
            QVERIFY2(e.code >= 0 && e.code <= limit, qPrintable(QString::number(value)));
            QCOMPARE(decode(dpi, e), value);
        }
    }

    // The twelve DPI locks of a table sensor store its code of 100..1200 DPI and read back as that DPI
    // (the other sensors use dpi / 50 - 1). Codes are unique, so every code reads back one DPI.
    void codeTable()
    {
        int tables = 0;
        for (int model = 1; model <= 3; ++model) {
            const QString sensor = ConfigIni::Instance()->GetValue(group(model), "Sensor");
            if (!hasTable(sensor))
                continue;
            ++tables;
            for (int dpi = 100; dpi <= 1200; dpi += 100) {
                const int code = tableCode(sensor, dpi);
                QVERIFY2(code >= 0 && code <= 255, qPrintable(QString::number(dpi)));
                QCOMPARE(tableDpi(sensor, code), dpi);
            }
        }
        QCOMPARE(tables, 1);
        // Names and values are unique across the whole header, not only this table, so no code
        // reads back two ways.
        QCOMPARE(QSet<QString>(m_defineNames.begin(), m_defineNames.end()).size(), m_defineNames.size());
        QCOMPARE(QSet<int>(m_defineValues.begin(), m_defineValues.end()).size(), m_defineValues.size());
    }

    void images_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("targetClass");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::addColumn<uint>("version");
        // The major version is the high byte and the minor the low byte. The file name shows the
        // minor as two hex digits, so 0x0106 gives M1_mouse_v1.06.bin.
        const uint mouseVersions[] = {0x0106, 0x0103, 0x0108};
        // targetClass is 0 for the mouse image and the receiver's class otherwise; key names the
        // Config.ini entry the image's name must equal.
        const struct
        {
            int targetClass;
            const char* key;
            const char* tag;
            uint version;
        } receivers[] = {{1, "DM", "rx1k", 0x0102},
                         {2, "D2M", "rx2k", 0x0103},
                         {4, "D4M", "rx4k", 0x0104},
                         {8, "D8M", "rx8k", 0x0105}};
        // Three models, each with one mouse and four receiver images, make the 15 files that
        // noOtherImages counts.
        for (int model = 1; model <= 3; ++model) {
            const uint mouse = mouseVersions[model - 1];
            QTest::addRow("M%d mouse", model) << model << 0 << "MM"
                                              << QStringLiteral("M%1_mouse_v%2.%3.bin")
                                                     .arg(model)
                                                     .arg(mouse >> 8)
                                                     .arg(mouse & 0xFF, 2, 16, QLatin1Char('0'))
                                              << mouse;
            for (const auto& r : receivers) {
                QTest::addRow("M%d %s", model, r.tag) << model << r.targetClass << r.key
                                                      << QStringLiteral("M%1_%2_v%3.%4.bin")
                                                             .arg(model)
                                                             .arg(r.tag)
                                                             .arg(r.version >> 8)
                                                             .arg(r.version & 0xFF, 2, 16, QLatin1Char('0'))
                                                      << r.version;
            }
        }
    }

    // Exactly one image answers the lookup by kind, CID, MID and Config.ini name.
    void images()
    {
        QFETCH(int, model);
        QFETCH(int, targetClass);
        QFETCH(QString, key);
        QFETCH(QString, file);
        QFETCH(uint, version);
        ConfigIni* config = ConfigIni::Instance();
        const QByteArray name = config->GetValue(group(model), key).toUtf8();
        // Only CID's low byte is compared, against header byte 21.
        const int cid = config->GetValue("Option", "CID").toInt() & 0xFF;
        // Header byte 20 must be 210 for mouse images and 211 for receiver images.
        const int kind = targetClass == 0 ? 210 : 211;

        QStringList matches;
        QByteArray image;
        const QDir dir(programDir() + "/bin");
        // Every image is scanned and matched on header bytes, so a correctly named file with a
        // wrong header is not found.
        for (const QString& entry : dir.entryList({"*.bin"}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            QFile f(dir.filePath(entry));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray data = f.readAll();
            QVERIFY2(data.size() >= 728, qPrintable(entry));
            // The name field ends at its first NUL. With none, indexOf gives -1 and left keeps all
            // 64 bytes.
            const QByteArray headerName = data.mid(87, 64).left(data.mid(87, 64).indexOf('\0'));
            if (uint8_t(data[20]) == kind && uint8_t(data[21]) == cid && uint8_t(data[22]) == model &&
                headerName == name) {
                matches << entry;
                image = data;
            }
        }
        QCOMPARE(matches, QStringList{file});

        // Bytes 0..3 hold FWIM, 4..7 the total size little-endian, byte 8 the target class and
        // 16..19 the version.
        QCOMPARE(image.left(4), QByteArray("FWIM"));
        QCOMPARE(qFromLittleEndian<quint32>(image.constData() + 4), quint32(image.size()));
        QCOMPARE(int(uint8_t(image[8])), targetClass);
        QCOMPARE(qFromLittleEndian<quint32>(image.constData() + 16), quint32(version));
        // The version text shows the minor byte in hexadecimal: digits only, so it reads as decimal too.
        QVERIFY((version & 0x0F) <= 9 && ((version >> 4) & 0x0F) <= 9);
        QByteArray rest = image.left(728);
        // Blanking every checked field (0..8, 16..22 and the name at 87..150) must leave the first
        // 728 bytes all zero.
        rest.replace(0, 9, QByteArray(9, '\0')).replace(16, 7, QByteArray(7, '\0'));
        rest.replace(87, 64, QByteArray(64, '\0'));
        QCOMPARE(rest, QByteArray(728, '\0'));
        // More than 1024 bytes must follow the 728-byte header.
        QVERIFY(image.size() > 728 + 1024);

        // The device library flashes it to that target and reports the same version.
        hidusb::FirmwareHeader header;
        QVERIFY(header.parse(reinterpret_cast<const uint8_t*>(image.constData()), image.size()));
        QCOMPARE(int(header.length), image.size());
        QCOMPARE(header.name, name);
        // A receiver image fits only its own class; a mouse image, with class 0, fits none.
        for (int receiverClass : {1, 2, 4, 8})
            QCOMPARE(header.fitsReceiverClass(receiverClass), receiverClass == targetClass);
        // versionText without its first character must equal the file's version part: 1.06 from
        // M1_mouse_v1.06.bin, taken after the last v with .bin chopped off.
        QCOMPARE(hidusb::versionText(header.version).mid(1), file.section(QLatin1Char('v'), -1).chopped(4));
    }

    // Exactly the 15 images of images_data, so no stray file sits in bin/.
    void noOtherImages() { QCOMPARE(QDir(programDir() + "/bin").entryList({"*.bin"}, QDir::Files).size(), 15); }
};

// No GUI is needed; applicationDirPath still comes from the core application.
QTEST_GUILESS_MAIN(TestProgramData)

#include "tst_programdata.moc"
