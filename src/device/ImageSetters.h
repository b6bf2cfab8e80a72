#pragma once

#include "platform/hidusb/FlashDataMap.h"

#include <atomic>
#include <cstddef>
#include <functional>

// Set when CurrentFlashDataMap holds the current device's configuration: by the whole-image report and
// by a successful import; cleared when a device is chosen and on return to the device list. While it is
// clear nothing sends the image to the mouse (it may hold zeros or another device's configuration).
extern std::atomic<bool> ImageHoldsCurrentDevice;

// Sends a copy of CurrentFlashDataMap with ProtocolDataUpdate; sends nothing and returns false while the
// image does not hold the current device. Every code that sends the image goes through these four. One
// write is in flight at a time: each waits for the one before to be answered, then takes its copy.
bool SendCurrentImage();
// Applies change to CurrentFlashDataMap and sends the result, both only while the image holds the
// current device. The change runs under ImageMutex: it must not emit or call the library. A change the
// mouse does not take is undone in the image (all three), byte by byte where nothing wrote since, which
// keeps holding what the mouse holds.
bool ChangeAndSendCurrentImage(const std::function<void(FlashDataMap&)>& change);
// Makes `image` the current device's configuration (an import read for the device in use), marks the image
// as holding the current device and sends it.
bool ReplaceAndSendCurrentImage(const FlashDataMap& image);
// The report thread's send of the image after a value the mouse reported: never waits. While another
// write is in flight, that write's thread sends the image once it is answered, so the echo never carries
// a change the mouse may yet refuse.
void EchoCurrentImage();

// Values the mouse reported go into the image here (length bytes at offset, or a whole image): a
// refused change that wrote the same bytes earlier no longer undoes them.
void StoreReportedBytes(size_t offset, const void* bytes, size_t length);
void StoreReportedImage(const FlashDataMap& image);

// The one write path from the pages to the mouse. Each asks whether the mouse is online; offline (or
// while the image does not hold the current device) it raises the offline message through
// SigMouseOffLineo(0) unless a page is filling itself, stores nothing and returns false. Online it
// stores its field and sends the whole image once; when the mouse does not take the send, the field
// goes back to what the mouse holds, the same message is raised and false returned. After every false,
// once the caller has returned, the pages show the image again (a control may show the refused value).
bool CheckDeviceOnline();
// Once the caller has returned, the pages show the image again: what a page does after every false above,
// for a value a control shows that was never sent (a DPI without a code).
void ShowKeptImage();
bool SetReportRate(int code);
bool SetDpiIndex(int level);
bool SetDpiValue(int level, int code, int secondCode, int flags);
bool SetDpiLevelCount(int count);
bool SetDpiColor(int level, int red, int green, int blue);
bool MoveDpiLevels(const DpiLevelRecord* a, const DpiLevelRecord* b, int i, int j, int n);
bool SetDpiLightMode(int mode);
bool SetDpiLightBrightness(int code);
bool SetDpiLightSpeed(int speed);
bool SetLiftOff(int code);
bool SetDebounceTime(int ms);
bool SetMotionSync(int on);
bool SetIdleLightOffTime(int units);
bool SetStraightLine(int on);
bool SetRippleControl(int on);
bool SetLightOffWhileMoving(int on);
bool SetFullPerformance(int on);
bool SetFullPerformanceTime(int units);
bool SetSensorMode(int mode);
bool SetLightMode(int mode);
bool SetLightColor(int red, int green, int blue);
bool SetLightSpeed(int speed);
bool SetLightBrightness(int brightness);
bool SetButtonFunction(int button, int category, int value, int extra);
bool SetButtonMacro(int button, const ButtonAssignment* assignment, const MacroBlock* macro);
bool SetButtonCombo(int button, const ButtonAssignment* assignment, const KeyRecord* keys);
