/*
 * Maps a button's stored category and value to the form widgets that show it, and back, by linear
 * search over constant tables. FindButtonFunction reads Functions from top to bottom and takes the
 * first row whose category matches and whose value is the one asked for or AnyValue, so each
 * category's AnyValue row has to stay after the rows that name values. ButtonFunctionOfOption goes
 * the other way, from the object name of a clicked option. The consumer-key and DPI-lock tables
 * hold the rows of page_3 and page_8 in order, so a row index is also a position in those lists.
 */
#include "pages/button/ButtonFunctions.h"

#include <iterator>

namespace {
using C = FunctionCategory;

// The AnyValue row of a category follows the rows of its values.
const ButtonFunction Functions[] = {
    {C::Disabled, AnyValue, "DPI_5", "DPI_5", "page_9", 9},
    {C::MouseButton, 1, "LeftKey_3", "LeftKey_3", "page_9", 0},
    {C::MouseButton, 2, "RightKey_3", "RightKey_3", "page_9", 1},
    {C::MouseButton, 4, "MidKey", "MidKey", "page_9", 2},
    {C::MouseButton, 8, "BackKey_2", "BackKey_2", "page_9", 3},
    {C::MouseButton, 16, "ForWardKey", "ForWardKey", "page_9", 4},
    {C::MouseButton, AnyValue, nullptr, nullptr, "page_9", 0},
    {C::DpiSwitch, 1, "DPI_7", "VolumeUp_8", "page_7", 13},
    {C::DpiSwitch, 2, "DPI_7", "VolumeUp_9", "page_7", 13},
    {C::DpiSwitch, 3, "DPI_7", "VolumeUp_10", "page_7", 13},
    {C::DpiSwitch, AnyValue, "DPI_7", nullptr, "page_7", 13},
    {C::Tilt, 1, "DPI_11", "VolumeUp_2", "page_4", 10},
    {C::Tilt, 2, "DPI_11", "VolumeDown_2", "page_4", 10},
    {C::Tilt, AnyValue, "DPI_11", nullptr, "page_4", 10},
    {C::FireKey, AnyValue, "DPI_6", "DPI_6", "page_9", 7},
    // The label of a key is the consumer key's or the combination's own text.
    {C::Key, KeyCombinationValue, "DPI_8", nullptr, "page_9", 8},
    {C::Key, ConsumerKeyValue, "DPI_12", nullptr, "page_3", 16},
    {C::Macro, AnyValue, "DPI_10", nullptr, "page_5", 15},
    {C::ReportRate, AnyValue, "DPI_2", "DPI_2", "page_9", 5},
    // The light strip is value 3; no option writes 2.
    {C::Lighting, 0, "DPI_9", "VolumeUp_4", "page_6", 12},
    {C::Lighting, 1, "DPI_9", "VolumeUp_5", "page_6", 12},
    {C::Lighting, 3, "DPI_9", "VolumeUp_6", "page_6", 12},
    {C::Lighting, 4, "DPI_9", "VolumeUp_7", "page_6", 12},
    {C::Lighting, AnyValue, "DPI_9", nullptr, "page_6", 12},
    {C::Profile, AnyValue, "DPI_3", "DPI_3", "page_9", 6},
    {C::DpiLock, AnyValue, "DPI_4", nullptr, "page_8", 15},
    {C::Wheel, 1, "DPI_13", "VolumeUp_14", "page_10", 10},
    {C::Wheel, 2, "DPI_13", "VolumeDown_14", "page_10", 10},
    {C::Wheel, AnyValue, "DPI_13", nullptr, "page_10", 10},
};
} // namespace

// Each usage here has a different low byte, and ConsumerKeyRow relies on that to find at most one
// row; a usage added here must keep it so.
const ConsumerKey ConsumerKeys[18] = {
    {0x183, "Player"},        {0x0CD, "StartPause_2"},  {0x0B5, "BackMusic_2"},   {0x0B6, "TopMusic_2"},
    {0x0B7, "Mute"},          {0x0E2, "VolumeUp"},      {0x0E9, "VolumeDown"},    {0x0EA, "VolumeDown_4"},
    {0x18A, "VolumeDown_5"},  {0x192, "VolumeDown_6"},  {0x194, "VolumeDown_3"},  {0x223, "VolumeDown_8"},
    {0x221, "VolumeDown_9"},  {0x225, "VolumeDown_7"},  {0x224, "VolumeDown_10"}, {0x226, "VolumeDown_12"},
    {0x227, "VolumeDown_13"}, {0x22A, "VolumeDown_11"},
};

const char* const DpiLockOptions[12] = {"VolumeUp_11", "VolumeUp_12", "VolumeUp_13", "VolumeUp_16",
                                        "VolumeUp_15", "VolumeUp_19", "VolumeUp_20", "VolumeUp_22",
                                        "VolumeUp_18", "VolumeUp_24", "VolumeUp_23", "VolumeUp_21"};

const ButtonFunction* FindButtonFunction(int category, int value)
{
    // Example: (2, 3) stops at the VolumeUp_10 row, while (2, 7) reaches the DpiSwitch AnyValue
    // row, whose null option leaves a button's label unchanged.
    for (const ButtonFunction& function : Functions) {
        if (int(function.category) == category && (function.value == value || function.value == AnyValue))
            return &function;
    }
    return nullptr;
}

const ButtonFunction* ButtonFunctionOfOption(const QString& option)
{
    for (const ButtonFunction& function : Functions) {
        // Rows without an option are skipped; each option name occurs in one row only, so the
        // first match is the only one.
        if (function.option && option == QLatin1String(function.option))
            return &function;
    }
    return nullptr;
}

int ConsumerKeyRow(int lowByte)
{
    for (int row = 0; row < int(std::size(ConsumerKeys)); ++row) {
        // Only the low byte is compared: 0x83 finds row 0, whose usage is 0x183.
        if ((ConsumerKeys[row].usage & 0xFF) == lowByte)
            return row;
    }
    return -1;
}

int ConsumerKeyRowOf(const QString& option)
{
    for (int row = 0; row < int(std::size(ConsumerKeys)); ++row) {
        if (option == QLatin1String(ConsumerKeys[row].option))
            return row;
    }
    return -1;
}

int DpiLockOf(const QString& option)
{
    for (int row = 0; row < int(std::size(DpiLockOptions)); ++row) {
        // Row r gives DpiLockStep times r + 1: "VolumeUp_16", at row 3, gives 400.
        if (option == QLatin1String(DpiLockOptions[row]))
            return DpiLockStep * (row + 1);
    }
    return 0;
}
