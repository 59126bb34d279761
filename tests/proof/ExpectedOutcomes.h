// The exact outcome of each input of the domain, from the exact reference. Inputs of one block
// (a character and a height) share the size ratio, and those with the same mass or load share
// that result and its line: each is computed once per block, the rest per input.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Domain.h"
#include "ExactReference.h"

namespace proof {

class ExpectedOutcomes {
public:
    ExpectedOutcomes();

    // The outcome of `in`; valid until the next call.
    const Outcome& Of(const Input& in);

private:
    struct Shared {
        double value = 0;
        std::array<std::string, 2> line; // per separator, code page 1251
    };
    void EnterBlock(int character, std::int32_t h);
    Shared Make(int line, double value) const;
    std::string LineText(int line, const exact::Decimal& number, std::size_t separator) const;

    std::array<std::string, 6> prefix_, suffix_; // code page 1251
    int character_ = -1;
    std::int32_t h_ = 0;
    Shared height_, ratio_;
    std::vector<std::optional<Shared>> mass_, load_;
    Outcome outcome_;
};

} // namespace proof
