// The backup copy that a save writing a file in place keeps beside it, and what the next save
// makes of one that a killed save left. Plain C++20.
//
// The copy holds the file's old bytes, then the new text being written, then a trailer naming
// the file (device and inode). A save that finds one whose writer has ended looks at the file:
// when it holds neither text whole but only bytes of the two (the writing was cut short), the
// old bytes are put back; the copy then goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace report {

struct InPlaceBackup {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string oldBytes;
    std::string newBytes;
};

// The copy's bytes.
std::string EncodeBackup(const InPlaceBackup& backup);

// The copy read back; nothing when the bytes are not a whole copy (a save ended while writing
// it, before it touched the file).
std::optional<InPlaceBackup> DecodeBackup(std::string_view bytes);

// What a file written in place holds, compared with the texts of its backup.
enum class Leftover {
    OldText,
    NewText,
    // Neither whole, each byte one of the two texts' at its place, the length one of theirs:
    // what a cut-short writing leaves.
    Mixed,
    // Anything else: the file was written by someone else since.
    Other,
};

Leftover WhatIsLeft(std::string_view file, const InPlaceBackup& backup);

} // namespace report
