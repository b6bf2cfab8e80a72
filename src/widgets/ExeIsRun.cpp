/*
 * Shows the already-running and damaged-file message. Its texts come from the language XML file
 * chosen by the macro ini's Language value: SlotChangeLanguage opens the file, readRoot finds
 * EXEIsRun inside the Total root, and readTexts fills the label, the button and the stored texts
 * that the Show functions later put in the label. ShowAlreadyRunning shows the dialog modally.
 * InstallDamagedFileNotice registers a notice that shows it with a path fitted to the label.
 */
#include "widgets/ExeIsRun.h"
#include "ui_ExeIsRun.h"

#include "app/DamagedFile.h"
#include "app/MacroIni.h"
#include "app/ScaleFonts.h"
#include "app/XmlElementSkip.h"
#include "device/PostMsg.h"
#include "widgets/MessageDialogSkin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <QXmlStreamReader>

namespace {

// Any index outside 1 to 5 falls back to the English file.
QString LanguageFileName(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("/Language/1-") + QStringLiteral("简体中文") + QStringLiteral(".xml");
    case 2:
        return QStringLiteral("/Language/2-") + QStringLiteral("繁体中文") + QStringLiteral(".xml");
    case 3:
        return QStringLiteral("/Language/3-Korea.xml");
    case 4:
        return QStringLiteral("/Language/4-Russia.xml");
    case 5:
        return QStringLiteral("/Language/5-Japanese.xml");
    default:
        return QStringLiteral("/Language/0-English.xml");
    }
}

// Whether `text` fits the word-wrapped label as it lays it out.
bool FitsLabel(const QLabel* label, const QString& text)
{
    const QRect room = label->contentsRect();
    // Measured in the label's contents rectangle with its own alignment plus word wrap; the text
    // fits only if neither size exceeds that rectangle.
    const QRect needed = label->fontMetrics().boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// `text` with `path` in its %1, fitted to the label: a path too long for it keeps its start and the file's
// name and loses its middle to an ellipsis. The path may break after each folder.
QString FittedPathText(const QLabel* label, const QString& text, const QString& path)
{
    const QString separator = QDir::separator();
    // A zero-width space after each separator lets word wrap break after a folder; `part` is taken
    // by value, so `path` keeps its plain separators.
    const auto shown = [&](QString part) { return text.arg(part.replace(separator, separator + QChar(0x200B))); };
    const QString whole = shown(path);
    if (FitsLabel(label, whole))
        return whole;
    // The file name's length with its separator: for "/home/u/a.txt", size 13 minus lastIndexOf 7
    // gives 6, "/a.txt".
    const int name = path.size() - path.lastIndexOf(separator);
    // Of `keep` characters, the file's name takes what it can and the start of the path the rest.
    const auto elided = [&](int keep) {
        // With name 6, keep 10 gives "/hom" + "…" + "/a.txt", and keep 4 gives "…" + ".txt".
        const int tail = qMin(keep, name);
        QString head = path.left(keep - tail);
        QString end = path.right(tail);
        // Removes a surrogate half cut off at either edge, so no broken character sits beside the
        // ellipsis.
        if (!head.isEmpty() && head.at(head.size() - 1).isHighSurrogate())
            head.chop(1);
        if (!end.isEmpty() && end.at(0).isLowSurrogate())
            end.remove(0, 1);
        return shown(head + QChar(0x2026) + end);
    };
    // Binary search for the largest `keep` from 0 to size − 1 whose elided text fits. The midpoint
    // rounds up, so `low = keep` always moves forward and the loop ends. If nothing fits, keep 0
    // leaves only the ellipsis.
    int low = 0;
    int high = path.size() - 1;
    while (low < high) {
        const int keep = (low + high + 1) / 2;
        if (FitsLabel(label, elided(keep)))
            low = keep;
        else
            high = keep - 1;
    }
    return elided(low);
}

} // namespace

ExeIsRun::ExeIsRun(QWidget* parent) : QDialog(parent), ui(new Ui::ExeIsRun)
{
    ui->setupUi(this);
    connect(PostMsg::GetInstance(), &PostMsg::SigChangeLanguage, this, &ExeIsRun::SlotChangeLanguage);
    pictureDir = WarningDialogPictureDir();
    setWindowFlags(FramelessDialogFlags());
    applySkin();

    bool ok = false;
    // A missing or non-numeric Language value reads as 0, the English file.
    int index = MacroIni::Instance()->GetValue(QStringLiteral("Language"), QStringLiteral("Language")).toInt(&ok);
    if (!ok)
        index = 0;
    SlotChangeLanguage(index);
    ScaleFonts(this, ScreenFontScaleFactor(), QStringList());
}

ExeIsRun::~ExeIsRun()
{
    delete ui;
}

void ExeIsRun::applySkin()
{
    ApplyMessageSkin(pictureDir, ui->label, ui->CloseButton, ui->DeleteConfirmA, {ui->NewHong});
}

void ExeIsRun::ShowLabel2Text()
{
    ui->label->setText(label2Text);
}

void ExeIsRun::ShowPleaseStopText()
{
    ui->label->setText(pleaseStopText);
}

