// core/base/tvl_params.h: option and run-parameter data of the core.
//
// tvl_params: the core command with its names and the fixed settings; com_tvl: the options of
// section OPTIONS, the direction list and the run members the pipeline and readers change;
// tvl_options_vars: texts kept by the options reader for its prints.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/base/fixed_array.h"
#include "core/base/fixed_text.h"

namespace core {

inline constexpr int kCommandCount = 7;     ///< commands 0..6
inline constexpr int kCommandInfoRun = -1;  ///< information run of the main program's about box
inline constexpr std::size_t kCommandNameLen = 66;
inline constexpr long kDirectionMax = 10;  ///< entries of the direction list
inline constexpr std::int16_t kNoDirection = -7;

/// UTF-8 names of the commands 0..6; `nvx_cmd_name` holds them in code page 866.
inline constexpr std::array<const char*, kCommandCount> kCommandNamesUtf8 = {
    "Проектный расчет операционных размеров и отклонений расположения.",
    "Формирование эскиза детали по таблице чертежа и описанию контуров.",
    "Формирование эскизов детали и операций по описанию контуров.",
    "Формирование этапов обработки по чертежу детали [и заготовке].",
    "Проектный расчет на основе этапов обработки.",
    "Подготовка визуального плато этапов обработки.",
    "Топологический контроль облика детали .",
};

struct tvl_params {
    std::int16_t norlith_vx_cmd = 0;
    std::int16_t norlith_vx_cmd_set_by_gui = 0;
    std::array<std::int16_t, kCommandCount> nvx_cmd_set = {0, 1, 2, 3, 4, 5, 6};
    std::array<std::string, kCommandCount> nvx_cmd_name;  ///< CP866, 66 bytes, blank-padded
    std::array<std::int16_t, 7> optimizationdefaultset = {4, 4, 2, 2, 2, 2, 2};
    std::string systemversion = blanks(80);  ///< built-in version text
    std::string fmt_nomout = "F9.2 ";
    std::int16_t ierrout_test = 0;  ///< 1: stop-suppression mode of the coded messages

    tvl_params();  ///< fills the CP866 command names and the version text
};

struct com_tvl {
    std::int16_t ios = 0;  ///< error word of the norm-table lookups
    std::int16_t iso_oct = 0;
    std::int16_t lgauss = 0;
    float pogr = 0.0f;
    float zkpr = 0.0f;
    std::string freedop = blanks(2);
    std::string freedop_zag = blanks(2);
    std::int16_t freedop_quality = 0;
    std::int16_t freedop_zag_quality = 0;
    std::int16_t detail_3d_type = 0;
    std::int16_t nomdir_single = 0;  ///< single direction of NOMDIR; -1: all directions
    std::int16_t aproxdop = 0;
    std::int16_t aproxnom = 0;
    std::int16_t prindan = 0;
    std::int16_t princhem = 0;
    std::int16_t prineqv = 0;
    std::int16_t prinbien = 0;
    std::int16_t princontr = 0;
    std::int16_t prininfo = 0;
    std::int16_t prinparams = 0;
    std::int16_t control_card_switch = 0;  ///< 1 after the options, 2 set by the pipeline
    std::int16_t control_card_count = 0;
    FixedArray<std::int16_t, 1, kDirectionMax> dir{"dir", kNoDirection};
    std::int16_t direction = 0;  ///< direction in work; 99 and 8888 are special marks
    std::string tabtkr = "13";   ///< drawing-table number, always "13"
    std::string tabttr = "13";   ///< technology-table number, always "13"
    std::int16_t optimization = 0;
    std::int16_t optimization_work = 0;
    FixedArray<std::int16_t, 1, 7> optfl{"optfl"};
    std::int16_t exporttables = 0;
    std::int16_t version = 0;
};

/// Module variables of the options reader.
struct tvl_options_vars {
    std::string cnomdir = blanks(130);
    std::string calcmodeopers = blanks(255);
    std::string calcmodeinfo = blanks(70);
};

}  // namespace core
