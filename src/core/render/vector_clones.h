#pragma once
// KYR_VECTOR_CLONES before a function with a loop over many vertices builds it once more for AVX2,
// chosen when the processor has it (32-bit multiplies eight at a time, float and double square
// roots and divisions four and eight at a time, the loads of packed triples); the arithmetic is
// the same, so the results are.

// Sanitized builds keep one version: the dynamic loader calls the chooser before the sanitizer's
// run-time is up, and an instrumented chooser crashes there.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KYR_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KYR_VECTOR_CLONES
#endif
