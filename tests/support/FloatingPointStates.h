// Floating-point states that other code in a process may leave behind, for tests that compute
// from them: a state is set, the calculation runs, and the state found when it returns is read
// before the state the program started with is put back.
//
// On x86 the state is read and written with the processor's own instructions, independently of
// the calculation's code: the x87 control word (precision, rounding, exception masks), the x87
// sticky flags and MXCSR (SSE rounding, masks, flags, flushing of denormals). Elsewhere it is
// what <cfenv> holds: the rounding mode and the flags.
#pragma once

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct FloatingPointState {
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t x87Control = 0;
    std::uint16_t x87Flags = 0; // the status word's bits 0 to 6
    std::uint32_t mxcsr = 0;
#else
    int rounding = 0;
    int flags = 0;
#endif
    bool operator==(const FloatingPointState&) const = default;

    std::string ToString() const {
        char text[80];
#if defined(__x86_64__) || defined(__i386__)
        std::snprintf(text, sizeof text, "x87 control %04X, x87 flags %02X, MXCSR %04X",
                      unsigned{x87Control}, unsigned{x87Flags}, unsigned{mxcsr});
#else
        std::snprintf(text, sizeof text, "rounding %X, flags %X", unsigned(rounding),
                      unsigned(flags));
#endif
        return text;
    }
};

#if defined(__x86_64__) || defined(__i386__)

// Read without waiting for a pending exception (fnstcw, fnstsw never wait).
inline FloatingPointState CurrentFloatingPointState() {
    FloatingPointState s;
    std::uint16_t status = 0;
    asm volatile("fnstcw %0" : "=m"(s.x87Control) : : "memory");
    asm volatile("fnstsw %0" : "=m"(status) : : "memory");
    asm volatile("stmxcsr %0" : "=m"(s.mxcsr) : : "memory");
    s.x87Flags = status & 0x7f;
    return s;
}

// The flags are cleared first, so that no flag of the state before meets a mask this state
// clears; the control word and the flags then go in with the x87 environment.
inline void SetFloatingPointState(const FloatingPointState& s) {
    std::uint16_t environment[14];
    asm volatile("fnclex" : : : "memory");
    asm volatile("ldmxcsr %0" : : "m"(s.mxcsr) : "memory");
    asm volatile("fnstenv %0" : "=m"(environment) : : "memory");
    environment[0] = s.x87Control;
    environment[2] = static_cast<std::uint16_t>((environment[2] & ~0x80ff) | s.x87Flags);
    asm volatile("fldenv %0" : : "m"(environment) : "memory");
}

// The states: the x87 precision cut to 24 or 53 bits (what Direct3D 9 and some drivers leave),
// each rounding mode other than to nearest on the x87 unit and in SSE, every exception
// unmasked, and flags already raised with several changes at once.
inline std::vector<std::pair<std::string, FloatingPointState>> HostileFloatingPointStates() {
    return {
        {"X87Precision24Bits", {0x007f, 0, 0x1f80}},
        {"X87Precision53Bits", {0x027f, 0, 0x1f80}},
        {"RoundingDownward", {0x077f, 0, 0x3f80}},
        {"RoundingUpward", {0x0b7f, 0, 0x5f80}},
        {"RoundingTowardZero", {0x0f7f, 0, 0x7f80}},
        {"EveryExceptionUnmasked", {0x0340, 0, 0x0000}},
        // 53 bits, toward zero, every flag raised; SSE toward zero, every flag raised, denormals
        // flushed to zero and read as zero.
        {"FlagsRaisedTowardZero53BitsFlushingDenormals", {0x0e7f, 0x3f, 0xffff}},
    };
}

#else

inline FloatingPointState CurrentFloatingPointState() {
    FloatingPointState s;
    s.rounding = std::fegetround();
    s.flags = std::fetestexcept(FE_ALL_EXCEPT);
    return s;
}

inline void SetFloatingPointState(const FloatingPointState& s) {
    std::fesetround(s.rounding);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(s.flags);
}

inline std::vector<std::pair<std::string, FloatingPointState>> HostileFloatingPointStates() {
    return {
        {"RoundingDownward", {FE_DOWNWARD, 0}},
        {"RoundingUpward", {FE_UPWARD, 0}},
        {"RoundingTowardZero", {FE_TOWARDZERO, 0}},
        {"FlagsRaisedTowardZero", {FE_TOWARDZERO, FE_ALL_EXCEPT}},
    };
}

#endif

// The state the process was in when this was first called, that is before any test changed it.
inline const FloatingPointState& StartFloatingPointState() {
    static const FloatingPointState start = CurrentFloatingPointState();
    return start;
}

// The start state first, then every hostile one.
inline std::vector<std::pair<std::string, FloatingPointState>> FloatingPointStates() {
    std::vector<std::pair<std::string, FloatingPointState>> states{
        {"AsStarted", StartFloatingPointState()}};
    for (const auto& hostile : HostileFloatingPointStates()) {
        states.push_back(hostile);
    }
    return states;
}

// Runs `work` in `state` and returns the state found when it returned; the start state is back
// before anything else runs, also when `work` throws.
template <class Work> FloatingPointState RunInState(const FloatingPointState& state, Work&& work) {
    StartFloatingPointState();
    FloatingPointState after;
    struct PutBack {
        FloatingPointState& after;
        ~PutBack() {
            after = CurrentFloatingPointState();
            SetFloatingPointState(StartFloatingPointState());
        }
    };
    {
        const PutBack putBack{after};
        SetFloatingPointState(state);
        work();
    }
    return after;
}

} // namespace testsupport
