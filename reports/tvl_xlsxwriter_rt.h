// reports/tvl_xlsxwriter_rt.h: libxlsxwriter loaded at run time in a lookup scope of its own.
// libxlsxwriter zips through the system minizip, and QuaZip (linked into the program) exports
// functions of the same names with another I/O layer; loaded normally, libxlsxwriter's calls would
// land in QuaZip's copies. Loaded with RTLD_DEEPBIND it binds to its own minizip.
#pragma once

#include <QString>

#include <xlsxwriter.h>

namespace tvl::reports {

#define TVL_LXW_FUNCTIONS(X)        \
    X(workbook_new)                 \
    X(workbook_add_worksheet)       \
    X(workbook_validate_sheet_name) \
    X(workbook_add_format)          \
    X(workbook_close)               \
    X(format_set_font_name)         \
    X(format_set_font_size)         \
    X(format_set_text_wrap)         \
    X(format_set_align)             \
    X(format_set_bg_color)          \
    X(worksheet_freeze_panes)       \
    X(worksheet_set_column_pixels)  \
    X(worksheet_set_row_pixels)     \
    X(worksheet_set_column)         \
    X(worksheet_write_number)       \
    X(worksheet_write_string)       \
    X(worksheet_write_blank)        \
    X(worksheet_write_boolean)      \
    X(worksheet_write_formula_num)  \
    X(lxw_strerror)

/// The functions of libxlsxwriter the exports use.
struct LxwApi {
#define TVL_LXW_POINTER(f) decltype(&::f) f = nullptr;
    TVL_LXW_FUNCTIONS(TVL_LXW_POINTER)
#undef TVL_LXW_POINTER
};

/// The loaded library's functions (loaded once); nullptr with the reason in *error when the library
/// or one of its functions cannot be found.
const LxwApi* xlsxWriterApi(QString* error);

}  // namespace tvl::reports
