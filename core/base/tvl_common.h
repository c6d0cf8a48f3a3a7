// core/base/tvl_common.h: the drawing data of the core and its run parameters.
//
// Drawing dimensions of the current direction (rebuilt by the drawing-table reader for every
// direction), the drawing dimensions of the runout pass, the surface lists, the command-line
// arguments, project texts and the print and debug flags. One instance lives in the run context.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"

namespace core {

inline constexpr long kDrawingLineMax = 501;  ///< `kh`, `kk`, `kcoff`
inline constexpr long kDrawingListMax = 502;  ///< `tkr`, `tkrline`, groups, runout pass lists
inline constexpr long kDrawingNomMax = 500;   ///< `p`, `krcoff1`
inline constexpr long kDrawingDevMax = 100;   ///< `bo`, `ho`: dimensions per direction
inline constexpr long kSurfListMax = 500;     ///< coating and heat-treatment lists
inline constexpr long kChainTextMax = 400;    ///< `wz_ud_bien`, `a11_wz`
inline constexpr long kRunoutTermMax = 200;   ///< `thkkobien`
inline constexpr long kTagMax = 8000;         ///< `ktag` (0..8000)
inline constexpr std::size_t kArgLen = 130;   ///< one command-line argument
inline constexpr std::size_t kLongTextLen = 20000;

struct tvl_common {
    // Drawing dimensions of the current direction.
    std::int16_t currentdirection = 0;
    std::int16_t ik = 0;
    FixedArray<std::int16_t, 1, kDrawingLineMax> kh{"kh"};
    FixedArray<std::int16_t, 1, kDrawingLineMax> kk{"kk"};
    FixedArray<float, 1, kDrawingNomMax> p{"p"};
    FixedArray<float, 1, kDrawingDevMax> bo{"bo"};
    FixedArray<float, 1, kDrawingDevMax> ho{"ho"};
    FixedArray<float, 1, kDrawingLineMax> kcoff{"kcoff"};
    FixedArray<std::int16_t, 1, 503> mzls{"mzls"};
    FixedArray<std::int16_t, 1, kDrawingListMax> tkr{"tkr"};
    FixedArray<std::int16_t, 1, kDrawingListMax> tkrline{"tkrline", -7};
    FixedArray<std::int16_t, 0, 9> rootsurftype{"rootsurftype", -1};
    FixedArray<std::int16_t, 1, kDrawingListMax> zl{"zl"};
    FixedArray<std::int16_t, 1, kDrawingListMax> zc{"zc"};
    FixedArray<std::int16_t, 1, kDrawingListMax> zs{"zs"};
    std::int16_t il = 0, ic = 0, is = 0;
    FixedArray<float, 1, kDrawingNomMax> krcoff1{"krcoff1"};
    FixedArray<std::string, 0, kTagMax> ktag{"ktag", blanks(10)};

    // Drawing dimensions of the runout pass.
    FixedArray<std::int16_t, 1, kDrawingListMax> lh{"lh"};
    FixedArray<std::int16_t, 1, kDrawingListMax> lk{"lk"};
    FixedArray<float, 1, kDrawingListMax> lp{"lp"};
    FixedArray<std::int16_t, 1, kDrawingListMax> ltkr{"ltkr"};
    FixedArray<std::int16_t, 1, kDrawingListMax> dirs{"dirs"};
    FixedArray<std::int16_t, 1, kDrawingListMax> vl{"vl"};
    FixedArray<std::int16_t, 1, kDrawingListMax> kv{"kv"};

    // Surface lists and runout bookkeeping.
    FixedArray<std::int16_t, 1, kSurfListMax> coatinglist{"coatinglist"};
    FixedArray<std::int16_t, 1, kSurfListMax> coatinglistcopy{"coatinglistcopy"};
    std::int16_t coatinglistsize = 0;
    FixedArray<std::int16_t, 1, kSurfListMax> xtolist{"xtolist"};
    FixedArray<std::int16_t, 1, kSurfListMax> xtolistcopy{"xtolistcopy"};
    std::int16_t xtolistsize = 0;
    std::int16_t all_detail_surfs_num = 0;
    FixedArray<std::int16_t, 0, 9> colrazm_dim_exist_via_dir{"colrazm_dim_exist_via_dir"};
    FixedArray<std::string, 1, kRunoutTermMax> thkkobien{"thkkobien", blanks(40)};
    FixedArray<float, 1, kRunoutTermMax> thkkobienvalue{"thkkobienvalue"};
    FixedArray<std::string, 1, kChainTextMax> wz_ud_bien{"wz_ud_bien", blanks(40)};
    FixedArray<std::string, 1, kChainTextMax> a11_wz{"a11_wz", blanks(40)};
    std::int16_t zag_oper_via_bien = -1;
    std::int16_t zag_oper_number = -1;
    std::int16_t arrzag_bienstrings_size = 0;
    std::int16_t yescommentinfo = 0;

    // Run parameters, texts and flags.
    FixedArray<std::string, 0, 10> pgmpar{"pgmpar", blanks(kArgLen)};  ///< arguments 0..10
    std::string sproject_name = blanks(132);
    std::string spartnumber = blanks(50);
    std::string sworkshop = blanks(50);
    std::string stpdesigner = blanks(50);
    std::string s_notes = blanks(kLongTextLen);
    std::string s_kulmanprndump = blanks(kLongTextLen);
    std::int16_t fl_prinnotes = 0;
    std::int16_t fl_kulmanprn = 0;
    std::int16_t prinrez = 1;
    std::int16_t makedotfile = 1;
    std::int16_t nomformatsize = 2;
    std::int32_t debug_prn = 0;   ///< debug trace on
    std::int16_t debug_val = 21;  ///< DEBUG_PRN as read
    /// Drawing-table column of each field for messages: 1 KH, 2 KK, 3 type, 4 direction,
    /// 5 nominal, 6 upper deviation, 7 lower deviation, 8 metric, 9 tag.
    FixedArray<std::int16_t, 1, 9> kcol{"kcol"};
    FixedArray<std::int16_t, 1, 11> tcol2{"tcol2"};

    tvl_common()
    {
        for (long i = 1; i <= 9; ++i) kcol[i] = static_cast<std::int16_t>(i);
        static constexpr std::int16_t kTcol2[11] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 7};
        for (long i = 1; i <= 11; ++i) tcol2[i] = kTcol2[i - 1];
    }
};

}  // namespace core
