/*
 * Builds Qt style sheet strings for the small setting frames from two sources: pictures in a
 * frame's own folder under the program's Picture directory, and colour triples from the Config.ini
 * Option group. Each coloured rule takes its colour through FrameColour, so a missing or broken
 * entry turns into a fixed fallback instead of an invalid rgb(). Picture paths go through StyleUrl
 * before entering a sheet. SetFrameComboList joins the pieces for a drop-down: it makes the list
 * view, styles it and hands it to the box.
 */
#include "widgets/FrameSkin.h"

#include "app/ConfigIni.h"
#include "widgets/MyConmboBox.h"
#include "widgets/StyleUrl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListView>
#include <QStringList>

QString FramePictureDir(const QString& folder)
{
    // applicationDirPath carries no trailing slash, so the separators are added here; the result
    // ends in '/', letting callers append a file name directly, as in pictureDir + "Menu.png".
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/") + folder + QLatin1Char('/');
}

QString FrameColour(const QString& key, const QString& fallback)
{
    // Only items 0 to 2 are read and any extra items are ignored; an empty or two-item list takes
    // the fallback at once.
    const QStringList items = ConfigIni::Instance()->GetList(QStringLiteral("Option"), key);
    if (items.size() < 3)
        return fallback;
    QStringList parts;
    // Each item is trimmed and rewritten with QString::number, so " 0 ,0190, 200" comes out as
    // "0,190,200", while "10,20,300" fails on 300 and returns the whole fallback.
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int value = items.at(i).trimmed().toInt(&ok);
        // One bad item rejects the whole colour, so a control never mixes configured parts with
        // fallback parts.
        if (!ok || value < 0 || value > 255)
            return fallback;
        parts << QString::number(value);
    }
    return parts.join(QLatin1Char(','));
}

QString FrameLabelStyle()
{
    return QStringLiteral("QLabel{color: rgb(") + FrameColour(QStringLiteral("LabelColor")) + QStringLiteral(");}");
}

QString FrameComboStyle(const QString& pictureDir)
{
    // The text colour has no explicit fallback, so it takes the header's white; it serves both the
    // closed field and the pop-up rows.
    const QString text = FrameColour(QStringLiteral("ComboxTextColor"));
    const QString select = FrameColour(QStringLiteral("ComboxSelectColor"), QStringLiteral("0,190,200"));
    const QString button = FrameColour(QStringLiteral("ComboxBackGroundColor"), QStringLiteral("40,40,40"));
    // Disabled boxes get black text from their own rule, while the pop-up rows reuse the field's
    // text colour and the selection colour.
    return QStringLiteral("QComboBox{border: 1px solid gray; color: rgb(") + text +
           QStringLiteral("); border-image: ") + StyleUrl(pictureDir + QStringLiteral("ComboboxBack.png")) +
           QStringLiteral(";}QComboBox:disabled{color: rgb(0,0,0);}"
                          "QComboBox::drop-down:button{border-radius:5px; background:rgb(") +
           button + QStringLiteral(");} QComboBox::down-arrow{image: ") +
           StyleUrl(pictureDir + QStringLiteral("Menu.png")) +
           QStringLiteral("; right: 8px; }QComboBox::down-arrow:on{ image: ") +
           StyleUrl(pictureDir + QStringLiteral("MenuClicked.png")) +
           QStringLiteral(";}QComboBox QAbstractItemView::item{height:25px;}"
                          "QComboBox QAbstractItemView {outline: 0px solid gray; border: 1px  solid gray;color: rgb(") +
           text + QStringLiteral(");selection-background-color: rgb(") + select + QStringLiteral("); }");
}

QListView* NewComboList(QComboBox* combo)
{
    // The view's parent is the box's current pop-up container, so the box's view must already
    // exist when this is called.
    return new QListView(combo->view()->parentWidget());
}

QString FrameComboListStyle()
{
    const QString select = FrameColour(QStringLiteral("ComboxSelectColor"), QStringLiteral("0,190,200"));
    return QStringLiteral("QListView::item:selected{background-color: rgb(") + select +
           QStringLiteral(");}QListView::item:hover{background-color: rgb(") + select + QStringLiteral(");}");
}

