// The start-up probes' end: at the first painted frame of a window, print the
// time since the launcher's stamp and the peak resident memory, and exit.
#pragma once

class QWidget;

// The launcher puts its CLOCK_MONOTONIC reading, in nanoseconds, just
// before it starts the process into SMT_BENCH_T0_NS.
void ExitAtFirstFrame(QWidget* Window);
