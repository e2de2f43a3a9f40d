// Box2D 2.4.1 times every step, and every island inside it, for its
// b2Profile (which nothing here reads) with two gettimeofday calls a
// reading: some twenty clock reads a step, a quarter of a light level's
// step where the clock is a system call (a sandbox, a virtual machine
// without a usable vDSO). The Debian build has no switch to step without
// the profile, but the library reaches its timer through the PLT, so these
// definitions, linked into every program of the engine, stand in for the
// library's own: the profile reads 0 ms and the clock is never asked.
// Nothing of the simulation depends on the timer.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.f; }
