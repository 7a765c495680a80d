#pragma once

// Qt's raster engine hands every fill of more than 95 spans (a card's picture, its shadow, the
// clearing of the area a frame redraws) to a pool of threads and waits for them. For the areas
// the bar redraws, the hand-offs cost more than the fills: on a 15-core machine a hover frame
// of the bar took 1.23 ms of CPU (0.74 ms until done) with the pool at its size and 0.56 ms
// (0.58 ms) with one pooled thread; a full paint 2.05 ms and 1.09 ms. The pixels are the same.

namespace brellow::ui {

// Keeps that pool to one thread: Qt 6.4's engine uses the global thread pool; later versions
// use a pool of their own, which QT_NO_GUI_THREADPOOL switches off where Qt knows that variable
// (a value the user set is kept). Call at the start of main, before another thread could read
// the environment and before anything is painted.
void keepPaintingOnOneThread();

}  // namespace brellow::ui
