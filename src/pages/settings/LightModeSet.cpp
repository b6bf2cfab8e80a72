/*
 * Runs a lighting editor that only affects its own controls. The constructor styles every control
 * from the ScreeInfo pictures, lays out the controls for the combo's current mode and scales the
 * fonts. The three spin boxes hold the colour. The add and reduce buttons step them, swatches A to
 * N load LightPresets entries 0 to 13, and a click on the colour board picks a colour. Every spin
 * box change restyles the preview label. A click outside the spin boxes takes away their focus.
 */
#include "pages/settings/LightModeSet.h"
#include "ui_LightModeSet.h"

#include "app/LanguageTables.h"
#include "app/ScaleFonts.h"
#include "device/PostMsg.h"
#include "widgets/FrameSkin.h"
#include "widgets/LightControls.h"
#include "widgets/MessageDialogSkin.h"
#include "widgets/PictureButtonStyle.h"
#include "widgets/StyleUrl.h"

#include <QCoreApplication>
#include <QMouseEvent>

LightModeSet::LightModeSet(QWidget* parent) : QDialog(parent), ui(new Ui::LightModeSet)
{
    ui->setupUi(this);
    pictureDir = QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/ScreeInfo/");
    setWindowFlags(FramelessDialogFlags());
    applySkin();
    // currentIndexChanged fires only on a change, so the mode shown at start is laid out here by
    // hand.
    on_LightMod_currentIndexChanged(ui->LightMod->currentIndex());
    ScaleFonts(this, ScreenFontScaleFactor(), {});
}

LightModeSet::~LightModeSet()
{
    delete ui;
}

void LightModeSet::applySkin()
{
    const QString& d = pictureDir;
    ui->LightModeSetframe->setStyleSheet(QStringLiteral("#LightModeSetframe{border:0px;background-image: ") +
                                         StyleUrl(d + QStringLiteral("Back.png")) +
                                         QStringLiteral(";background-position:center;background-repeat:no-"
                                                        "repeat;}"));
    const QString label = FrameLabelStyle();
    // All nine caption labels share one label style.
    for (QWidget* w : QList<QWidget*>{ui->label, ui->label_2, ui->label_3, ui->label_6, ui->label_8, ui->label_10,
                                      ui->label_11, ui->label_12, ui->label_13})
        w->setStyleSheet(label);
    ui->label_7->setStyleSheet(LightPictureStyle(QStringLiteral("QLabel"), d + QStringLiteral("ColorBoard.png")));
    for (QWidget* w : QList<QWidget*>{ui->ReduceR, ui->ReduceG, ui->ReduceB})
        w->setStyleSheet(LightPictureStyle(QStringLiteral("QToolButton"), d + QStringLiteral("Reduce.png")));
    for (QWidget* w : QList<QWidget*>{ui->AddR, ui->AddG, ui->AddB})
        w->setStyleSheet(LightPictureStyle(QStringLiteral("QToolButton"), d + QStringLiteral("Add.png")));
    ui->CloseButton->setStyleSheet(PictureButtonStyle(
        d, QStringLiteral("CloseButton.png"), QStringLiteral("CloseHover.png"), QStringLiteral("CloseClick.png")));
    const QString box = LightColourBoxStyle();
    for (QWidget* w : QList<QWidget*>{ui->RSpinBox, ui->GSpinBox, ui->BSpinBox})
        w->setStyleSheet(box);
    ui->LightMod->setStyleSheet(FrameComboStyle(d));
    SetFrameComboList(ui->LightMod, 5, d);
    const QString slider = LightSliderStyle(d + QStringLiteral("Slider.png"), -1);
    ui->horizontalLight->setStyleSheet(slider);
    ui->horizontalSpeed->setStyleSheet(slider);
    ui->labelPreView->setStyleSheet(
        LightPictureStyle(QStringLiteral("QLabel"), d + QStringLiteral("PreviewColor.png")));
    // Each letter names both a button, toolButtonColorA to toolButtonColorN, and its picture,
    // ColorA.png to ColorN.png. The findChild result is used unchecked, so all fourteen buttons
    // must exist in the form.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMN");
    for (const QChar letter : letters) {
        auto* button = findChild<QWidget*>(QStringLiteral("toolButtonColor") + letter);
        button->setStyleSheet(LightPictureStyle(QStringLiteral("QToolButton"),
                                                d + QStringLiteral("Color") + letter + QStringLiteral(".png")));
    }
}

void LightModeSet::on_LightMod_currentIndexChanged(int index)
{
    // No number boxes beside the sliders here.
    ShowLightModeControls(this, index, {ui->horizontalLight}, ui->line, {ui->horizontalSpeed}, ui->line_2);
}

void LightModeSet::updatePreview()
{
    // The preview is derived only from the three spin box values, never from the preset or board
    // that set them.
    ui->labelPreView->setStyleSheet(
        LightPreviewStyle(ui->RSpinBox->value(), ui->GSpinBox->value(), ui->BSpinBox->value()));
}

// These also fire for values set by applyPreset and by the board pick, so every route into the
// spin boxes refreshes the preview.
void LightModeSet::on_RSpinBox_valueChanged(int)
{
    updatePreview();
}
void LightModeSet::on_GSpinBox_valueChanged(int)
{
    updatePreview();
}
void LightModeSet::on_BSpinBox_valueChanged(int)
{
    updatePreview();
}

