#include "Inference/KernelTable.h"

#include <cpuid.h>

namespace tessary::inference {

namespace {

// AVX2, FMA and F16C from CPUID, and the operating system saving the 256-bit registers (XCR0 bits 1 and 2).
bool detectAvx2()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    const bool fma = ecx & (1u << 12);
    const bool osSavesRegisters = ecx & (1u << 27);
    const bool f16c = ecx & (1u << 29);
    if (!fma || !osSavesRegisters || !f16c)
        return false;
    unsigned xcr0Low = 0, xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    if ((xcr0Low & 0x6u) != 0x6u)
        return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return ebx & (1u << 5);
}

} // namespace

bool cpuHasAvx2()
{
    static const bool supported = detectAvx2();
    return supported;
}

const KernelTable& dispatchedKernels()
{
    static const KernelTable& table = cpuHasAvx2() ? avx2Kernels() : portableKernels();
    return table;
}

} // namespace tessary::inference
