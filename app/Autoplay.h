#pragma once
// `topbin --headless --autoplay N --report DIR`: the balance lab (N automatic shots per keeper
// level and shooter difficulty, on every core, into DIR/balance.csv and DIR/endpoints.png), and
// with --soak one long run of N shots with the automatic turn reset, checked for stuck turns,
// growing memory and balls that went through a body.

#include "app/CommandLine.h"

namespace topbin {

/// Runs the lab or the soak the options ask for; the process's exit code.
int runAutoplay(const Options& o);

} // namespace topbin
