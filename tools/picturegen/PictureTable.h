#pragma once

// Every picture the windows name, as the generator draws it. The picture test reads the same table, so a
// name added here is both drawn and checked. Later windows add their folders at the end.

#include <cstring>

namespace picturegen {

enum class Art {
    DeviceWindowBack, // per-device window background
    ChoicePageBack,   // device-choice page background
    PairDialogBack,   // pairing dialog background, rounded (the dialog is translucent)
    MessageBack,      // message and wait dialog background
    Logo,             // tray icon
    Battery,          // battery outline; the progress bar fills its inside
    ChargeMark,       // lightning bolt over the battery bar
    PageButtonMapping,
    PageSensor,
    PageMacro,
    PageSettings,
    PageLight,
    BackArrow,
    WindowMinimise,
    WindowClose,
    SmallClose, // close glyph without a backdrop, for the small pairing dialog
    RepairButton,
    TileArrowLeft,
    TileArrowRight,
    ComboField,
    ComboPopup,
    ComboArrowDown,
    ComboArrowUp,
    TileOnline,
    TileOffline,
    TileUnknown,
    OfflineMark,
    LinkRadio,
    LinkCable,
    RateBadge, // variant = rate in kHz
    InfoMark,
    ActionButton,    // text button backdrop; variant is a Tone
    UpdateButton,    // text button backdrop with the update-available dot
    CheckBox,        // variant 0 clear, 1 ticked
    MouseDrawing,    // the mouse of the button page, transparent around it; variant is the product (0, 1)
    OptionStrip,     // second-level option of the button page; variant 1 chosen
    SelectorStrip,   // physical-button selector; variant 1 chosen
    RowNumber,       // disc behind a selector's row number
    CategoryStrip,   // first-level option; variant bit 0 chosen, bit 1 opens a page of options
    NumberBadge,     // numbered badge on the mouse drawing; variant is a State
    ProfileIcon,     // the icon beside the profile box
    BottomBand,      // the band behind the button lists
    RateButton,      // report-rate button backdrop; variant Normal or Pressed (checked)
    SwitchToggle,    // on/off switch; variant 0 off, 1 on
    DpiMarker,       // the current-level marker under the DPI level row; variant is a State
    SliderHandle,    // value slider handle
    StepGlyph,       // variant 0 minus, 1 plus
    LevelBackdrop,   // DPI level button; variant 0 normal, 1 selected
    ColourBarFrame,  // drawn over a DPI level's colour; variant 0 normal, 1 selected
    SectionMark,     // small accent mark before a section title
    MouseIcon,       // a small mouse outline in front of a text link
    ColourBoard,     // hue band to pick a colour from, pure red at its left end
    ColourSwatch,    // a preset colour; variant = preset index 0 to 13
    PreviewSwatch,   // the colour preview before the first pick
    StepPlus,        // +1 of a colour row
    StepMinus,       // -1 of a colour row
    LightDialogBack, // light-mode dialog background
    ScrollArrow,     // list scroll-bar arrow; variant 0 up, 1 down
    RecordButton,    // recording button backdrop; variant bit 0 hover, bit 1 the stop mark instead of the dot
    EventIcon,       // macro event mark; variant 0 press, 1 release, 2 delay
    PictureSlot,     // a screen picture slot with a small picture mark; variant 1 chosen
};

// State of a button picture.
enum State {
    Normal = 0,
    Hover = 1,
    Pressed = 2, // also the checked page button
};

// Colour of a text button backdrop.
enum Tone {
    AccentTone = 0,
    AccentPressedTone = 1,
    SuccessTone = 2,
    FailureTone = 3,
};

struct PictureSpec
{
    const char* folder;
    const char* name;
    int width;
    int height;
    Art art;
    int variant; // State for buttons, a number for badges and backdrops
    const char* what;
};

inline constexpr PictureSpec Pictures[] = {
    // Top-level window and per-device window.
    {"Dialog", "BackGround.png", 1020, 700, Art::DeviceWindowBack, 0, "per-device window background"},
    {"Dialog", "Logo.png", 64, 64, Art::Logo, 0, "tray icon"},
    {"Dialog", "AppIcon.png", 256, 256, Art::Logo, 0, "icon of the installed program's menu entry"},
    {"Dialog", "Battery.png", 43, 20, Art::Battery, 0, "battery outline around the level bar"},
    {"Dialog", "Charg.png", 17, 7, Art::ChargeMark, 0, "charging mark over the battery"},
    {"Dialog", "Home.png", 30, 30, Art::PageButtonMapping, Normal, "button page tab"},
    {"Dialog", "HomeHover.png", 30, 30, Art::PageButtonMapping, Hover, "button page tab, hover"},
    {"Dialog", "HomeChecked.png", 30, 30, Art::PageButtonMapping, Pressed, "button page tab, current"},
    {"Dialog", "Sensor.png", 30, 30, Art::PageSensor, Normal, "sensor page tab"},
    {"Dialog", "SensorHover.png", 30, 30, Art::PageSensor, Hover, "sensor page tab, hover"},
    {"Dialog", "SensorChecked.png", 30, 30, Art::PageSensor, Pressed, "sensor page tab, current"},
    {"Dialog", "Macro.png", 30, 30, Art::PageMacro, Normal, "macro page tab"},
    {"Dialog", "MacroHover.png", 30, 30, Art::PageMacro, Hover, "macro page tab, hover"},
    {"Dialog", "MacroChecked.png", 30, 30, Art::PageMacro, Pressed, "macro page tab, current"},
    {"Dialog", "Setting.png", 30, 30, Art::PageSettings, Normal, "settings page tab"},
    {"Dialog", "SettingHover.png", 30, 30, Art::PageSettings, Hover, "settings page tab, hover"},
    {"Dialog", "SettingClick.png", 30, 30, Art::PageSettings, Pressed, "settings page tab, current"},
    {"Dialog", "Light.png", 30, 30, Art::PageLight, Normal, "lighting tab"},
    {"Dialog", "LightHover.png", 30, 30, Art::PageLight, Hover, "lighting tab, hover"},
    {"Dialog", "LightChecked.png", 30, 30, Art::PageLight, Pressed, "lighting tab, current"},
    {"Dialog", "PageChange.png", 34, 30, Art::BackArrow, Normal, "back to the device list"},
    {"Dialog", "PageChangeHover.png", 34, 30, Art::BackArrow, Hover, "back arrow, hover"},
    {"Dialog", "PageChangeClick.png", 34, 30, Art::BackArrow, Pressed, "back arrow, pressed"},
    {"Dialog", "Min.png", 20, 20, Art::WindowMinimise, Normal, "minimise"},
    {"Dialog", "MinHover.png", 20, 20, Art::WindowMinimise, Hover, "minimise, hover"},
    {"Dialog", "MinClick.png", 20, 20, Art::WindowMinimise, Pressed, "minimise, pressed"},
    {"Dialog", "Close.png", 20, 20, Art::WindowClose, Normal, "close"},
    {"Dialog", "CloseHover.png", 20, 20, Art::WindowClose, Hover, "close, hover"},
    {"Dialog", "CloseClick.png", 20, 20, Art::WindowClose, Pressed, "close, pressed"},

    // Device-choice page and its tiles.
    {"DialogChange", "MainBack.png", 1020, 700, Art::ChoicePageBack, 0, "device-choice page background"},
    {"DialogChange", "Min.png", 20, 20, Art::WindowMinimise, Normal, "minimise"},
    {"DialogChange", "MinHover.png", 20, 20, Art::WindowMinimise, Hover, "minimise, hover"},
    {"DialogChange", "MinClick.png", 20, 20, Art::WindowMinimise, Pressed, "minimise, pressed"},
    {"DialogChange", "Close.png", 20, 20, Art::WindowClose, Normal, "close"},
    {"DialogChange", "CloseHover.png", 20, 20, Art::WindowClose, Hover, "close, hover"},
    {"DialogChange", "CloseClick.png", 20, 20, Art::WindowClose, Pressed, "close, pressed"},
    {"DialogChange", "Repair.png", 36, 33, Art::RepairButton, 0, "repair button (failed update waiting)"},
    {"DialogChange", "Left.png", 46, 46, Art::TileArrowLeft, Normal, "previous tile page"},
    {"DialogChange", "LeftClick.png", 46, 46, Art::TileArrowLeft, Hover, "previous tile page, hover"},
    {"DialogChange", "Right.png", 46, 46, Art::TileArrowRight, Normal, "next tile page"},
    {"DialogChange", "RightClick.png", 46, 46, Art::TileArrowRight, Hover, "next tile page, hover"},
    {"DialogChange", "ComboboxBack.png", 142, 26, Art::ComboField, 0, "language box field"},
    {"DialogChange", "ComboboxTextBack.png", 142, 77, Art::ComboPopup, 0, "language box pop-up"},
    {"DialogChange", "Menu.png", 12, 8, Art::ComboArrowDown, 0, "language box arrow"},
    {"DialogChange", "MenuClicked.png", 12, 8, Art::ComboArrowUp, 0, "language box arrow, open"},
    {"DialogChange", "OnLine0.png", 284, 360, Art::TileOnline, 0, "tile: our mouse, online"},
    {"DialogChange", "DisOnlin0.png", 284, 360, Art::TileOffline, 0, "tile: our mouse, offline"},
    {"DialogChange", "Unknow.png", 284, 360, Art::TileUnknown, 0, "tile: unlisted model"},
    {"DialogChange", "DisOnline.png", 32, 32, Art::OfflineMark, 0, "offline mark"},
    {"DialogChange", "OnLineWifi.png", 32, 32, Art::LinkRadio, 0, "link icon: receiver (radio)"},
    {"DialogChange", "OnLineUsb.png", 32, 32, Art::LinkCable, 0, "link icon: cable"},
    {"DialogChange", "1KHz.png", 42, 26, Art::RateBadge, 1, "rate badge 1K"},
    {"DialogChange", "2KHz.png", 42, 26, Art::RateBadge, 2, "rate badge 2K"},
    {"DialogChange", "4KHz.png", 42, 26, Art::RateBadge, 4, "rate badge 4K"},
    {"DialogChange", "8KHz.png", 42, 26, Art::RateBadge, 8, "rate badge 8K"},

    // Pairing dialog.
    {"Setting", "BackSecondPage.png", 458, 242, Art::PairDialogBack, 0, "pairing dialog background"},
    {"Setting", "Picture.png", 14, 14, Art::InfoMark, 0, "mark beside the pairing steps"},
    {"Setting", "CloseSecondPage.png", 14, 14, Art::SmallClose, Normal, "close"},
    {"Setting", "CloseSecondPageHover.png", 14, 14, Art::SmallClose, Hover, "close, hover"},
    {"Setting", "CloseSecondPageClick.png", 14, 14, Art::SmallClose, Pressed, "close, pressed"},
    {"Setting", "Pair.png", 154, 32, Art::ActionButton, AccentTone, "pairing button"},
    {"Setting", "PairSuccess.png", 154, 32, Art::ActionButton, SuccessTone, "pairing button, paired"},
    {"Setting", "PairFail.png", 154, 32, Art::ActionButton, FailureTone, "pairing button, failed"},

    // Message dialogs, wait dialog, already-running dialog, new-firmware panel.
    {"WarningDialog", "BackGround.png", 300, 140, Art::MessageBack, 0, "message dialog background"},
    {"WarningDialog", "Close.png", 20, 20, Art::WindowClose, Normal, "close"},
    {"WarningDialog", "CloseHover.png", 20, 20, Art::WindowClose, Hover, "close, hover"},
    {"WarningDialog", "CloseClick.png", 20, 20, Art::WindowClose, Pressed, "close, pressed"},
    {"WarningDialog", "Confirm.png", 90, 24, Art::ActionButton, AccentTone, "OK / Cancel button"},
    {"WarningDialog", "ConfirmClick.png", 90, 24, Art::ActionButton, AccentPressedTone, "OK / Cancel button, pressed"},
    {"WarningDialog", "ConFirm.png", 90, 24, Art::ActionButton, AccentTone, "offline notice OK button"},
    {"WarningDialog", "ConFirmClick.png", 90, 24, Art::ActionButton, AccentPressedTone, "offline notice OK, pressed"},
    {"WarningDialog", "CheckBox.png", 14, 14, Art::CheckBox, 0, "check box, clear"},
    {"WarningDialog", "CheckBoxCheck.png", 14, 14, Art::CheckBox, 1, "check box, ticked"},

    // Settings page: the update button.
    {"FormSetting", "Confirm.png", 128, 26, Art::ActionButton, AccentTone, "update button, up to date"},
    {"FormSetting", "WaitUpdate.png", 128, 26, Art::UpdateButton, Normal, "update button, update available"},
    {"FormSetting", "WaitUpdateHover.png", 128, 26, Art::UpdateButton, Hover, "update button, update, hover"},

    // Settings page, its receiver LED dialog and the firmware window.
    {"FormSetting", "Title.png", 16, 10, Art::SectionMark, 0, "section title mark"},
    {"FormSetting", "PariButton.png", 112, 26, Art::ActionButton, AccentTone, "pairing button"},
    {"FormSetting", "Mouse.png", 14, 20, Art::MouseIcon, 0, "mouse icon before the mouse-settings link"},
    {"FormSetting", "ComboboxBack.png", 142, 30, Art::ComboField, 0, "language box field"},
    {"FormSetting", "ComboboxTextBack.png", 142, 77, Art::ComboPopup, 0, "language box pop-up"},
    {"FormSetting", "Menu.png", 12, 8, Art::ComboArrowDown, 0, "language box arrow"},
    {"FormSetting", "MenuClicked.png", 12, 8, Art::ComboArrowUp, 0, "language box arrow, open"},
    {"FormSetting", "CheckBox.png", 14, 14, Art::CheckBox, 0, "option box, clear"},
    {"FormSetting", "CheckBoxChecked.png", 14, 14, Art::CheckBox, 1, "option box, ticked"},
    {"FormSetting", "CheckBox2.png", 14, 14, Art::CheckBox, 0, "receiver LED mode box, clear"},
    {"FormSetting", "CheckBoxCheck.png", 14, 14, Art::CheckBox, 1, "receiver LED mode box, ticked"},
    {"FormSetting", "Picture.png", 14, 14, Art::InfoMark, 0, "mark beside a version that could not be updated"},
    {"FormSetting", "Back.png", 638, 318, Art::MessageBack, 0, "receiver LED dialog background"},
    {"FormSetting", "Close.png", 20, 20, Art::WindowClose, Normal, "close"},
    {"FormSetting", "CloseHover.png", 20, 20, Art::WindowClose, Hover, "close, hover"},
    {"FormSetting", "CloseClick.png", 20, 20, Art::WindowClose, Pressed, "close, pressed"},
    {"WarningDialog", "ok_nr.png", 120, 24, Art::ActionButton, AccentTone, "firmware window button"},
    {"WarningDialog", "ok_enter.png", 120, 24, Art::ActionButton, AccentPressedTone, "firmware window button, hover"},

    // Button page: the mouse drawing the numbered buttons sit on.
    {"Buttoninterface/Velloc", "mouse0.png", 432, 356, Art::MouseDrawing, 0, "Velloc's mouse under its badges"},
    {"Buttoninterface/Morvane", "mouse0.png", 432, 356, Art::MouseDrawing, 1, "Morvane's mouse under its badges"},
    {"Buttoninterface", "CMenuTitle.png", 174, 22, Art::OptionStrip, 0, "option"},
    {"Buttoninterface", "CMenuTitleChecked.png", 174, 22, Art::OptionStrip, 1, "option, chosen"},
    {"Buttoninterface", "AMenuTitle.png", 262, 26, Art::SelectorStrip, 0, "button selector"},
    {"Buttoninterface", "AMenuTitleChecked.png", 262, 26, Art::SelectorStrip, 1, "button selector, chosen"},
    {"Buttoninterface", "LabelNumber.png", 24, 24, Art::RowNumber, 0, "row number disc"},
    {"Buttoninterface", "ComboboxBack.png", 128, 24, Art::ComboField, 0, "profile and debounce list field"},
    {"Buttoninterface", "ComboboxTextBack.png", 128, 100, Art::ComboPopup, 0, "profile and debounce list pop-up"},
    {"Buttoninterface", "Menu.png", 12, 8, Art::ComboArrowDown, 0, "profile and debounce list arrow"},
    {"Buttoninterface", "MenuClicked.png", 12, 8, Art::ComboArrowUp, 0, "profile and debounce list arrow, open"},
    {"Buttoninterface", "Reset.png", 90, 26, Art::ActionButton, AccentTone, "reset, import, export"},
    {"Buttoninterface", "ResetHover.png", 90, 26, Art::UpdateButton, Hover + 10, "reset, import, export, hover"},
    {"Buttoninterface", "ResetClick.png", 90, 26, Art::ActionButton, AccentPressedTone,
     "reset, import, export, pressed"},
    {"Buttoninterface", "NumberOrigin.png", 38, 38, Art::NumberBadge, Normal, "badge on the mouse"},
    {"Buttoninterface", "NumberHover.png", 38, 38, Art::NumberBadge, Hover, "badge on the mouse, hover"},
    {"Buttoninterface", "NumberClick.png", 38, 38, Art::NumberBadge, Pressed, "badge on the mouse, pressed"},
    {"Buttoninterface", "BMenuTitle.png", 164, 22, Art::CategoryStrip, 0, "function"},
    {"Buttoninterface", "BMenuTitleChecked.png", 164, 22, Art::CategoryStrip, 1, "function, chosen"},
    {"Buttoninterface", "BMenuTitleB.png", 164, 22, Art::CategoryStrip, 2, "function with options"},
    {"Buttoninterface", "BMenuTitleCheckedB.png", 164, 22, Art::CategoryStrip, 3, "function with options, chosen"},
    {"Buttoninterface", "Config.png", 20, 14, Art::ProfileIcon, 0, "profile icon"},
    {"Buttoninterface", "TiltleBack.png", 862, 216, Art::BottomBand, 0, "band behind the button lists"},

    // Sensor page and its DPI level editor.
    {"Sensor", "Level.png", 30, 30, Art::DpiMarker, Normal, "current DPI level marker"},
    {"Sensor", "LevelHover.png", 30, 30, Art::DpiMarker, Hover, "current DPI level marker, hover"},
    {"Sensor", "ComboboxBack.png", 130, 30, Art::ComboField, 0, "list field"},
    {"Sensor", "ComboboxTextBack.png", 130, 77, Art::ComboPopup, 0, "list pop-up"},
    {"Sensor", "Menu.png", 12, 8, Art::ComboArrowDown, 0, "list arrow"},
    {"Sensor", "MenuClicked.png", 12, 8, Art::ComboArrowUp, 0, "list arrow, open"},
    {"Sensor", "HuaKuai.png", 6, 18, Art::SliderHandle, 0, "slider handle"},
    {"Sensor", "Reduce.png", 14, 4, Art::StepGlyph, 0, "DPI step down"},
    {"Sensor", "Add.png", 14, 14, Art::StepGlyph, 1, "DPI step up"},
    {"Sensor", "MinA.png", 54, 56, Art::LevelBackdrop, 0, "DPI level button"},
    {"Sensor", "MaxA.png", 68, 70, Art::LevelBackdrop, 1, "DPI level button, selected"},
    {"Sensor", "MinB.png", 50, 12, Art::ColourBarFrame, 0, "DPI level colour bar"},
    {"Sensor", "MaxB.png", 66, 14, Art::ColourBarFrame, 1, "DPI level colour bar, selected"},
    {"Sensor", "CheckBox.png", 14, 14, Art::CheckBox, 0, "check box, clear"},
    {"Sensor", "CheckBoxChecked.png", 14, 14, Art::CheckBox, 1, "check box, ticked"},
    {"Sensor", "Title.png", 16, 10, Art::SectionMark, 0, "mark before a section title"},
    // Sensor page frames: report rate, switches, check boxes of the variants.
    {"Sensor", "ReportRate.png", 74, 26, Art::RateButton, Normal, "report-rate button"},
    {"Sensor", "ReportRateClick.png", 74, 26, Art::RateButton, Pressed, "report-rate button, checked"},
    {"Sensor", "Close.png", 36, 18, Art::SwitchToggle, 0, "sensor switch, off"},
    {"Sensor", "Open.png", 36, 18, Art::SwitchToggle, 1, "sensor switch, on"},
    {"Sensor", "LOD.png", 14, 14, Art::CheckBox, 0, "choice box, clear"},
    {"Sensor", "LODCheck.png", 14, 14, Art::CheckBox, 1, "choice box, ticked"},

    // Idle light-off list (settings and lighting pages).
    {"Light", "ComboboxBack.png", 131, 34, Art::ComboField, 0, "idle-time list field"},
    {"Light", "ComboboxTextBack.png", 131, 275, Art::ComboPopup, 0, "idle-time list pop-up"},
    {"Light", "Menu.png", 12, 8, Art::ComboArrowDown, 0, "idle-time list arrow"},
    {"Light", "MenuClicked.png", 12, 8, Art::ComboArrowUp, 0, "idle-time list arrow, open"},

    // Lighting page.
    {"Light", "HuaKuai.png", 6, 18, Art::SliderHandle, 0, "brightness and speed slider handle"},
    {"Light", "Close.png", 36, 18, Art::SwitchToggle, 0, "lights-off-while-moving switch, off"},
    {"Light", "Open.png", 36, 18, Art::SwitchToggle, 1, "lights-off-while-moving switch, on"},
    {"Light", "ColorBoard.png", 308, 34, Art::ColourBoard, 0, "colour board to pick from"},
    {"Light", "PreviewColor.png", 60, 60, Art::PreviewSwatch, 0, "colour preview before a pick"},
    {"Light", "Add.png", 14, 14, Art::StepPlus, 0, "colour +1"},
    {"Light", "Reduce.png", 14, 4, Art::StepMinus, 0, "colour -1"},
    {"Light", "ColorA.png", 28, 28, Art::ColourSwatch, 0, "preset colour A"},
    {"Light", "ColorB.png", 28, 28, Art::ColourSwatch, 1, "preset colour B"},
    {"Light", "ColorC.png", 28, 28, Art::ColourSwatch, 2, "preset colour C"},
    {"Light", "ColorD.png", 28, 28, Art::ColourSwatch, 3, "preset colour D"},
    {"Light", "ColorE.png", 28, 28, Art::ColourSwatch, 4, "preset colour E"},
    {"Light", "ColorF.png", 28, 28, Art::ColourSwatch, 5, "preset colour F"},
    {"Light", "ColorG.png", 28, 28, Art::ColourSwatch, 6, "preset colour G"},
    {"Light", "ColorH.png", 28, 28, Art::ColourSwatch, 7, "preset colour H"},
    {"Light", "ColorI.png", 28, 28, Art::ColourSwatch, 8, "preset colour I"},
    {"Light", "ColorJ.png", 28, 28, Art::ColourSwatch, 9, "preset colour J"},
    {"Light", "ColorK.png", 28, 28, Art::ColourSwatch, 10, "preset colour K"},
    {"Light", "ColorL.png", 28, 28, Art::ColourSwatch, 11, "preset colour L"},
    {"Light", "ColorM.png", 28, 28, Art::ColourSwatch, 12, "preset colour M"},
    {"Light", "ColorN.png", 28, 28, Art::ColourSwatch, 13, "preset colour N"},

    // Light-mode dialog.
    {"ScreeInfo", "Back.png", 638, 318, Art::LightDialogBack, 0, "light-mode dialog background"},
    {"ScreeInfo", "CloseButton.png", 20, 20, Art::WindowClose, Normal, "close"},
    {"ScreeInfo", "CloseHover.png", 20, 20, Art::WindowClose, Hover, "close, hover"},
    {"ScreeInfo", "CloseClick.png", 20, 20, Art::WindowClose, Pressed, "close, pressed"},
    {"ScreeInfo", "Slider.png", 6, 18, Art::SliderHandle, 0, "slider handle"},
    {"ScreeInfo", "ColorBoard.png", 200, 22, Art::ColourBoard, 0, "colour board to pick from"},
    {"ScreeInfo", "PreviewColor.png", 60, 60, Art::PreviewSwatch, 0, "colour preview before a pick"},
    {"ScreeInfo", "Add.png", 14, 14, Art::StepPlus, 0, "colour +1"},
    {"ScreeInfo", "Reduce.png", 14, 4, Art::StepMinus, 0, "colour -1"},
    {"ScreeInfo", "Pic.png", 74, 100, Art::PictureSlot, 0, "screen picture slot"},
    {"ScreeInfo", "PicHover.png", 74, 100, Art::PictureSlot, 1, "screen picture slot, chosen"},
    {"ScreeInfo", "Button.png", 96, 26, Art::ActionButton, AccentTone, "screen import and export"},
    {"ScreeInfo", "ButtonHover.png", 96, 26, Art::UpdateButton, Hover + 10, "screen import and export, hover"},
    {"ScreeInfo", "Close.png", 36, 18, Art::SwitchToggle, 0, "screen-off switch, off"},
    {"ScreeInfo", "Open.png", 36, 18, Art::SwitchToggle, 1, "screen-off switch, on"},
    {"ScreeInfo", "ComboboxBack.png", 281, 34, Art::ComboField, 0, "light-mode list field"},
    {"ScreeInfo", "ComboboxTextBack.png", 281, 125, Art::ComboPopup, 0, "light-mode list pop-up"},
    {"ScreeInfo", "Menu.png", 12, 8, Art::ComboArrowDown, 0, "light-mode list arrow"},
    {"ScreeInfo", "MenuClicked.png", 12, 8, Art::ComboArrowUp, 0, "light-mode list arrow, open"},
    {"ScreeInfo", "ColorA.png", 18, 18, Art::ColourSwatch, 0, "preset colour A"},
    {"ScreeInfo", "ColorB.png", 18, 18, Art::ColourSwatch, 1, "preset colour B"},
    {"ScreeInfo", "ColorC.png", 18, 18, Art::ColourSwatch, 2, "preset colour C"},
    {"ScreeInfo", "ColorD.png", 18, 18, Art::ColourSwatch, 3, "preset colour D"},
    {"ScreeInfo", "ColorE.png", 18, 18, Art::ColourSwatch, 4, "preset colour E"},
    {"ScreeInfo", "ColorF.png", 18, 18, Art::ColourSwatch, 5, "preset colour F"},
    {"ScreeInfo", "ColorG.png", 18, 18, Art::ColourSwatch, 6, "preset colour G"},
    {"ScreeInfo", "ColorH.png", 18, 18, Art::ColourSwatch, 7, "preset colour H"},
    {"ScreeInfo", "ColorI.png", 18, 18, Art::ColourSwatch, 8, "preset colour I"},
    {"ScreeInfo", "ColorJ.png", 18, 18, Art::ColourSwatch, 9, "preset colour J"},
    {"ScreeInfo", "ColorK.png", 18, 18, Art::ColourSwatch, 10, "preset colour K"},
    {"ScreeInfo", "ColorL.png", 18, 18, Art::ColourSwatch, 11, "preset colour L"},
    {"ScreeInfo", "ColorM.png", 18, 18, Art::ColourSwatch, 12, "preset colour M"},
    {"ScreeInfo", "ColorN.png", 18, 18, Art::ColourSwatch, 13, "preset colour N"},
    // Macro page.
    {"Macro", "Up.png", 15, 15, Art::ScrollArrow, 0, "list scroll arrow, up"},
    {"Macro", "Down.png", 15, 15, Art::ScrollArrow, 1, "list scroll arrow, down"},
    {"Macro", "ComboboxBack.png", 181, 30, Art::ComboField, 0, "event chooser field"},
    {"Macro", "ComboboxTextBack.png", 181, 125, Art::ComboPopup, 0, "event chooser pop-up"},
    {"Macro", "Menu.png", 12, 8, Art::ComboArrowDown, 0, "event chooser arrow"},
    {"Macro", "MenuClicked.png", 12, 8, Art::ComboArrowUp, 0, "event chooser arrow, open"},
    {"Macro", "CheckBox.png", 14, 14, Art::CheckBox, 0, "delay and repeat option, clear"},
    {"Macro", "CheckBoxCheck.png", 14, 14, Art::CheckBox, 1, "delay and repeat option, ticked"},
    {"Macro", "Button.png", 116, 30, Art::ActionButton, AccentTone, "macro and event buttons, Save"},
    {"Macro", "ButtonHover.png", 116, 30, Art::UpdateButton, Hover + 10, "macro and event buttons, hover"},
    {"Macro", "ButtonClick.png", 116, 30, Art::ActionButton, AccentPressedTone, "macro and event buttons, pressed"},
    {"Macro", "Record.png", 190, 32, Art::RecordButton, 0, "start recording"},
    {"Macro", "RecordHover.png", 190, 32, Art::RecordButton, 1, "start recording, hover"},
    {"Macro", "Stop.png", 190, 32, Art::RecordButton, 2, "stop recording"},
    {"Macro", "StopHover.png", 190, 32, Art::RecordButton, 3, "stop recording, hover"},
    {"Macro", "MacroDown.png", 16, 16, Art::EventIcon, 0, "key or button press"},
    {"Macro", "MacroUp.png", 16, 16, Art::EventIcon, 1, "key or button release"},
    {"Macro", "MacroTime.png", 16, 16, Art::EventIcon, 2, "delay"},
};

inline constexpr int PictureCount = int(sizeof(Pictures) / sizeof(Pictures[0]));

// Large backgrounds whose middle is a smooth gradient are stored small, so that they decode quickly and
// take little memory: the edges, which carry the lines and the logo, at full size; the middle reduced by
// `factor`. The skin names the same edges in its border-image ("url(...) top right bottom left") and
// border-width, and the middle is stretched back, smoothly, to the widget's size.
struct StretchedPicture
{
    const char* folder;
    const char* name;
    int top;
    int right;
    int bottom;
    int left;
    int factor;
};

inline constexpr StretchedPicture StretchedPictures[] = {
    {"Dialog", "BackGround.png", 100, 2, 2, 134, 8},
    {"DialogChange", "MainBack.png", 48, 2, 2, 48, 4},
};

// The edges a picture is stored with, or null for a picture stored at its widget's size.
inline const StretchedPicture* stretchedPicture(const PictureSpec& spec)
{
    for (const StretchedPicture& stretched : StretchedPictures) {
        if (std::strcmp(stretched.folder, spec.folder) == 0 && std::strcmp(stretched.name, spec.name) == 0)
            return &stretched;
    }
    return nullptr;
}

// The size of the stored file.
inline int storedWidth(const PictureSpec& spec)
{
    const StretchedPicture* s = stretchedPicture(spec);
    if (!s)
        return spec.width;
    return s->left + (spec.width - s->left - s->right + s->factor - 1) / s->factor + s->right;
}

inline int storedHeight(const PictureSpec& spec)
{
    const StretchedPicture* s = stretchedPicture(spec);
    if (!s)
        return spec.height;
    return s->top + (spec.height - s->top - s->bottom + s->factor - 1) / s->factor + s->bottom;
}

} // namespace picturegen
