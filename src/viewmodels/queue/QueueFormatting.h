#pragma once

// Texts and shapes the queue rows share: the duration text of the side
// panel's cells and the popup's rows, and the playing indicator's bars.

#include <QString>

#include <array>
#include <optional>

namespace tamro {

// Whole seconds (truncated) as "%d:%02d", minutes unbounded: 3725 reads
// "62:05". Empty without a duration, and for one that is not finite or does
// not fit a 64-bit integer (the cast would be undefined).
QString formatQueueDuration(std::optional<double> seconds);

// The three bars' heights at `t` seconds into the animation, each capped at
// the view's height `h`: |sin 4t|·8+4, |sin(3t+1)|·10+4, |sin(5t+2)|·6+4.
std::array<double, 3> waveformBarHeights(double t, double h);

} // namespace tamro
