// The arithmetic failures of the calculation. Their messages are shown to the user verbatim.
#pragma once

#include <stdexcept>

namespace calc {

class ArithmeticError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IntOverflowError : public ArithmeticError {
public:
    IntOverflowError()
        : ArithmeticError("Integer overflow") {}
};

class ZeroDivideError : public ArithmeticError {
public:
    ZeroDivideError()
        : ArithmeticError("Floating point division by zero") {}
};

class InvalidOpError : public ArithmeticError {
public:
    InvalidOpError()
        : ArithmeticError("Invalid floating point operation") {}
};

} // namespace calc
