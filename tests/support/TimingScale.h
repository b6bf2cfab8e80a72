#pragma once

// The program's fixed delays (app/Timing.h) at `scale` while the guard lives, then as they were. A SimBus
// runs them at SimBus::FastTimingScale; a test that checks one of the design's own durations keeps
// `TimingScale designTiming(1.0);` in scope while it measures.
class TimingScale
{
  public:
    explicit TimingScale(double scale);
    ~TimingScale();
    TimingScale(const TimingScale&) = delete;
    TimingScale& operator=(const TimingScale&) = delete;

  private:
    double m_before;
};