void SetFrameComboList(MyConmboBox* combo, int maxVisibleItems, const QString& pictureDir)
{
    auto* view = NewComboList(combo);
    view->setStyleSheet(FrameComboListStyle());
    // The list style is set before setView, so the view arrives in the box already styled.
    combo->setView(view);
    combo->SetListBackgroundOnOpen(pictureDir + QStringLiteral("ComboboxTextBack.png"));
    combo->setMaxVisibleItems(maxVisibleItems);
}

QString FrameSliderStyle(const QString& pictureDir)
{
    // The negative top and bottom margins let the 18-pixel handle reach past the 5-pixel groove.
    return QStringLiteral("QSlider::groove:horizontal { border-radius: 2px;  height: 5px;background:#ffffff}"
                          "QSlider::handle:horizontal{ border-radius: 2px;width:  6px;height: 18px;  margin-top: -9px;"
                          "margin-left: 0px; margin-bottom: -9px;margin-right: 0px; border-image: ") +
           StyleUrl(pictureDir + QStringLiteral("HuaKuai.png")) +
           QStringLiteral(";} QSlider::sub-page:horizontal{border-radius: 2px;background-color: rgb(") +
           FrameColour(QStringLiteral("SliderColor"), QStringLiteral("0,190,200")) +
           QStringLiteral(");}QSlider::add-page:horizontal{border-radius: 2px;background-color: rgb(255, 255, 255);}");
}

QString FrameThinSliderStyle(const QString& pictureDir)
{
    return QStringLiteral("QSlider::groove:horizontal{height: 2px;background: rgba(0,0,0,50);border-radius: 6px;}"
                          "QSlider::handle:horizontal{width: 5px;margin-top: -8px;margin-bottom: -8px;border-image: ") +
           StyleUrl(pictureDir + QStringLiteral("HuaKuai.png")) +
           QStringLiteral(";}QSlider::sub-page:horizontal{background-color: rgb(") +
           FrameColour(QStringLiteral("SliderColor"), QStringLiteral("0,190,200")) +
           QStringLiteral(");}QSlider::add-page:horizontal{background-color: rgb(255, 255, 255);}");
}

QString FrameDisplayStyle(const QString& colourKey, bool border)
{
    // The same body is used for the hover rule, so the display looks the same under the pointer;
    // with border false both rules end in "border: 0px;".
    const QString body = QStringLiteral("{background-color: transparent;color: rgb(") + FrameColour(colourKey) +
                         (border ? QStringLiteral(");border: 1px  solid gray;}") : QStringLiteral(");border: 0px;}"));
    return QStringLiteral("QSpinBox") + body + QStringLiteral("QSpinBox:hover") + body;
}

QString FrameCheckStyle(const QString& pictureDir)
{
    return QStringLiteral("QCheckBox{color: rgb(") + FrameColour(QStringLiteral("LabelColor")) +
           QStringLiteral(");}QCheckBox::indicator:unchecked{image: ") +
           StyleUrl(pictureDir + QStringLiteral("LOD.png")) + QStringLiteral(";}QCheckBox::indicator:checked{image: ") +
           StyleUrl(pictureDir + QStringLiteral("LODCheck.png")) + QStringLiteral(";}");
}

QString FrameSwitchStyle(const QString& objectName, const QString& pictureDir)
{
    const QString base = QStringLiteral("color: rgb(255, 255, 255);border:0px;background-position:center;"
                                        "background-repeat:no-repeat;background-image: ");
    // The '#' selector limits both rules to that one widget; the checked rule repeats the base and
    // swaps only the picture.
    return QLatin1Char('#') + objectName + QStringLiteral("{") + base +
           StyleUrl(pictureDir + QStringLiteral("Close.png")) + QStringLiteral(";}#") + objectName +
           QStringLiteral(":checked{") + base + StyleUrl(pictureDir + QStringLiteral("Open.png")) +
           QStringLiteral(";}");
}

void ClearFrameBorder(QWidget* frame)
{
    // metaObject gives the most derived class, so a QFrame gets "QFrame{border:0px;}";
    // setStyleSheet replaces any sheet the frame already had.
    frame->setStyleSheet(QString::fromLatin1(frame->metaObject()->className()) + QStringLiteral("{border:0px;}"));
}
