// What the rows of settingslist.h spell beyond settingstable.h: the flags
// that say which names `settingvalue` gives a setting's value by, and a
// row's start text.
#pragma once

#include <string>
#include <type_traits>

namespace fw {

// Flags of a row, beside settingstable.h's.
constexpr int sf_hidden = 64;      // settingvalue does not give it: the scripts and the "more" lists cannot read it
constexpr int sf_aliasvalue = 128; // settingvalue gives it under every name, not only the first

// The start text of a row: a text's start value is its own literal, a
// number's the number as the row spells it.
template <class T, class V>
constexpr const char* starttext([[maybe_unused]] const V& value, [[maybe_unused]] const char* spelled) {
    if constexpr (std::is_same_v<T, std::string>)
        return value;
    else
        return spelled;
}

} // namespace fw
