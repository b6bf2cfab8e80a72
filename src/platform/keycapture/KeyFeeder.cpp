/*
 * Defines the key feeder interface's virtual destructor out of line.
 */
#include "platform/keycapture/KeyFeeder.h"

namespace platform {

KeyFeeder::~KeyFeeder() = default;

} // namespace platform
