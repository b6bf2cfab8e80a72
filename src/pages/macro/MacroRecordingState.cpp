/*
 * Defines the process-wide MacroRecording flag, atomic and false at start.
 */
#include "MacroRecordingState.h"

std::atomic<bool> MacroRecording{false};
