// core/base/tvl_filesys.cpp: numbered streams, folders and file services of the core.
#include "core/base/tvl_filesys.h"
#include "core/base/run_stop.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/base/codepage.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"

namespace core {

int io_status_from_errno(int err)
{
    if (err <= 0) return kIoStatusBase + 99;
    return kIoStatusBase + (err > 99 ? 99 : err);
}

// ---- Units --------------------------------------------------------------------------------

Units::Units()
{
    streams_[kUnitStderr] = Stream{stderr, true};
    streams_[kUnitStdout] = Stream{stdout, true};
    streams_[kUnitStderrReport] = Stream{stderr, true};
    streams_[kUnitStderrReport].cp866 = true;
    streams_[kUnitStdoutReport] = Stream{stdout, true};
    streams_[kUnitStdoutReport].cp866 = true;
}

Units::~Units()
{
    for (auto& [unit, s] : streams_)
        if (s.f && !s.console) std::fclose(s.f);
}

int Units::open(int unit, const std::string& path, Mode mode)
{
    close(unit);
    std::FILE* f = nullptr;
    bool truncate_pending = false;
    switch (mode) {
    case Mode::readwrite:
        f = std::fopen(path.c_str(), "r+b");
        if (f)
            truncate_pending = true;
        else if (errno == ENOENT)
            f = std::fopen(path.c_str(), "w+b");
        break;
    case Mode::write: f = std::fopen(path.c_str(), "wb"); break;
    case Mode::read: f = std::fopen(path.c_str(), "rb"); break;
    case Mode::append:
        f = std::fopen(path.c_str(), "r+b");
        if (f) std::fseek(f, 0, SEEK_END);
        break;
    }
    if (!f) return io_status_from_errno(errno);
    Stream s;
    s.f = f;
    s.truncate_pending = truncate_pending;
    streams_[unit] = s;
    return 0;
}

void Units::close(int unit)
{
    auto it = streams_.find(unit);
    if (it == streams_.end() || it->second.console) return;
    if (it->second.f) std::fclose(it->second.f);
    streams_.erase(it);
}

bool Units::is_open(int unit) const { return streams_.count(unit) != 0; }

bool Units::is_console(int unit) const
{
    auto it = streams_.find(unit);
    return it != streams_.end() && it->second.console;
}

void Units::write_record(int unit, std::string_view text)
{
    auto it = streams_.find(unit);
    if (it == streams_.end()) return;
    Stream& s = it->second;
    if (s.console) {
        if (s.cp866) {
            const std::string utf8 = utf8_from_cp866(text);
            std::fwrite(utf8.data(), 1, utf8.size(), s.f);
            std::fputc('\n', s.f);
            return;
        }
        std::fwrite(text.data(), 1, text.size(), s.f);
        std::fputc('\n', s.f);
        return;
    }
    long cut = s.truncate_pending ? 0 : s.rewrite_at;
    if (cut >= 0) {
        std::fflush(s.f);
        if (ftruncate(fileno(s.f), cut) != 0) { /* the records below still overwrite */
        }
        std::fseek(s.f, cut, SEEK_SET);
        s.truncate_pending = false;
        s.rewrite_at = -1;
    }
    s.last_record = std::ftell(s.f);
    std::fwrite(text.data(), 1, text.size(), s.f);
    std::fwrite("\r\n", 1, 2, s.f);
}

void Units::backspace(int unit)
{
    auto it = streams_.find(unit);
    if (it == streams_.end() || it->second.console || it->second.last_record < 0) return;
    Stream& s = it->second;
    std::fflush(s.f);
    std::fseek(s.f, s.last_record, SEEK_SET);
    s.rewrite_at = s.last_record;
    s.last_record = -1;
}

void Units::flush(int unit)
{
    auto it = streams_.find(unit);
    if (it != streams_.end() && it->second.f) std::fflush(it->second.f);
}

int Units::read_line(int unit, std::string& line)
{
    line.clear();
    auto it = streams_.find(unit);
    if (it == streams_.end() || it->second.console) return 2;
    std::FILE* f = it->second.f;
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!any) return std::ferror(f) ? 2 : 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return 0;
}

