/*
 * Records the timing scale in force, applies the test's scale, and puts the recorded one back when
 * the guard is destroyed.
 */
#include "TimingScale.h"

#include "app/Timing.h"

TimingScale::TimingScale(double scale) : m_before(timing::scale())
{
    timing::setScaleForTests(scale);
}

TimingScale::~TimingScale()
{
    timing::setScaleForTests(m_before);
}
