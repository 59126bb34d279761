/*
 * Packs a save's old and new bytes into one string, unpacks them again, and judges which of the
 * two texts a file holds. The trailer has a fixed size and comes last, so DecodeBackup finds it by
 * counting back from the end before it knows either length. EncodeBackup and DecodeBackup must
 * keep the same layout.
 */
#include "report/InPlaceBackup.h"

#include <algorithm>
#include <array>

namespace report {
namespace {

constexpr std::string_view kMagic = "RSCUBAK1";
constexpr std::size_t kNumbers = 4; // device, inode, old length, new length
constexpr std::size_t kTrailer = kMagic.size() + 8 * kNumbers;

// Lowest byte first, whatever the machine's own order: 258 is stored as 2, 1 and six zeros.
void PutNumber(std::string& out, std::uint64_t number) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
    }
}

std::uint64_t NumberAt(std::string_view bytes, std::size_t at) {
    std::uint64_t number = 0;
    for (int i = 7; i >= 0; --i) {
        // Without the unsigned cast, a byte above 127 could be sign-extended over the higher bits.
        number =
            (number << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return number;
}

} // namespace

std::string EncodeBackup(const InPlaceBackup& backup) {
    std::string out;
    out.reserve(backup.oldBytes.size() + backup.newBytes.size() + kTrailer);
    out += backup.oldBytes;
    out += backup.newBytes;
    out += kMagic;
    for (const std::uint64_t number : std::array<std::uint64_t, kNumbers>{
             backup.device, backup.inode, backup.oldBytes.size(), backup.newBytes.size()}) {
        PutNumber(out, number);
    }
    return out;
}

std::optional<InPlaceBackup> DecodeBackup(std::string_view bytes) {
    if (bytes.size() < kTrailer) {
        return std::nullopt;
    }
    const std::size_t trailer = bytes.size() - kTrailer;
    if (bytes.substr(trailer, kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    const std::size_t numbers = trailer + kMagic.size();
    const std::uint64_t oldLength = NumberAt(bytes, numbers + 16);
    const std::uint64_t newLength = NumberAt(bytes, numbers + 24);
    // The two texts must fill the space before the trailer exactly: lengths 3 and 2 need 45 bytes
    // in all. Testing oldLength first keeps the subtraction from wrapping.
    if (oldLength > trailer || newLength != trailer - oldLength) {
        return std::nullopt;
    }
    InPlaceBackup backup;
    backup.device = NumberAt(bytes, numbers);
    backup.inode = NumberAt(bytes, numbers + 8);
    backup.oldBytes = std::string(bytes.substr(0, oldLength));
    backup.newBytes = std::string(bytes.substr(oldLength, newLength));
    return backup;
}

Leftover WhatIsLeft(std::string_view file, const InPlaceBackup& backup) {
    const std::string_view oldBytes = backup.oldBytes;
    const std::string_view newBytes = backup.newBytes;
    // When both texts are equal, the answer is OldText.
    if (file == oldBytes) {
        return Leftover::OldText;
    }
    if (file == newBytes) {
        return Leftover::NewText;
    }
    const std::size_t longer = std::max(oldBytes.size(), newBytes.size());
    if (file.size() != oldBytes.size() && file.size() != newBytes.size() && file.size() != longer) {
        return Leftover::Other;
    }
    // Past the shorter text's end only the longer can match: with old "abcd" and new "xy", "xbcd"
    // is Mixed but "abxy" is Other.
    for (std::size_t i = 0; i < file.size(); ++i) {
        const bool fromOld = i < oldBytes.size() && file[i] == oldBytes[i];
        const bool fromNew = i < newBytes.size() && file[i] == newBytes[i];
        if (!fromOld && !fromNew) {
            return Leftover::Other;
        }
    }
    return Leftover::Mixed;
}

} // namespace report
