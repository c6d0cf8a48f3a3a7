// core/base/tvl_filesys.h: the run's folders, its numbered streams and small file services.
//
// Files of the core are sequential text files addressed by stream numbers. `Units` owns the
// open streams of one run (0 is standard error, 6 standard output); `tvl_filesys` holds the
// folders and the stream numbers of the report, the error protocol and the debug output.
// Paths use "/" as the folder delimiter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/fixed_text.h"

namespace core {

struct RunContext;

inline constexpr std::size_t kPathLen = 260;

/// Stream numbers of the core.
enum Unit : int {
    kUnitStderr = 0,
    kUnitStderrReport = 1,  ///< the error protocol on the console: code page 866 records, UTF-8 out
    kUnitDebugFile = 3,
    kUnitStdout = 6,
    kUnitStdoutReport = 7,  ///< the report on the console: code page 866 records, UTF-8 out
    kUnitProtocol = 12,
    kUnitOptions = 13,
    kUnitReport = 21,
    kUnitTtp = 53,
    kUnitNvxErr = 87,
    kUnitErr = 88,
    kUnitFormats = 89,
    kUnitDimFile = 204,
    kUnitGraphFile = 205,
};

/// I/O statuses of failed opens are 100 + errno (at most 199): never 0, 2, 13 or 243.
inline constexpr int kIoStatusBase = 100;
int io_status_from_errno(int err);

/// Exit statuses of a write that failed (the line naming the file is on the console): no room
/// for the file (a full disk, a quota or the file size limit), and any other write error.
inline constexpr int kExitNoRoomToWrite = 5;
inline constexpr int kExitWriteFailed = 6;
/// The exit status of a write that failed with the system error code.
int write_failure_status(int err);

/// True when the path names a regular file (links followed). The core reads and writes only
/// regular files: a FIFO or a device in the work folder would block or never end.
bool is_regular_file(const std::string& path);
/// Reads the regular file `path` (links followed) whole into `bytes`; false, with `bytes` empty,
/// when it is missing, is no regular file (a FIFO is never waited for) or cannot be read to its
/// end.
bool read_regular_file(const std::string& path, std::string& bytes);

/// Creates (or empties) the output file `path` for writing in binary mode: a link standing at the
/// name is replaced, never written through. nullptr with errno on failure.
std::FILE* open_output_file(const std::string& path);

/// Open streams of one run. Records are written with CR LF to files and LF to the console;
/// reading strips the CR of CR LF lines. Writing to a stream that is not open is ignored.
/// Only regular files are opened (anything else fails with the status of EINVAL).
///
/// A write to a file that fails (or a flush or close that fails: a full disk shows there) stops
/// the run: the line " Ошибка записи внутреннего файла системы..." naming the file goes to the
/// console and RunStop is raised with kExitNoRoomToWrite or kExitWriteFailed. After that first
/// failure every further write to a file is ignored, so the stop's own lines cannot raise again.
class Units {
public:
    /// read_records: a table of records, each ended by a line end; a last line without its line
    /// end is a record cut off and reads as a read error.
    enum class Mode { readwrite, write, read, append, read_records };

    Units();
    ~Units();
    Units(const Units&) = delete;
    Units& operator=(const Units&) = delete;

    /// Opens the file on the stream (closing what it held); returns 0 or the I/O status.
    /// readwrite: created when missing; an existing file keeps its contents until the first
    /// record is written, then is rewritten from its start. write: created or emptied.
    int open(int unit, const std::string& path, Mode mode);
    /// Closes the stream; a close that fails to write what was buffered stops the run.
    void close(int unit);
    /// Closes every file stream (at the end of a run), each checked as close() does.
    void close_all();
    /// The status of the first write that failed, or 0.
    int write_failure() const { return write_failure_; }
    bool is_open(int unit) const;
    bool is_console(int unit) const;

    /// Writes one record (the text and a line end).
    void write_record(int unit, std::string_view text);
    /// Writes one record made in place: `make(to)` writes it at `to`, where there is room for
    /// `bytes` bytes (those past the record may be written over), and gives its length, or none
    /// when it does not make it there. The stream then stands as after write_record of it. False,
    /// nothing written and the stream as it was, where the record is to go by write_record: no
    /// stream, a console, a held stream, a cut to make first, a failed write, no room left among
    /// the pending records, or none made.
    template <class Make>
    bool write_record_in_place(int unit, std::size_t bytes, Make&& make);
    /// Steps back over the last record written; the next record replaces it.
    void backspace(int unit);
    void flush(int unit);
    /// Reads one line without its line end: 0 read, 1 end of file, 2 read error.
    int read_line(int unit, std::string& line);

