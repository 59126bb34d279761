// The emulated extended type against the processor's: every operation on operands made from
// the input's bytes must give the same bits (or a NaN on both sides).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/calc/ExtendedCheck.h"

namespace {

// Reads `size` bytes from the input (zeros once it runs out).
template <typename T> T Take(const std::uint8_t*& data, std::size_t& left) {
    T value{};
    const std::size_t n = left < sizeof value ? left : sizeof value;
    std::memcpy(&value, data, n);
    data += n;
    left -= n;
    return value;
}

calc::SoftExtended TakeNumber(const std::uint8_t*& data, std::size_t& left) {
    const auto significand = Take<std::uint64_t>(data, left);
    const auto top = Take<std::uint16_t>(data, left);
    return extended_check::Number((top & 0x8000) != 0, top & 0x7FFF, significand);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    extended_check::Case c{};
    c.a = TakeNumber(data, size);
    c.b = TakeNumber(data, size);
    c.d = Take<double>(data, size);
    c.i = Take<std::int32_t>(data, size);
    std::string why;
    for (int op = 0; op < extended_check::kOps; ++op) {
        if (!extended_check::Agrees(static_cast<extended_check::Op>(op), c, why)) {
            std::fprintf(stderr, "%s: %s\n",
                         extended_check::Name(static_cast<extended_check::Op>(op)), why.c_str());
            std::abort();
        }
    }
    return 0;
}