void LightModeSet::on_AddR_clicked()
{
    // The add buttons pass +1 and the reduce buttons pass -1 for their own channel's box.
    StepColourBox(ui->RSpinBox, 1);
}
void LightModeSet::on_AddG_clicked()
{
    StepColourBox(ui->GSpinBox, 1);
}
void LightModeSet::on_AddB_clicked()
{
    StepColourBox(ui->BSpinBox, 1);
}
void LightModeSet::on_ReduceR_clicked()
{
    StepColourBox(ui->RSpinBox, -1);
}
void LightModeSet::on_ReduceG_clicked()
{
    StepColourBox(ui->GSpinBox, -1);
}
void LightModeSet::on_ReduceB_clicked()
{
    StepColourBox(ui->BSpinBox, -1);
}

// index must lie within LightPresets; the swatches pass 0 to 13. The three setValue calls each
// refresh the preview, so it passes through mixes in between, with red changed before green and
// blue.
void LightModeSet::applyPreset(int index)
{
    ui->RSpinBox->setValue(LightPresets[index].red);
    ui->GSpinBox->setValue(LightPresets[index].green);
    ui->BSpinBox->setValue(LightPresets[index].blue);
}

// Swatch letters map to preset indices in alphabetical order, A to 0 through N to 13, matching the
// picture order in applySkin.
void LightModeSet::on_toolButtonColorA_clicked()
{
    applyPreset(0);
}
void LightModeSet::on_toolButtonColorB_clicked()
{
    applyPreset(1);
}
void LightModeSet::on_toolButtonColorC_clicked()
{
    applyPreset(2);
}
void LightModeSet::on_toolButtonColorD_clicked()
{
    applyPreset(3);
}
void LightModeSet::on_toolButtonColorE_clicked()
{
    applyPreset(4);
}
void LightModeSet::on_toolButtonColorF_clicked()
{
    applyPreset(5);
}
void LightModeSet::on_toolButtonColorG_clicked()
{
    applyPreset(6);
}
void LightModeSet::on_toolButtonColorH_clicked()
{
    applyPreset(7);
}
void LightModeSet::on_toolButtonColorI_clicked()
{
    applyPreset(8);
}
void LightModeSet::on_toolButtonColorJ_clicked()
{
    applyPreset(9);
}
void LightModeSet::on_toolButtonColorK_clicked()
{
    applyPreset(10);
}
void LightModeSet::on_toolButtonColorL_clicked()
{
    applyPreset(11);
}
void LightModeSet::on_toolButtonColorM_clicked()
{
    applyPreset(12);
}
void LightModeSet::on_toolButtonColorN_clicked()
{
    applyPreset(13);
}

void LightModeSet::on_CloseButton_clicked()
{
    PostMsg::GetInstance()->PostSigButtonCheck();
    close();
}

void LightModeSet::mousePressEvent(QMouseEvent* event)
{
    // Only a real press goes on to the focus and colour handling.
    if (event->type() != QEvent::MouseButtonPress)
        return;
    // The point is in the dialog's coordinates and is tested against geometry(), which is given in
    // each widget's parent's coordinates.
    const QPoint p = event->pos();
    if (!ui->RSpinBox->geometry().contains(p) && !ui->GSpinBox->geometry().contains(p) &&
        !ui->BSpinBox->geometry().contains(p)) {
        // A press anywhere outside the three spin boxes takes focus away from all of them and
        // gives it to the dialog.
        ui->RSpinBox->clearFocus();
        ui->GSpinBox->clearFocus();
        ui->BSpinBox->clearFocus();
        setFocus(Qt::OtherFocusReason);
    }
    if (!ui->label_7->geometry().contains(p))
        return;
    int r = 0, g = 0, b = 0;
    // mapFrom turns the dialog point into label_7's own coordinates. When PickBoardColour returns
    // false, the spin boxes keep their values.
    if (!PickBoardColour(ui->label_7, ui->label_7->mapFrom(this, p), &r, &g, &b))
        return;
    ui->RSpinBox->setValue(r);
    ui->GSpinBox->setValue(g);
    ui->BSpinBox->setValue(b);
    // Called even though the setValue calls refresh the preview, so it is restyled when the picked
    // colour equals the current one and no value changed.
    updatePreview();
}

void LightModeSet::SlotAllLanguage(int index)
{
    // Every text comes from ScreenInfoTexts at the given position, with the current text handed
    // over alongside.
    auto text = [index](int position, const QString& current) {
        return LanguageTextOr(ScreenInfoTexts, index, position, current);
    };
    ui->label->setText(text(5, ui->label->text()));
    // The six mode names take positions 6 to 11. The labels then take 13 to 20 in the order
    // written: label_13 17, label_11 18, label_10 19, label_12 20.
    for (int i = 0; i < 6; ++i)
        ui->LightMod->setItemText(i, text(6 + i, ui->LightMod->itemText(i)));
    ui->label_2->setText(text(13, ui->label_2->text()));
    ui->label_3->setText(text(14, ui->label_3->text()));
    ui->label_6->setText(text(15, ui->label_6->text()));
    ui->label_8->setText(text(16, ui->label_8->text()));
    ui->label_13->setText(text(17, ui->label_13->text()));
    ui->label_11->setText(text(18, ui->label_11->text()));
    ui->label_10->setText(text(19, ui->label_10->text()));
    ui->label_12->setText(text(20, ui->label_12->text()));
}
