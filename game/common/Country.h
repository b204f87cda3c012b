/*
 * Numbers the kit nations from 0 and pairs each with its text. The enum and the name table are
 * tied only by position, so the two lists have to be edited together and kept in the same order.
 */
#pragma once
// The kit nations; a value's name completes a kit texture's name ("Uniform/UniformFootball_Brazil").

#include <array>
#include <span>
#include <string_view>

namespace topbin {

// Values are implicit and run from Brazil = 0 to Korea = 31, with None = 32 closing the list. A
// nation inserted in the middle shifts the number of each one after it, None included.
enum class Country : int {
    Brazil,
    Croatia,
    Mexico,
    Cameroon,
    Spain,
    Netherlands,
    Chile,
    Australia,
    Colombia,
    Greece,
    CoteDivoire,
    Japan,
    Uruguay,
    CostaRica,
    England,
    Italy,
    Switzerland,
    Ecuador,
    France,
    Honduras,
    Argentina,
    BosniaAndHerzegovina,
    Iran,
    Nigeria,
    Germany,
    Portugal,
    Ghana,
    USA,
    Belgium,
    Algeria,
    Russia,
    Korea,
    None
};

// The unnamed pointer is never read: its type alone picks this overload, so a null Country* will
// do.
inline std::span<const std::string_view> enumNames(Country*) {
    // Static storage keeps the returned span valid after the call. The size 33 counts None; with
    // too few names the array would end in empty texts without a compile error.
    static constexpr std::array<std::string_view, 33> kNames{"Brazil",      "Croatia",
                                                             "Mexico",      "Cameroon",
                                                             "Spain",       "Netherlands",
                                                             "Chile",       "Australia",
                                                             "Colombia",    "Greece",
                                                             "CoteDivoire", "Japan",
                                                             "Uruguay",     "CostaRica",
                                                             "England",     "Italy",
                                                             "Switzerland", "Ecuador",
                                                             "France",      "Honduras",
                                                             "Argentina",   "BosniaAndHerzegovina",
                                                             "Iran",        "Nigeria",
                                                             "Germany",     "Portugal",
                                                             "Ghana",       "USA",
                                                             "Belgium",     "Algeria",
                                                             "Russia",      "Korea",
                                                             "None"};
    return kNames;
}

} // namespace topbin
