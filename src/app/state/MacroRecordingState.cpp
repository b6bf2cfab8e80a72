/*
 * Defines the macro recording flag, which starts clear.
 */
#include "app/state/MacroRecordingState.h"

std::atomic<bool> MacroRecording{false};
