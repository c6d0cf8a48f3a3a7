// exchange/tnvx_colorgamma.cpp: board colour sets, entity sizes and their text forms.
#include "exchange/tnvx_colorgamma.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tvl {

// Entries follow TTvlItemKind, so a new or moved kind must be changed in these four arrays at the
// same place.
const TColorGamma ColorGammaBW{0, 0, 0, 0, 0, 0, 0, 0, 16777215, 16777215, 15793151, 0, 0, 16711680, 0};
const TColorGamma ColorGammaColor{0,        16711680, 32768,    32768,   32768,   16711680, 255, 32768,
                                  16580575, 16777215, 15793151, 8421504, 8421504, 16711680, 0};
const TColorGamma ColorGammaStart{0,        16711680, 32768,    32768, 16711680, 16711680, 255, 32768,
                                  16580575, 16777215, 15793151, 0,     8421504,  16711680, 0};
// The axis line (1) and the last entry (0) are below _MIN_ENTITY_SIZE_, so both are written as 2
// in text and read back as 2.
const TEntitySize EntitySizeStart{2, 2, 2, 2, 10, 6, 6, 6, 18, 24, 18, 24, 1, 2, 0};

namespace {

/// Words separated by runs of blanks and commas.
std::vector<std::string_view> words(std::string_view s)
{
    // The words are views into s and are valid only as long as its characters are.
    std::vector<std::string_view> w;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != ',') ++j;
        // Separators at the end leave an empty word, which is dropped here; the closing comma of
        // the stored forms therefore adds no entry.
        if (j > i) w.push_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

}  // namespace

// Words count by position: "255,x,7" sets entries 0 and 2 and leaves entry 1 as it was. Nothing is
// applied to the current set.
TColorGamma TKtmColorState::SetStringToColorSet(std::string_view Scolor) const
{
    TColorGamma result = ColorGamma;
    if (Scolor.empty()) return result;
    const auto w = words(Scolor);
    for (int i = 0; i < kItemKinds && i < int(w.size()); ++i) {
        std::int32_t v = 0;
        if (parseWholeInt32(w[std::size_t(i)], v)) result[std::size_t(i)] = v;
    }
    return result;
}

TEntitySize TKtmColorState::SetStringToEntitySizeDef(std::string_view sEntitySize) const
{
    if (sEntitySize.empty()) return EntitySizeDef;
    TEntitySize result{};
    const auto w = words(sEntitySize);
    for (int i = 0; i < kItemKinds; ++i) {
        std::int32_t v = _MIN_ENTITY_SIZE_;
        // Unlike colours, a missing or unreadable size becomes the minimum, not the current value:
        // "18,x" gives 18 and then fourteen times 2.
        if (i >= int(w.size()) || !parseWholeInt32(w[std::size_t(i)], v)) v = _MIN_ENTITY_SIZE_;
        result[std::size_t(i)] = std::max(v, _MIN_ENTITY_SIZE_);
    }
    return result;
}

std::string GetColorSetAsString(const TColorGamma& colorSet)
{
    std::string s;
    for (TGraphicsColor c : colorSet) s += std::to_string(c) + ",";
    return s;
}

std::string GetEntitySizeDefAsString(const TEntitySize& EntitySize)
{
    std::string s;
    for (std::int32_t v : EntitySize) s += std::to_string(std::max(v, _MIN_ENTITY_SIZE_)) + ",";
    return s;
}

}  // namespace tvl
