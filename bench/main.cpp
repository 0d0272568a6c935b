// The benchmark program. Started with --fw-child=NAME it runs one child task
// of a benchmark instead (childtask.h).
#include "childtask.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (int status = 0; fwbench::runchildtask(argc, argv, status)) return status;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
