// core/control/dimsolv.cpp: the start of the calculation core: arguments, folders, report
// and error protocol, clean-up, external data, options, debug stream, information box.
#include "core/control/dimsolv.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/base/codepage.h"
#include "core/base/datetime.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/control/pipeline.h"
#include "core/base/prints.h"
#include "core/base/run_context.h"
#include "core/base/run_stop.h"
#include "core/base/tvl_options.h"
#include "core/input/input_options.h"

namespace core {
namespace {

constexpr int kArgMax = 10;
constexpr std::size_t kInfoCompareLen = 20;
constexpr std::size_t kBoxWidth = 70;   ///< characters of a box line
constexpr std::size_t kBoxBorder = 68;  ///< column of the right border

// "/INFO" in argument 1 or 3, compared over the first 20 characters, case counts.
bool is_info_run(const RunContext& ctx)
{
    for (int n : {1, 3}) {
        std::string a = fit(ctx.common.pgmpar[n], kInfoCompareLen);
        if (trimr(a) == "/INFO") return true;
    }
    return false;
}

void open_report(RunContext& ctx)
{
    const std::string arg2(trimr(ctx.common.pgmpar[2]));
    tvl_filesys& fs = ctx.filesys;
    if (arg2.empty()) {
        // The report and the protocol on the console: their code page 866 records reach it in
        // UTF-8, the console text of the core.
        fs.uout = kUnitStdoutReport;
        fs.udbg = kUnitStdoutReport;
        fs.uerr = kUnitStderrReport;
        return;
    }
    const std::string report = arg2.find('/') != std::string::npos ? arg2 : std::string(trimr(fs.prjroot)) + arg2;
    fs.uout = kUnitReport;
    fs.udbg = kUnitReport;
    fs.uerr = kUnitProtocol;
    open_readwrite_check(ctx, kUnitReport, report);
    open_write_check(ctx, kUnitProtocol, report + ".err");
}

// One line of the information box: the text framed by the borders (code page 866 bytes).
std::string box_line(std::string_view left, std::string_view text, std::string_view right_border)
{
    std::string l = " " + std::string(left) + " " + std::string(text);
    l = fit(l, kBoxBorder - 1) + std::string(right_border);
    return fit(l, kBoxWidth);
}

std::string box_rule(const char* left_utf8, const char* right_utf8)
{
    static const std::string kH = cp866("─");
    return fit(" " + cp866(left_utf8) + std::string(kBoxBorder - 3, kH[0]) + cp866(right_utf8), kBoxWidth);
}

}  // namespace

bool init_tirvelo_dir(RunContext& ctx)
{
    ctx.filesys.ext_dir = fit(std::string(trimr(programpath(ctx))) + "EXT/", kPathLen);
    const std::string ext(trimr(ctx.filesys.ext_dir));
    if (load_extekvo_fmt(ctx.formats, ext + "EXTEKVO13.FMT") != 0) {
        std::string msg = ctx.formats.fmt_errror_msg;
        while (!msg.empty() && (msg.back() == '\r' || msg.back() == ' ')) msg.pop_back();
        ctx.units.write_record(kUnitStdout, free_record({std::string("LOAD FORMATS ERR:"), msg}));
        return false;
    }
    // A format the file does not hold (a file cut short) stops the run with EFMT before any
    // line is written with it; the message's own lines may lack their formats too, so a second
    // miss while the stop is reported is not reported again.
    ctx.formats.on_missing = [&ctx, reporting = false](std::int32_t level, std::int32_t number) mutable {
        if (reporting) return;
        reporting = true;
        errout(ctx, "EFMT", {ErrArg::I(1, level), ErrArg::I(2, number)});
        halt(ctx);
    };
    initerrout(ctx, ext, "ERRORS13.CNT");
    init_finddbf(ctx, ctx.tables, ext);
    return true;
}

void gettvlargs(RunContext& ctx)
{
    for (int n = 1; n <= kArgMax; ++n) {
        std::string a = getargs(ctx, n, kArgLen);
        if (trimr(a) == std::string_view("\0", 1)) a = blanks(kArgLen);
        ctx.common.pgmpar[n] = a;
    }
}

std::string gettvlargstr(const RunContext& ctx, int n)
{
    if (n < 0 || n > kArgMax) return blanks(kArgLen);
    return ctx.common.pgmpar[n];
}

void print_info_about_myself(RunContext& ctx)
{
    const std::string v = cp866("│");
    std::string product(trimr(ctx.params.systemversion));
    if (std::size_t q = product.find('?'); q != std::string::npos) product = std::string(trimr(product.substr(0, q)));
    const std::string version = TVL_VERSION;
    const char* components[] = {"Управление расчетом и инфраструктура ядра",
                                "Чтение таблиц чертежа и технологии",
                                "Расчет размерной структуры",
                                "Таблицы результатов и схемы",
                                "План этапов обработки",
                                "Контуры и эскизы"};

    printmsg1(ctx, box_rule("┌", "┐"));
    printmsg1(
        ctx,
        box_line(v, cp866("Информация о версии сборки ядра системы (") + compile_date() + compile_time() + ")", v));
    printmsg1(ctx, box_line(v, product, v));
    printmsg1(ctx, box_line(v, cp866("Ядро расчета dimsolv-Q, версия ") + version, v));
    for (const char* c : components) printmsg1(ctx, box_line(v, cp866(std::string("  ") + c + ": ") + version, v));
    printmsg1(ctx, box_line(v, cp866("Разработка и сопровождение: команда проекта Tirvelo-Q"), v));
    printmsg1(ctx, box_rule("├", "┤"));
    printmsg1(ctx, box_line(v, cp866("Программное обеспечение, примененное при разработке системы"), v));
    printmsg1(ctx, box_line(v, cp866("  Компилятор C++: GCC ") + __VERSION__, v));
    printmsg1(ctx, box_line(v, cp866("  САПР: TAVRIK, AutoCAD, BricsCAD, nanoCAD, GstarCAD, ZWCAD"), v));
    printmsg1(ctx, box_line(v, cp866("  Трехмерное моделирование: OpenSCAD"), v));
    printmsg1(ctx, box_line(v, cp866("  Визуализация графов: Graphviz"), v));
    printmsg1(ctx, box_rule("└", "┘"));
}

namespace {

/// A folder where an input file of the run belongs (the options, the tables, the plan, a norm
/// table) stops the run with EDIR naming it, before anything reads it.
void check_input_paths(RunContext& ctx)
{
    const std::string work(trimr(ctx.filesys.prjroot));
    const std::string ext(trimr(ctx.filesys.ext_dir));
    const std::string paths[] = {work + "TIRVELO.OPT", work + "TIRVELO.TKR", work + "TIRVELO.TTR", work + "TIRVELO.PLN",
                                 ext + "CTDOP0.DBF",   ext + "CTHOKRW.DBF",  ext + "CKLTOS.DBF",   ext + "CKLTWW.DBF"};
    for (const std::string& p : paths) {
        std::error_code ec;
        if (!std::filesystem::is_directory(p, ec)) continue;
        errout(ctx, "EDIR", {ErrArg::C(1, p)});
        halt(ctx);
    }
}

int run(RunContext& ctx)
{
    start_clock(ctx.clock);                                                        // 1
    gettvlargs(ctx);                                                               // 2
    ctx.filesys.prjroot = adddelimitertopath(fit(ctx.common.pgmpar[1], kArgLen));  // 3
    open_report(ctx);                                                              // 4
    clearoutputfiles(ctx.filesys.prjroot);                                         // 5
    ctx.bien.reset_texts();                                                        // 6
    ctx.common.tkrline.fill(-7);

    if (!init_tirvelo_dir(ctx)) return kExitFormatsNotLoaded;  // 7
    check_input_paths(ctx);

    ctx.filesys.temp_dir = get_temp_dir();  // 8
    const bool info_run = is_info_run(ctx);
    ctx.bin.tvlstep = kStepStart;  // 9
    init_tvl_options(ctx, info_run);
    init_input_options(ctx, ctx.tables, ctx.preread);
    init_nvx_options(ctx, ctx.preread, ctx.nvx);
    if (!info_run) check_options_read(ctx);

    const std::string work(trimr(ctx.filesys.prjroot));
    if (ctx.common.debug_val >= 2) {  // 10
        // A debug file that cannot be created, or a run without a work folder (nothing is
        // written outside it), leaves the debug lines in the report.
        const std::string dbg = work + "TIRVELO.DBG";
        ctx.filesys.udbg = !work.empty() && ctx.units.open(kUnitDebugFile, dbg, Units::Mode::write) == 0
                               ? static_cast<std::int16_t>(kUnitDebugFile)
                               : ctx.filesys.uout;
    } else if (ctx.common.debug_val == 1) {
        ctx.filesys.udbg = ctx.filesys.uout;
    }
    if (ctx.common.debug_prn != 0 && ctx.params.ierrout_test != 0) print_all_errout(ctx);  // 11

    if (info_run) {  // 12
        print_info_about_myself(ctx);
        return 0;
    }
    return dimsolv_dispatch(ctx);  // 13 to the end
}

}  // namespace

int answer_command_line(const std::vector<std::string>& argv)
{
    const std::string first = argv.size() > 1 ? argv[1] : std::string();
    if (argv.size() <= 1 || first == "--help" || first == "-h") {
        std::fputs(
            "dimsolv-Q: ядро размерного анализа технологических процессов Tirvelo-Q\n"
            "Использование: dimsolv-Q <рабочая папка>/ <файл отчета> [\"\" | /INFO]\n"
            "  Рассчитывает команду файла опций TIRVELO.OPT рабочей папки по таблицам TIRVELO.TKR\n"
            "  и TIRVELO.TTR и пишет результаты в рабочую папку; при пустом имени отчета отчет\n"
            "  выводится на консоль. /INFO выводит сведения о сборке в протокол.\n"
            "  --help     эта справка\n"
            "  --version  версия ядра\n"
            "Статусы завершения:\n"
            "  0        расчет выполнен (предупреждения в отчете)\n"
            "  243      расчет прекращен по ошибке; сообщение в отчете и в TIRVELO.ERR\n"
            "  2        превышен предел внутреннего массива ядра (строка Run-time error)\n"
            "  3        файл форматов EXTEKVO13.FMT не загружен, или шаг расчета не встроен\n"
            "  4        командная строка не принята: путь длиннее 130 байт\n"
            "  13       файл плана этапов TIRVELO.PLN не записан\n"
            "  5        файл не записан: нет места на диске; строка на консоли\n"
            "  6        файл не записан: ошибка записи; строка на консоли\n"
            "  100-199  файл не открылся (100 + код ошибки системы); строка на консоли\n",
            stdout);
        return 0;
    }
    if (first == "--version") {
        std::fputs((std::string("dimsolv-Q ") + TVL_VERSION + "\n").c_str(), stdout);
        return 0;
    }
    // The work folder and the report name, as given, must fit the core's argument (the "/" the
    // core adds to the folder has its own room).
    const std::string& folder = first;
    const std::string report = argv.size() > 2 ? argv[2] : std::string();
    for (const std::string* a : {&folder, &report}) {
        if (a->size() <= kArgLen) continue;
        std::fputs((std::string("dimsolv-Q: путь длиннее ") + std::to_string(kArgLen) +
                    " байт не может быть обработан; расчет не выполнен: " + *a + "\n")
                       .c_str(),
                   stdout);
        return kExitCommandLine;
    }
    return -1;
}

int dimsolv(RunContext& ctx)
{
    if (const int answered = answer_command_line(ctx.argv); answered >= 0) return answered;
    int status = 0;
    try {
        status = run(ctx);
    } catch (const RunStop& stop) {
        status = stop.status();
    }
    // Every file is closed before the status is given: what a full disk did not take shows
    // at the latest here, and a run whose files are incomplete never reports success.
    try {
        ctx.units.close_all();
    } catch (const RunStop&) {
    }
    return ctx.units.write_failure() != 0 ? ctx.units.write_failure() : status;
}

}  // namespace core