    /// Keeps a copy of what the stream, just opened for writing, puts in its file, for
    /// written_contents after its close (for a file a later step of the run reads again).
    /// While the copy is the whole file, the stream's records go to the file at its close (or
    /// at the first use that needs them there: a read, a flush, a step back), not in blocks as
    /// they come: a file the run replaces before it closes it (take_unwritten) never has them
    /// written.
    void keep_written(int unit);
    /// For a kept stream whose records are not in its file yet: closes it without writing them
    /// and gives its whole contents (what the file would have held) in `bytes`; the file keeps
    /// what it held before (what earlier closes of the run wrote). False, with the stream left
    /// as it was, when its records are in the file already (then close it and read the file).
    bool take_unwritten(int unit, std::string& bytes);
    /// The bytes this run wrote to the file at `path` through a kept stream that has been closed,
    /// when the file on disk is still that one (the same file, size and time of change);
    /// nullptr otherwise (never written by the run, written or changed since, or a write that
    /// failed). A change by another program that keeps the size within one tick of the file
    /// times is not seen: the work folder's files are the run's own while it runs. A rename keeps the file: the bytes follow it to its new name. Lets a later step
    /// of the run take what it wrote without reading the file back.
    const std::string* written_contents(const std::string& path) const;

private:
    struct Stream {
        std::FILE* f = nullptr;
        bool console = false;
        bool records = false;  ///< read_records: a cut last line is a read error
        bool writes = false;   ///< opened for writing: its close is checked
        std::string path;
        bool truncate_pending = false;  ///< readwrite file not yet written
        long last_record = -1;          ///< offset of the last record written
        long rewrite_at = -1;           ///< offset to truncate at before the next write
        long write_at = -1;             ///< offset of the next record written, -1 when not known
        bool cp866 = false;             ///< console records in code page 866, written in UTF-8
        /// A read stream's contents, read whole at its first line; read_error: the read stopped
        /// on an error after `data`.
        bool loaded = false;
        bool read_error = false;
        std::unique_ptr<char[]> data;  ///< data_size bytes
        std::size_t data_size = 0;
        std::size_t read_at = 0;
        /// A writing stream's copy of its file's bytes; shadow_known: the copy is the whole file
        /// (an existing file not yet rewritten is known only when the run wrote it before).
        /// Records written and not yet handed to stdio: a record costs one copy here, and stdio
        /// gets them a block at a time. Handed over (drain) before any other use of `f`.
        std::unique_ptr<char[]> pending;  ///< kWriteBuffer bytes, pending_size of them taken; none while held
        std::size_t pending_size = 0;
        bool keep = false;  ///< keep_written: the copy is made and kept at the close
        bool shadow_known = false;
        std::string shadow;
        /// keep_written's hold: the records since `on_disk` are in `shadow` only (the stream
        /// has no pending block meanwhile); the file holds shadow's first `on_disk` bytes and
        /// stands at that offset.
        bool held = false;
        std::size_t on_disk = 0;
    };
    /// The file's identity on disk as far as a kept copy is concerned.
    struct FileStamp {
        unsigned long long dev = 0, ino = 0;
        long long size = -1, mtime_ns = 0;
        bool operator==(const FileStamp& o) const
        {
            return dev == o.dev && ino == o.ino && size == o.size && mtime_ns == o.mtime_ns;
        }
    };
    struct Written {
        FileStamp stamp;
        std::string bytes;
    };
    static bool stamp_of_path(const std::string& path, FileStamp& stamp);
    /// The kept bytes of the file behind the descriptor, taken out of the keep (nullptr when none).
    bool take_written(int fd, std::string& bytes);
    /// Reads a read stream's file whole into memory (once).
    static void load(Stream& s);
    /// Hands the stream's pending records to stdio; a write that fails stops the run (after a
    /// failure the pending records are dropped).
    void drain(Stream& s);
    /// Ends the hold of keep_written: the records held are written to the file, which then goes
    /// on as any writing stream; false with the error when the write failed.
    bool release(Stream& s, int& err);
    /// release, a failed write stopping the run.
    void release_or_stop(Stream& s)
    {
        int err = 0;
        if (!release(s, err)) write_failed(s, err);
    }
    /// The same without the stop: false with the error when the write failed.
    bool hand_over(Stream& s, int& err);
    /// Records pending for stdio at most (Stream::pending).
    static constexpr std::size_t kWriteBuffer = std::size_t(1) << 16;
    /// A block for a stream's pending records: the one a closed stream gave back, else a new one.
    std::unique_ptr<char[]> take_block();
    /// Takes back the stream's block for the next stream that needs one (a stream held by
    /// keep_written, or closed, has no use for it).
    void give_back_block(Stream& s);
    /// Does the next record of `bytes` bytes (and its line end) go among the pending records as
    /// they stand (the usual record of write_record)?
    bool takes_pending(const Stream& s, std::size_t bytes) const
    {
        return !s.held && s.pending && s.write_at >= 0 && s.rewrite_at < 0 && !s.truncate_pending && !s.console &&
               write_failure_ == 0 && s.pending_size + bytes + 2 <= kWriteBuffer;
    }
    /// Ends the record of `len` bytes written at the end of the pending records: what
    /// write_record does with the usual record.
    void end_pending(Stream& s, std::size_t len)
    {
        const std::size_t need = len + 2;
        s.last_record = s.write_at;
        if (s.shadow_known && static_cast<std::size_t>(s.write_at) != s.shadow.size()) s.shadow_known = false;
        char* const to = s.pending.get() + s.pending_size;
        to[len] = '\r';
        to[len + 1] = '\n';
        s.pending_size += need;
        s.write_at += static_cast<long>(need);
        if (s.keep && s.shadow_known) keep_record(s, std::string_view(to, len));
    }
    /// The usual record of write_record (see there) added to the pending ones.
    [[gnu::always_inline]] inline void add_pending(Stream& s, std::string_view text);
    /// write_record for any record but the next of a run of usual records on one stream: each
    /// check made.
    [[gnu::noinline]] void write_record_checked(int unit, std::string_view text);
    /// write_record for any record but the usual one (see there).
    void write_record_in_general(Stream& s, std::string_view text);
    /// Adds the record to the stream's kept copy.
    static void keep_record(Stream& s, std::string_view text);
    /// Reports the failed write on the console and stops the run (the first time only).
    void write_failed(const Stream& s, int err);

