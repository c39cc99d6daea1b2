#pragma once
// Sine, cosine, arc cosine and arc tangent for the simulation. The C libraries' versions
// differ in their last bits (the desktop's glibc and the browser's musl-based one), and a run
// made in a browser must play the same on a native server; these are built from IEEE
// operations alone (+, -, *, /, sqrt, floor), so every build gives the same bits. They work
// in double and round once, so each result is the float nearest the true value but in rare
// near-halfway cases. sin and cos keep that for |x| below 1.6e6 (every angle the game makes).

namespace fw {

float FwSin(float x);
float FwCos(float x);
// Both at once: one argument reduction.
void FwSinCos(float x, float& s, float& c);
// NaN outside [-1, 1], as std::acos.
float FwAcos(float x);
// std::atan2's quadrants and signs, zeros and infinities included.
float FwAtan2(float y, float x);

}  // namespace fw
