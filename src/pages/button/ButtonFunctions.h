#pragma once

#include <QString>

// The categories of a button's function, the first byte of its assignment.
enum class FunctionCategory : int {
    Disabled = 0,
    MouseButton = 1,
    DpiSwitch = 2,
    Tilt = 3,
    FireKey = 4,
    Key = 5,
    Macro = 6,
    ReportRate = 7,
    Lighting = 8,
    Profile = 9,
    DpiLock = 10,
    Wheel = 11,
};

// A value that stands for every value of its category that no other row names. A category of one
// function writes 0.
constexpr int AnyValue = -1;
// A key (category 5) always writes value 0; its key record tells the two entries apart, and these stand
// in the table for them.
constexpr int KeyCombinationValue = 0;
constexpr int ConsumerKeyValue = 1;

// How the button page shows a function: one row per option of the form. Object names are the form's.
struct ButtonFunction
{
    FunctionCategory category;
    int value;
    // The first-level entry that stands for the function, lit when the button is selected; nullptr: none.
    const char* entry;
    // The option checked when the button is selected and whose text labels the button; the entry itself
    // for a function of the first level; nullptr: the label is not a copy of one option.
    const char* option;
    // The page of second-level options shown beside the category list.
    const char* page;
    // The entry's row in the category list, to which the list scrolls.
    int row;
};

// The row of (category, value): the one that names the value, else the category's AnyValue row; nullptr
// for a category the page does not show.
const ButtonFunction* FindButtonFunction(int category, int value);
// The row whose option is the named one; nullptr when none is.
const ButtonFunction* ButtonFunctionOfOption(const QString& option);

// The media and browser keys of page_3 in row order, with the consumer usage each writes.
struct ConsumerKey
{
    int usage;
    const char* option;
};
extern const ConsumerKey ConsumerKeys[18];
// The row of the consumer key whose usage has this low byte, the byte that tells them apart; -1 for none.
int ConsumerKeyRow(int lowByte);
// The row of the named option; -1 for none.
int ConsumerKeyRowOf(const QString& option);

// The DPI-lock options of page_8 in row order: 100 DPI to 1200 DPI in steps of 100.
extern const char* const DpiLockOptions[12];
constexpr int DpiLockStep = 100;
// The DPI of the named lock option; 0 for none.
int DpiLockOf(const QString& option);
