// The benchmark programs' main: every benchmark run and reported on the
// console; 1 when one of them reported an error (or the arguments were
// wrong), so that `make bench` fails with it.
#pragma once

namespace bench {

int RunBenchmarks(int argc, char** argv);

}  // namespace bench
