// core/structure/neighbour_blocks.h: the members of the core's input and run-control blocks that
// the dimension-structure calculation reads and writes (technology data, drawing data, control
// card, options, files, stage plan). They mirror the blocks owned by the core's input and run
// control; the structure routines reach them only through StructureContext, so the owners'
// blocks can take their place without touching the routines.
#pragma once

#include "core/structure/fixed_array.h"

#include <cstdint>
#include <string>

namespace core::nb {

using i16 = std::int16_t;
using r32 = float;

/// Technology data: the technological dimensions (lines), vertices, allowances, chain pairs.
struct com_ttr {
    i16 it = 0;  ///< technological dimensions of the current reading (at most 4000)
    i16 nz = 0;  ///< allowances recorded by koordprip
    /// Technology-table columns named as the error cell of messages about lines.
    FArr<i16, 1, 13> col{};
    FArr<i16, 1, 4000> ttr{}, nop{}, th{}, kt{}, th1{}, tk1{};
    FArr<i16, 0, 4002> tk{}, nl{};
    FArr<r32, 1, 4000> z{}, wz{}, boz{}, hoz{}, tcoff{};
    FArr<r32, 1, 400> nomhard{};
    FArr<i16, 1, 500> kh1{}, kk1{};
    FArr<i16, 1, 3500> zh{}, zk{}, zh1{}, zk1{};  ///< zk1: the allowance's second vertex
    FArr<r32, 1, 3500> zt{};
    FArr<i16, 1, 4000> npov{}, et{};
    FArr<r32, 1, 4000> x{};
    i16 npovdet = 0, npovall = 0;
    FArr<i16, 1, 7000> iv{}, vd{};  ///< pairs (chain, closing link): iv(2k-1), iv(2k)

    com_ttr() {
        const i16 cols[13] = {1, 2, 5, 6, 11, 10, 3, 9, 10, 11, 7, 4, 8};
        for (int k = 0; k < 13; ++k) col(k + 1) = cols[k];
    }
};

/// Drawing data: drawing dimensions, the part's dimension list, side lists, chain texts.
struct tvl_common {
    i16 ik = 0;
    FArr<i16, 1, 501> kh{}, kk{};
    FArr<r32, 1, 500> p{};
    FArr<r32, 1, 100> bo{}, ho{};
    FArr<i16, 1, 500> tkr{}, kcol{};
    FArr<i16, 1, 503> mzls{};
    FArr<i16, 1, 502> kv{};
    FArr<i16, 1, 502> lk{}, lh{}, vl{}, dirs{}, ltkr{};
    FArr<r32, 1, 502> lp{};
    i16 il = 0, is = 0, ic = 0, all_detail_surfs_num = 0;
    FArr<i16, 1, 502> zl{}, zs{}, zc{};
    FArr<std::string, 1, 400> wz_ud_bien{}, a11_wz{};  ///< 40-character texts (CP866)
    std::int32_t debug_prn = 0;
    i16 prinrez = 0;

    tvl_common() {
        for (long i = 1; i <= 400; ++i) {
            wz_ud_bien(i) = std::string(40, ' ');
            a11_wz(i) = std::string(40, ' ');
        }
    }
};

/// Control-card data and the ring chains of the runout pass.
struct com_bin {
    i16 ikk = 0;
    FArr<i16, 1, 400> nopk{}, thk{}, tkk{}, drk{}, ttrk{};
    FArr<r32, 1, 400> pk{}, bok{}, hok{}, tcoffk{};
    i16 ikr = 0;      ///< ring pairs of the drawing table (at most 100)
    i16 ikr_all = 0;  ///< ring chains: the ring pairs, then the ring chains of allowances
    FArr<i16, 1, 100> kkh{}, kkk{};
    i16 ikrk = 0;
    FArr<i16, 1, 400> nopko{}, koh{}, kok{};
    FArr<i16, 1, 1000> dopur{};
    FArr<r32, 1, 400> texdopb{};
};

/// Calculation options and run words.
struct com_tvl {
    std::int32_t debug_mask = 0;
    std::int32_t step = 0;
    i16 ierr = 0;
    i16 iso_oct = 1;
    i16 freedop = 14;  ///< quality of free drawing dimensions
    i16 prinbien = 0;
    i16 prindan = 0;
    i16 dr = 0;
    FArr<i16, 1, 10> dir{};
    i16 optimization = 1;
    i16 optimization_dir = 1;
    FArr<i16, 1, 7> optfl{};  ///< 3 off, 5 on
    i16 lgauss = 5;
    r32 pogr = 0.5f, zkpr = 1.0f;
    i16 aproxdop = 1, aproxnom = 1, detail_3d_type = 0;
    i16 ngauss = 0;

    com_tvl() {
        const i16 d[7] = {5, 5, 3, 3, 3, 3, 3};
        for (int k = 0; k < 7; ++k) optfl(k + 1) = d[k];
    }
};

/// Folders and units of the run.
struct tvl_filesys {
    std::string temp_dir = "./";  ///< with its trailing separator
};

struct tvl_params {
    i16 norlith_vx_cmd_set_by_gui = 0;
    std::string fmt_nomout = "F9.2";
};

struct planetdefs {
    FArr<i16, 1, 500> dopbases{};
    i16 dopbasessize = 0;
    i16 addbases = 0;
};

struct save_qualitet_postfix {
    /// Tolerance kind per T-graph edge. Held for every edge of the graph (20000), so that the
    /// kinds of edges above 4002 can be read.
    FArr<i16, 0, 20000> nlopt{};
    FArr<std::string, 0, 4002> cktarropt{};
};

/// Allowance stages of the scheme of the structure.
struct eq_ttr03 {
    FArr<i16, 1, 300> zhe{}, zke{};
};

}  // namespace core::nb
