// The save's stat–decide–act loop, written once for every system. A system gives only how it
// takes the stat of a folder entry and how it carries out each answer of Decide(); the loop
// takes the stat, asks Decide(), acts, and takes it again when the entry changed under it. Plain
// C++20 with no system headers: the Linux and Windows writers and the loop's test each give a
// system of their own.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "report/InOutError.h"
#include "report/SaveDecision.h"

namespace report {

// What came of carrying out an answer.
enum class Outcome {
    Saved,
    // The entry is no longer the one of the stat (another program replaced or removed it), or
    // the free name was taken before the new file got it: the stat is taken again.
    Changed,
    // The new file could not be put in the old one's place, and nothing was changed: the same
    // entry is decided on again, knowing why (Attempt).
    NewFileRefused,
    NotKept,
};

// At most this many steps on one entry, each a found or a decision made again after a failed
// replacement: an entry that keeps changing under the save ends it with the system's error
// instead of holding the window for ever. A save that meets no other program takes one or two.
inline constexpr int kMostSteps = 10;

// What a system gives the loop. `Place` is where the report goes (a folder and a name in it);
// `EntryStat` what one found at the entry there found: the facts Decide() weighs, and whatever the
// system keeps to act on that very entry (what it opened).
template <class S>
concept SaveSystem = std::movable<typename S::Place> && std::movable<typename S::EntryStat> &&
    requires(S system, const typename S::Place& place, typename S::EntryStat& found,
             std::string_view text, Refusal why) {
    { S::kMostLinks } -> std::convertible_to<int>; // links followed at most
    { system.NameOf(place) } -> std::convertible_to<std::string>;
    { system.StatEntry(place) } -> std::same_as<typename S::EntryStat>;
    { found.facts } -> std::same_as<SaveFacts&>;
    // The place a link names, opened from the link's own folder.
    { system.Follow(place, found) } -> std::same_as<typename S::Place>;
    system.RemoveStaleTemporaries(place);
    { system.Create(place, text) } -> std::same_as<Outcome>;
    { system.Replace(place, found, text) } -> std::same_as<Outcome>;
    { system.WriteInPlace(place, found, text) } -> std::same_as<Outcome>;
    // The errors the loop throws, in the system's own codes.
    { system.RefusalError(why) } -> std::same_as<EInOutError>;
    { system.GiveUpError() } -> std::same_as<EInOutError>;
};

// Saves text at place: the stat of the entry is taken, Decide() answers, the system acts; a link is
// followed to the entry it names, at most System::kMostLinks in a row. Throws EInOutError.
template <SaveSystem System>
void RunSaveLoop(System& system, typename System::Place place, std::string_view text) {
    using Place = typename System::Place;
    if (!IsAcceptableName(system.NameOf(place))) {
        throw system.RefusalError(Refusal::InvalidName);
    }
    int links = 0;
    // Saves at the entry of one place; what it names when it is a link to follow.
    const auto saveAt = [&](const Place& at) -> std::optional<Place> {
        bool cleaned = false;
        auto found = system.StatEntry(at);
        for (int step = 1;; ++step) {
            const Decision decision = Decide(found.facts);
            if (decision.action == Action::Refuse) {
                throw system.RefusalError(decision.refusal);
            }
            if (decision.action == Action::FollowLink) {
                if (++links > System::kMostLinks) {
                    throw system.GiveUpError();
                }
                return system.Follow(at, found);
            }
            if (!cleaned && MayMakeTemporaryFile(decision.action)) {
                system.RemoveStaleTemporaries(at);
                cleaned = true;
            }
            const Outcome outcome = decision.action == Action::Create ? system.Create(at, text)
                                    : decision.action == Action::Replace
                                        ? system.Replace(at, found, text)
                                        : system.WriteInPlace(at, found, text);
            if (outcome == Outcome::Saved) {
                return std::nullopt;
            }
            if (step == kMostSteps) {
                throw system.GiveUpError();
            }
            if (outcome == Outcome::Changed) {
                found = system.StatEntry(at); // a new entry: nothing was tried on it yet
            } else {
                found.facts.tried =
                    outcome == Outcome::NotKept ? Attempt::NotKept : Attempt::NewFileRefused;
            }
        }
    };
    for (std::optional<Place> next = saveAt(place); next; next = saveAt(place)) {
        place = std::move(*next);
    }
}

} // namespace report
