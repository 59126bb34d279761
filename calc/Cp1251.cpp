#include "calc/Cp1251.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace calc {
namespace {

// Converts with glibc's iconv; an input sequence that the target cannot hold (or a byte that
// is not valid in the source) becomes one '?' and the conversion goes on after it.
std::string Convert(const char* to, const char* from, std::string_view in, std::size_t skip) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    std::string out;
    out.resize(in.size() * 4 + 4);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno == EILSEQ || errno == EINVAL) {
            // Skip the whole offending character: for UTF-8 input its lead byte and the
            // continuation bytes that actually follow it (a broken sequence must not swallow
            // the character after it).
            std::size_t n = skip == 0 ? 1 : skip;
            if (skip == 0) {
                const auto lead = static_cast<unsigned char>(*inPtr);
                const std::size_t length = lead >= 0xF8   ? 1
                                           : lead >= 0xF0 ? 4
                                           : lead >= 0xE0 ? 3
                                           : lead >= 0xC0 ? 2
                                                          : 1;
                while (n < length && n < inLeft &&
                       (static_cast<unsigned char>(inPtr[n]) & 0xC0) == 0x80) {
                    ++n;
                }
            }
            n = n > inLeft ? inLeft : n;
            inPtr += n;
            inLeft -= n;
            *outPtr++ = '?';
            --outLeft;
        } else {
            iconv_close(cd);
            throw std::runtime_error("iconv failed");
        }
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace

std::string Utf8ToCp1251(std::string_view utf8) {
    return Convert("CP1251", "UTF-8", utf8, 0);
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
    return Convert("UTF-8", "CP1251", cp1251, 1);
}

} // namespace calc