void ExeIsRun::ShowDamagedFileText(const QString& path, bool startedAnew)
{
    // A file of the per-user folder asks nothing of the user: its name is enough.
    const bool userFile = IsUserFolderFile(path);
    const QString shown = userFile ? QFileInfo(path).fileName() : QDir::toNativeSeparators(path);
    // A language file without the text: its English.
    QString text;
    // A translated text counts only when it holds the %1 for the path; otherwise the built-in
    // English is used.
    if (userFile && startedAnew)
        text = damagedUserFileText.contains(QLatin1String("%1"))
                   ? damagedUserFileText
                   : QStringLiteral("The file %1 was damaged and has been started anew. Your saved macros are kept "
                                    "as they are on this computer.");
    else if (userFile)
        text = unwritableUserFileText.contains(QLatin1String("%1"))
                   ? unwritableUserFileText
                   : QStringLiteral("The file %1 cannot be read or written. Macros are kept, but one saved with "
                                    "its mouse offline may not reach it after a restart.");
    else
        text = damagedFileText.contains(QLatin1String("%1"))
                   ? damagedFileText
                   : QStringLiteral("The file %1 is damaged. Please reinstall the program.");
    // Measured with the font and margins the label is shown with; the dialog keeps its size.
    ui->label->ensurePolished();
    ui->label->setText(FittedPathText(ui->label, text, shown));
}

void ExeIsRun::on_NewHong_clicked()
{
    // Both buttons only close, so exec() returns rejected; ShowAlreadyRunning ignores the result.
    close();
}

void ExeIsRun::on_CloseButton_clicked()
{
    close();
}

void ExeIsRun::SlotChangeLanguage(int index)
{
    // A missing or unreadable file leaves the texts as they were.
    QFile file(QCoreApplication::applicationDirPath() + LanguageFileName(index));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QXmlStreamReader reader(&file);
    // Steps past the document start. The loop ends at the end of the document or at an error,
    // since atEnd() turns true once raiseError has run.
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isStartElement()) {
            // Any root other than Total stops the reading through that error.
            if (reader.name() == QLatin1String("Total"))
                readRoot(reader);
            else
                reader.raiseError(tr("Not a labels file"));
        } else {
            reader.readNext();
        }
    }
    file.close();
}

void ExeIsRun::readRoot(QXmlStreamReader& reader)
{
    reader.readNext();
    while (!reader.atEnd()) {
        // An end element at this level closes the root; the reader steps past it before handing
        // back.
        if (reader.isEndElement()) {
            reader.readNext();
            return;
        }
        if (reader.isStartElement()) {
            if (reader.name() == QLatin1String("EXEIsRun"))
                readTexts(reader);
            else
                skipElement(reader);
        } else {
            reader.readNext();
        }
    }
}

void ExeIsRun::readTexts(QXmlStreamReader& reader)
{
    reader.readNext();
    while (!reader.atEnd()) {
        if (reader.isEndElement()) {
            reader.readNext();
            return;
        }
        if (!reader.isStartElement()) {
            reader.readNext();
            continue;
        }
        const QStringRef name = reader.name();
        enum {
            Message,
            Button,
            Label2,
            PleaseStop,
            DamagedFile,
            DamagedUserFile,
            UnwritableUserFile,
            Other
        } kind = Other;
        if (name == QLatin1String("label"))
            kind = Message;
        else if (name == QLatin1String("NewHong"))
            kind = Button;
        else if (name == QLatin1String("label_2"))
            kind = Label2;
        else if (name == QLatin1String("PleaseStop"))
            kind = PleaseStop;
        else if (name == QLatin1String("DamagedFile"))
            kind = DamagedFile;
        else if (name == QLatin1String("DamagedUserFile"))
            kind = DamagedUserFile;
        else if (name == QLatin1String("UnwritableUserFile"))
            kind = UnwritableUserFile;
        if (kind == Other) {
            skipElement(reader);
            continue;
        }
        const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        // A text with markup inside ends the reading; the texts taken before it stay.
        if (reader.hasError())
            return;
        // Message and Button go straight to the widgets; the other texts wait until a Show
        // function puts them in the label.
        if (kind == Message)
            ui->label->setText(text);
        else if (kind == Button)
            ui->NewHong->setText(text);
        else if (kind == Label2)
            label2Text = text;
        else if (kind == PleaseStop)
            pleaseStopText = text;
        else if (kind == DamagedFile)
            damagedFileText = text;
        else if (kind == DamagedUserFile)
            damagedUserFileText = text;
        else
            unwritableUserFileText = text;
        // Steps past the closing tag that readElementText stops on, so the next pass sees the
        // following sibling.
        if (reader.isEndElement())
            reader.readNext();
    }
}

void ExeIsRun::skipElement(QXmlStreamReader& reader)
{
    SkipXmlElement(reader);
}

int ShowAlreadyRunning()
{
    // Stack-allocated and modal: the function returns only after the user closes the dialog, and
    // the exit code is always 0.
    ExeIsRun dialog;
    dialog.exec();
    return 0;
}

void InstallDamagedFileNotice()
{
    SetDamagedFileNotice([](const QString& path, bool startedAnew) {
        // Widgets need a QApplication; with none, or only a QCoreApplication, the notice is
        // dropped.
        QCoreApplication* app = QCoreApplication::instance();
        if (!qobject_cast<QApplication*>(app))
            return;
        // Not from inside the caller (a window being built, a hot-plug pass): once the event loop runs.
        QTimer::singleShot(0, app, [path, startedAnew] {
            ExeIsRun notice;
            notice.ShowDamagedFileText(path, startedAnew);
            notice.exec();
        });
    });
}
