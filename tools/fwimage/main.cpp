// fwimage: writes a firmware image file for the simulated devices: a 728-byte header followed by
// deterministic pseudo-random payload bytes.
//
//   fwimage --config Config.ini --model 1 --target 8k --version 1.05 --out M1_rx8k_v1.05.bin
//   fwimage --kind receiver --class 8 --cid 10 --mid 1 --name ARV-M1-RX8K --version 1.05 --out x.bin
//
// With --config the name, CID and MID come from the model group; explicit options win over it.

#include "platform/SaveFileCommit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>
#include <QSettings>
#include <QTextCodec>
#include <QTextStream>

#include <cstdint>

namespace {

// Bytes before the payload. buildImage hashes exactly this many bytes to seed the payload, so
// changing the value changes every generated payload as well as the layout.
constexpr int HeaderSize = 728;
// The name field covers header bytes 87 to 150; bytes past the name's length stay zero because the
// image starts zero-filled.
constexpr int NameOffset = 87;
constexpr int NameSize = 64;
// These are written to header byte 20. main accepts only these two values, and a spec whose kind
// is still 0 means neither --target nor --kind was given.
constexpr uint8_t KindMouse = 210;
constexpr uint8_t KindReceiver = 211;

// Collects every header field before any file is touched: the config file fills name, CID and MID,
// explicit options then overwrite single fields, and main checks the whole spec before buildImage
// sees it.
struct ImageSpec
{
    uint8_t kind = 0;
    uint8_t targetClass = 0; // 0 mouse, else receiver class 1, 2, 4 or 8
    uint32_t version = 0;
    uint8_t cid = 0;
    uint8_t mid = 0;
    QByteArray name;
    // main replaces this with the --payload value, whose default text is also 4096.
    int payloadSize = 4096;
};

// Returns 1 so that main can report and exit in one statement, as in return fail(...).
int fail(const QString& message)
{
    QTextStream(stderr) << "fwimage: " << message << '\n';
    return 1;
}

// Little-endian: byte offset+i gets bits 8i to 8i+7, so 4824 (0x12D8) is written as D8 12 00 00.
// The caller must leave four bytes from offset.
void putLe32(QByteArray& data, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        data[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// "1.06" or "v1.06": major in decimal, minor as two hexadecimal digits (the program's version text).
bool parseVersion(QString text, uint32_t* version)
{
    // Only one leading v or V is dropped.
    if (text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V')))
        text.remove(0, 1);
    const QStringList parts = text.split(QLatin1Char('.'));
    // The minor part must be exactly two characters, so 1.6 and 1.006 are refused while 1.06 and
    // 1.0A pass.
    if (parts.size() != 2 || parts[1].size() != 2)
        return false;
    bool majorOk = false, minorOk = false;
    const uint major = parts[0].toUInt(&majorOk, 10);
    const uint minor = parts[1].toUInt(&minorOk, 16);
    // Limiting the major part to 24 bits keeps the shift by 8 inside 32 bits. For example, 1.06
    // gives (1 << 8) | 0x06 = 0x106, and v2.1A gives 0x21A.
    if (!majorOk || !minorOk || major > 0xFFFFFF)
        return false;
    *version = (major << 8) | minor;
    return true;
}

// Matches the text case-insensitively against the five names; class 0 selects the mouse kind and
// any other class the receiver kind. With no match, both outputs keep their values and false is
// returned.
bool parseTarget(const QString& text, uint8_t* kind, uint8_t* targetClass)
{
    static const struct
    {
        const char* name;
        uint8_t targetClass;
    } targets[] = {{"mouse", 0}, {"1k", 1}, {"2k", 2}, {"4k", 4}, {"8k", 8}};
    for (const auto& target : targets) {
        if (text.compare(QLatin1String(target.name), Qt::CaseInsensitive) == 0) {
            *kind = target.targetClass == 0 ? KindMouse : KindReceiver;
            *targetClass = target.targetClass;
            return true;
        }
    }
    return false;
}

QString decodeBase64(const QString& coded)
{
    // Spaces and line breaks are stripped from the decoded text, not from the input, so blanks
    // inside a stored name or number are gone before the emptiness check or toInt.
    QString text = QString::fromUtf8(QByteArray::fromBase64(coded.toUtf8()));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char(' '));
    return text;
}

// Name, CID and MID of one model and target from Config.ini, decoded as the program decodes them.
bool readConfig(const QString& path, int model, uint8_t targetClass, ImageSpec* spec, QString* error)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec(QTextCodec::codecForName("UTF-8"));
    // A file that yields no groups counts as unreadable too, since QSettings reports no error for
    // a path with no file.
    if (settings.status() != QSettings::NoError || settings.childGroups().isEmpty()) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QString group = QStringLiteral("Drive%1/").arg(model);
    const char* nameKey = "MM";
    // The name key follows the target class; class 0, and any class outside 1, 2, 4 and 8, falls
    // back to MM.
    switch (targetClass) {
    case 1:
        nameKey = "DM";
        break;
    case 2:
        nameKey = "D2M";
        break;
    case 4:
        nameKey = "D4M";
        break;
    case 8:
        nameKey = "D8M";
        break;
    default:
        break;
    }
    const QString name = decodeBase64(settings.value(group + QLatin1String(nameKey)).toString());
    bool midOk = false, cidOk = false;
    // MID is read as plain text under the model group, while CID comes from the shared Option
    // group and is base64-decoded first, so one CID serves every model.
    const int mid = settings.value(group + QStringLiteral("MID")).toString().toInt(&midOk);
    const int cid = decodeBase64(settings.value(QStringLiteral("Option/CID")).toString()).toInt(&cidOk);
    if (name.isEmpty() || !midOk || !cidOk) {
        *error = QStringLiteral("model %1 in %2 lacks %3, MID or CID").arg(model).arg(path, QLatin1String(nameKey));
        return false;
    }
    spec->name = name.toUtf8();
    // Only the low byte is kept, so a MID of 258 becomes 2.
    spec->mid = uint8_t(mid & 0xFF);
    spec->cid = uint8_t(cid & 0xFF);
    return true;
}

QByteArray buildImage(const ImageSpec& spec)
{
    // The image starts zero-filled, so every header byte not set below, including the tail of the
    // name field, is zero when hashed.
    QByteArray data(HeaderSize + spec.payloadSize, '\0');
    data[0] = 'F';
    data[1] = 'W';
    data[2] = 'I';
    data[3] = 'M';
    // The size field counts header plus payload, for example 728 + 4096 = 4824.
    putLe32(data, 4, uint32_t(data.size()));
    data[8] = char(spec.targetClass);
    putLe32(data, 16, spec.version);
    data[20] = char(spec.kind);
    data[21] = char(spec.cid);
    data[22] = char(spec.mid);
    // main has already limited the name to 1 to 64 bytes with no NUL, so it fits in the name
    // field.
    for (int i = 0; i < spec.name.size(); ++i)
        data[NameOffset + i] = spec.name[i];

    // The payload follows from the header alone, so regenerating gives the same bytes.
    uint32_t state = 2166136261u;
    // An FNV-1a style hash: each header byte is xored in, then the state is multiplied modulo
    // 2^32. Any header change, such as a new version, therefore changes the whole payload.
    for (int i = 0; i < HeaderSize; ++i)
        state = (state ^ uint8_t(data[i])) * 16777619u;
    // A xorshift state of zero would stay zero and give an all-zero payload, so it is moved to 1.
    if (state == 0)
        state = 1;
    // One xorshift step per payload byte; the top 8 bits of the state become the byte.
    for (int i = HeaderSize; i < data.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        data[i] = char(state >> 24);
    }
    return data;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a firmware image file (728-byte header, then payload)."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Image file to write."),
                                       QStringLiteral("file"));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Version, e.g. 1.06."),
                                           QStringLiteral("version"));
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("Config.ini to take ids from."),
                                          QStringLiteral("file"));
    const QCommandLineOption modelOption(QStringLiteral("model"), QStringLiteral("Model group number (DriveN)."),
                                         QStringLiteral("n"));
    const QCommandLineOption targetOption(QStringLiteral("target"), QStringLiteral("mouse, 1k, 2k, 4k or 8k."),
                                          QStringLiteral("target"));
    const QCommandLineOption kindOption(QStringLiteral("kind"), QStringLiteral("mouse or receiver."),
                                        QStringLiteral("kind"));
    const QCommandLineOption classOption(QStringLiteral("class"), QStringLiteral("Receiver class 1, 2, 4 or 8."),
                                         QStringLiteral("n"));
    const QCommandLineOption cidOption(QStringLiteral("cid"), QStringLiteral("Customer id."), QStringLiteral("n"));
    const QCommandLineOption midOption(QStringLiteral("mid"), QStringLiteral("Model id."), QStringLiteral("n"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Image name (at most 64 bytes)."),
                                        QStringLiteral("text"));
    const QCommandLineOption payloadOption(QStringLiteral("payload"), QStringLiteral("Payload size in bytes."),
                                           QStringLiteral("bytes"), QStringLiteral("4096"));
    parser.addOptions({outOption, versionOption, configOption, modelOption, targetOption, kindOption, classOption,
                       cidOption, midOption, nameOption, payloadOption});
    parser.process(app);

    ImageSpec spec;
    // The version is checked before anything else because every path needs it.
    if (!parser.isSet(outOption) || !parser.isSet(versionOption))
        return fail(QStringLiteral("--out and --version are required"));
    if (!parseVersion(parser.value(versionOption), &spec.version))
        return fail(QStringLiteral("bad version %1 (expected major.mm)").arg(parser.value(versionOption)));

    // The target is parsed before the config because readConfig chooses its name key from
    // spec.targetClass.
    if (parser.isSet(targetOption) && !parseTarget(parser.value(targetOption), &spec.kind, &spec.targetClass))
        return fail(QStringLiteral("bad target %1").arg(parser.value(targetOption)));
    if (parser.isSet(configOption)) {
        if (!parser.isSet(modelOption) || !parser.isSet(targetOption))
            return fail(QStringLiteral("--config needs --model and --target"));
        QString error;
        // A model number that is not an integer becomes 0, so the group Drive0 is read.
        if (!readConfig(parser.value(configOption), parser.value(modelOption).toInt(), spec.targetClass, &spec, &error))
            return fail(error);
    }

    // Options applied after the config override it field by field; --kind is matched
    // case-sensitively, unlike --target.
    if (parser.isSet(kindOption)) {
        const QString kind = parser.value(kindOption);
        if (kind == QLatin1String("mouse"))
            spec.kind = KindMouse;
        else if (kind == QLatin1String("receiver"))
            spec.kind = KindReceiver;
        else
            return fail(QStringLiteral("bad kind %1").arg(kind));
    }
    if (parser.isSet(classOption))
        spec.targetClass = uint8_t(parser.value(classOption).toUInt());
    if (parser.isSet(cidOption))
        spec.cid = uint8_t(parser.value(cidOption).toUInt() & 0xFF);
    if (parser.isSet(midOption))
        spec.mid = uint8_t(parser.value(midOption).toUInt() & 0xFF);
    if (parser.isSet(nameOption))
        spec.name = parser.value(nameOption).toUtf8();
    // Unparsable text gives 0, which the range check below accepts as an empty payload.
    spec.payloadSize = parser.value(payloadOption).toInt();

    // kind is still 0 here when neither --target nor --kind was given.
    if (spec.kind != KindMouse && spec.kind != KindReceiver)
        return fail(QStringLiteral("give --target or --kind"));
    // A receiver chosen with --kind but with no --target or --class keeps class 0 and is refused
    // here.
    const bool classOk = spec.kind == KindMouse ? spec.targetClass == 0
                                                : (spec.targetClass == 1 || spec.targetClass == 2 ||
                                                   spec.targetClass == 4 || spec.targetClass == 8);
    if (!classOk)
        return fail(QStringLiteral("class %1 does not fit the kind").arg(spec.targetClass));
    // The name field's padding is NUL, so an embedded NUL could not be told from the end of the
    // name.
    if (spec.name.isEmpty() || spec.name.size() > NameSize || spec.name.contains('\0'))
        return fail(QStringLiteral("the name must hold 1 to %1 bytes").arg(NameSize));
    if (spec.payloadSize < 0 || spec.payloadSize > 16 * 1024 * 1024)
        return fail(QStringLiteral("bad payload size"));

    // QSaveFile writes to a temporary file, and the target path is replaced only on commit, which
    // goes through platform::commitSaveFile.
    QSaveFile file(parser.value(outOption));
    if (!file.open(QIODevice::WriteOnly) || file.write(buildImage(spec)) < 0 || !platform::commitSaveFile(file))
        return fail(QStringLiteral("cannot write %1").arg(parser.value(outOption)));
    return 0;
}