    std::map<int, Stream> streams_;
    /// The stream of the unit, nullptr when none is open on it.
    Stream* stream_of(int unit);
    /// The stream stream_of gave last (an entry of streams_; null after its close).
    int last_unit_ = -1;
    Stream* last_stream_ = nullptr;
    int write_failure_ = 0;
    /// The stream whose last record went among its pending records as the usual record (the
    /// checks of write_record all held), for its next records to go there after the check of room
    /// alone. Only another use of the units can make those checks fail: every member but the
    /// writes of the usual record forgets it at its start. Always the stream of last_unit_ when
    /// set (a write to another stream forgets it as it takes that one).
    Stream* plain_ = nullptr;
    /// The pending block of a stream that needs none any more, for the next stream that does: the
    /// outputs of a run are written mostly one after another, and so all write through the same
    /// pages, those one output touched already (each new block touched pages of its own).
    std::unique_ptr<char[]> spare_block_;
    /// Closed files' bytes, by device and inode.
    std::map<std::pair<unsigned long long, unsigned long long>, Written> written_;
};

template <class Make>
bool Units::write_record_in_place(int unit, std::size_t bytes, Make&& make)
{
    Stream* const s = unit == last_unit_ && last_stream_ ? last_stream_ : stream_of(unit);
    if (!s) return false;
    if (s != plain_) {
        plain_ = nullptr;
        if (!takes_pending(*s, bytes)) return false;
    } else if (s->pending_size + bytes + 2 > kWriteBuffer) {
        plain_ = nullptr;
        return false;
    }
    const std::optional<std::size_t> n = make(s->pending.get() + s->pending_size);
    if (!n) return false;
    end_pending(*s, *n);
    plain_ = s;
    return true;
}

/// Folders and stream numbers of the run (texts blank-padded, code page 866).
struct tvl_filesys {
    std::string prjroot = blanks(kPathLen);   ///< work folder, with trailing "/"
    std::string temp_dir = blanks(kPathLen);  ///< temporary folder, with trailing "/"
    std::int16_t uout = kUnitReport;
    std::int16_t uerr = kUnitProtocol;
    std::int16_t udbg = kUnitReport;
    std::int16_t ufilesystemerr = kUnitStderr;
    std::int32_t ioresult = 0;
    std::string tirvelo_ttr_or_ttp = fit("TIRVELO.TTR", 20);
    std::string ext_dir = blanks(kPathLen);  ///< EXT folder beside the core (formats, messages, norm tables)
};

/// Opens for reading and writing; on failure writes "Ошибка открытия для чтения/записи
/// внутреннего файла системы: " and the name to standard output (code page 1251) and ends the
/// process with the I/O status.
void open_readwrite_check(RunContext& ctx, int unit, std::string_view name);
/// The same for writing only ("Ошибка открытия или записи внутреннего файла системы:").
void open_write_check(RunContext& ctx, int unit, std::string_view name);

/// The path cut or padded to 260 with a "/" after its last non-blank byte; blank stays blank.
std::string adddelimitertopath(std::string_view path);
/// The folder part of a name, up to and including its last "/"; none gives a blank text.
std::string justpathname(std::string_view name);
/// The folder of the core's own path (argument 0), with trailing "/".
std::string programpath(const RunContext& ctx);
/// Closes the stream and reopens the existing file at its end; returns the I/O status.
std::int16_t appendfile(RunContext& ctx, int unit, std::string_view name);
/// Deletes the file; a missing file or a failure is ignored.
void deletefile(std::string_view name);
/// Deletes the previous run's outputs in the folder (the report, its protocol, the plan, the
/// TTP, the per-direction graph files and the tables are kept).
void clearoutputfiles(std::string_view folder);
/// TEMP, else TMP, followed by "/"; "./" when both are blank.
std::string get_temp_dir();

}  // namespace core