// ---- Opening with a failure stop ------------------------------------------------------------

namespace {

[[noreturn]] void open_failure(RunContext& ctx, std::string_view utf8_text, std::string_view name, int status)
{
    // The line goes to standard output in UTF-8, the console text of the core (the main program
    // decodes it so); the file name is passed on unchanged.
    std::string line = " " + std::string(utf8_text) + " " + std::string(trimr(name));
    ctx.units.write_record(kUnitStdout, line);
    std::fflush(stdout);
    stop_run(status, std::string(trimr(name)));
}

void open_check(RunContext& ctx, int unit, std::string_view name, Units::Mode mode, std::string_view utf8_text)
{
    std::string path(trimr(name));
    int st = ctx.units.open(unit, path, mode);
    ctx.filesys.ioresult = st;
    if (st != 0) open_failure(ctx, utf8_text, path, st);
}

}  // namespace

void open_readwrite_check(RunContext& ctx, int unit, std::string_view name)
{
    open_check(ctx, unit, name, Units::Mode::readwrite, "Ошибка открытия для чтения/записи внутреннего файла системы:");
}

void open_write_check(RunContext& ctx, int unit, std::string_view name)
{
    open_check(ctx, unit, name, Units::Mode::write, "Ошибка открытия или записи внутреннего файла системы:");
}

// ---- Paths --------------------------------------------------------------------------------

std::string adddelimitertopath(std::string_view path)
{
    std::string p = fit(path, kPathLen);
    std::string_view t = trimr(p);
    if (t.empty()) return p;
    if (t.back() == '/') return p;
    if (t.size() >= kPathLen) return p;  // no room for the delimiter: the path stays as it is
    p[t.size()] = '/';
    return p;
}

std::string justpathname(std::string_view name)
{
    std::string_view t = trimr(name);
    std::size_t k = t.rfind('/');
    if (k == std::string_view::npos) return blanks(kPathLen);
    return fit(t.substr(0, k + 1), kPathLen);
}

std::string programpath(const RunContext& ctx)
{
    std::string arg0 = ctx.argv.empty() ? std::string() : ctx.argv[0];
    std::string dir(trimr(justpathname(arg0)));
    if (dir.empty()) {
        // Started through the search path: take the folder of the running executable.
        char buf[4096];
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) dir = std::string(trimr(justpathname(std::string_view(buf, static_cast<std::size_t>(n)))));
    }
    if (dir.empty()) dir = "./";
    return fit(dir, kPathLen);
}

std::int16_t appendfile(RunContext& ctx, int unit, std::string_view name)
{
    ctx.units.close(unit);
    return static_cast<std::int16_t>(ctx.units.open(unit, std::string(trimr(name)), Units::Mode::append));
}

void deletefile(std::string_view name)
{
    std::string path(trimr(name));
    if (!path.empty()) ::unlink(path.c_str());
}

void clearoutputfiles(std::string_view folder)
{
    static constexpr const char* kOutputs[] = {"TIRVELO.ERR", "TVL_NVX.ERR", "TIRVELO.RTB", "TIRVELO.NDB",
                                               "TIRVELO.RTR", "TIRVELO.CTR", "TIRVELO.DIM", "TIRVELO.DBG",
                                               "TIRVELO.GV",  "TIRVELO.LTR", "TIRVELO.ETR"};
    std::string dir(trimr(folder));
    for (const char* f : kOutputs) deletefile(dir + f);
}

std::string get_temp_dir()
{
    for (const char* var : {"TEMP", "TMP", "TMPDIR"}) {
        const char* v = std::getenv(var);
        if (v && !is_blank(v)) return fit(std::string(trimr(v)) + "/", kPathLen);
    }
    return fit("/tmp/", kPathLen);
}

}  // namespace core
