// The floating-point state the calculation relies on, set by each of its entries for as long as
// it computes, and the caller's state given back afterwards.
//
// On the processor's road the digits depend on the x87 unit's control word: the precision
// control must be 64 bits and the rounding to nearest, or the products and quotients are
// rounded elsewhere than the calculation means. A C++ program starts in that state, but other
// code in the same process may change it and not change it back: a plug-in that calls
// fesetround, or on Windows a DLL loaded into every process (an input method, an accessibility
// hook, a graphics or printer driver) that sets 53- or 24-bit precision. So the calculation does
// not trust the state it finds: it sets round to nearest and 64-bit precision with every
// exception masked on the x87 unit, round to nearest with every exception masked and no
// flushing of denormals in SSE (MXCSR), and puts back on leaving what it found, the sticky
// exception flags included: the caller sees no flag raised by the calculation, so a caller that
// unmasked an exception is not stopped at its next operation by a flag that is not its own. The
// calculation itself never reads the flags: it checks its divisors before dividing.
//
// The emulated extended type (calc/SoftExtended.h) computes with integers alone and its
// conversions to and from double move bits: nothing of the floating-point unit reaches its
// digits, so there the scope does nothing. The tests run both roads from the same hostile states.
//
// The compiler knows nothing of this state: it may move arithmetic across the statements that
// set it. So each entry sets the scope and leaves the arithmetic to a function of its own,
// marked RESCUERS_NOT_INLINED: never inlined, and (with GCC) not looked into by its callers, so
// that it cannot be taken for a function without effects and moved. The arithmetic can then
// neither start before the scope nor end after it.
#pragma once

#include <cstdint>

#include "calc/Extended.h"

#if defined(__clang__)
#define RESCUERS_NOT_INLINED [[gnu::noinline]]
#else
#define RESCUERS_NOT_INLINED [[gnu::noipa]]
#endif

namespace calc {

#if RESCUERS_LONG_DOUBLE_IS_X87 && !RESCUERS_SOFT_EXTENDED

namespace fpu {

// The x87 control word: exception masks in bits 0 to 5, precision control in bits 8 and 9 (11:
// 64 bits), rounding control in bits 10 and 11 (00: to nearest).
inline constexpr std::uint16_t kX87Masks = 0x003f;
inline constexpr std::uint16_t kX87Precision64 = 0x0300;
inline constexpr std::uint16_t kX87Rounding = 0x0c00;
// The status word's sticky flags: the six exceptions and the stack fault.
inline constexpr std::uint16_t kX87Flags = 0x007f;
// The summary bits that follow the flags: exception summary and busy.
inline constexpr std::uint16_t kX87Summary = 0x8080;

// MXCSR: the six flags in bits 0 to 5, denormals are zero (bit 6), the six masks in bits 7 to
// 12, rounding control in bits 13 and 14, flush to zero (bit 15).
inline constexpr std::uint32_t kSseMasks = 0x1f80;
inline constexpr std::uint32_t kSseRounding = 0x6000;
inline constexpr std::uint32_t kSseFlushes = 0x8040;

// The calculation's state made from the caller's, with the bits it has no use for kept.
constexpr std::uint16_t CalculationControl(std::uint16_t caller) {
    return static_cast<std::uint16_t>((caller & ~(kX87Rounding | kX87Precision64 | kX87Masks)) |
                                      kX87Precision64 | kX87Masks);
}
constexpr std::uint32_t CalculationMxcsr(std::uint32_t caller) {
    return (caller & ~(kSseRounding | kSseFlushes)) | kSseMasks;
}

// fnstcw, fnstsw and fnstenv never wait for a pending exception. The "memory" clobber keeps
// every load and store of the calculation on its side of these statements.
inline std::uint16_t ControlWord() {
    std::uint16_t word;
    asm volatile("fnstcw %0" : "=m"(word) : : "memory");
    return word;
}
inline void SetControlWord(std::uint16_t word) {
    asm volatile("fldcw %0" : : "m"(word) : "memory");
}
inline std::uint16_t StatusWord() {
    std::uint16_t word;
    asm volatile("fnstsw %0" : "=am"(word) : : "memory");
    return word;
}
inline std::uint32_t Mxcsr() {
    std::uint32_t word;
    asm volatile("stmxcsr %0" : "=m"(word) : : "memory");
    return word;
}
inline void SetMxcsr(std::uint32_t word) {
    asm volatile("ldmxcsr %0" : : "m"(word) : "memory");
}

// The caller's control word and flags back at once. Flags can only be cleared all together
// (fnclex) or loaded with the whole environment, which is slower: that is taken only when
// the caller had flags of its own and the calculation raised others.
[[gnu::noinline]] inline void RestoreX87(std::uint16_t control, std::uint16_t status) {
    if ((status & kX87Flags) == 0) {
        asm volatile("fnclex" : : : "memory");
        SetControlWord(control);
        return;
    }
    // The 28-byte environment: control word, status word, tag word, then the last
    // instruction's and operand's addresses, each in a 32-bit slot.
    std::uint16_t environment[14];
    asm volatile("fnstenv %0" : "=m"(environment) : : "memory");
    environment[0] = control;
    environment[2] = static_cast<std::uint16_t>((environment[2] & ~(kX87Flags | kX87Summary)) |
                                                (status & (kX87Flags | kX87Summary)));
    asm volatile("fldenv %0" : : "m"(environment) : "memory");
}

} // namespace fpu

class FloatingPointScope {
public:
    FloatingPointScope()
        : control_(fpu::ControlWord())
        , status_(fpu::StatusWord())
        , mxcsr_(fpu::Mxcsr()) {
        // Each register is written only when it differs: loading one costs more than comparing.
        if (fpu::CalculationControl(control_) != control_) {
            fpu::SetControlWord(fpu::CalculationControl(control_));
        }
        if (fpu::CalculationMxcsr(mxcsr_) != mxcsr_) {
            fpu::SetMxcsr(fpu::CalculationMxcsr(mxcsr_));
        }
    }

    ~FloatingPointScope() {
        if (((fpu::StatusWord() ^ status_) & fpu::kX87Flags) != 0) {
            fpu::RestoreX87(control_, status_);
        } else if (fpu::ControlWord() != control_) {
            fpu::SetControlWord(control_);
        }
        if (fpu::Mxcsr() != mxcsr_) {
            fpu::SetMxcsr(mxcsr_);
        }
    }

    FloatingPointScope(const FloatingPointScope&) = delete;
    FloatingPointScope& operator=(const FloatingPointScope&) = delete;

private:
    std::uint16_t control_;
    std::uint16_t status_;
    std::uint32_t mxcsr_;
};

#else

// The emulation: nothing to set (see above). The constructor is written out so that a scope
// is not taken for an unused variable.
class FloatingPointScope {
public:
    FloatingPointScope() {} // NOLINT(modernize-use-equals-default)
    FloatingPointScope(const FloatingPointScope&) = delete;
    FloatingPointScope& operator=(const FloatingPointScope&) = delete;
};

#endif

} // namespace calc
