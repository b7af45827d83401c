#pragma once
// KYR_VECTOR_CLONES before a function with a loop over many vertices builds it once more for AVX2,
// chosen when the processor has it (32-bit multiplies eight at a time, float and double square
// roots and divisions four and eight at a time, the loads of packed triples); the arithmetic is
// the same, so the results are.

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define KYR_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KYR_VECTOR_CLONES
#endif
