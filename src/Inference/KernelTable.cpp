#include "Inference/KernelTable.h"

namespace tessary::inference {

bool cpuHasAvx2()
{
    static const bool supported
        = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("f16c");
    return supported;
}

const KernelTable& dispatchedKernels()
{
    static const KernelTable& table = cpuHasAvx2() ? avx2Kernels() : portableKernels();
    return table;
}

} // namespace tessary::inference
