// core/base/tvl_filesys.cpp: numbered streams, folders and file services of the core.
#include "core/base/tvl_filesys.h"
#include "core/base/run_stop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/fixed_text.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/strlib.h"

namespace core {

namespace {

/// The longest usual record: one copied without a call (copy_record). The lines of the
/// dimension file (up to about 380 bytes) are usual records too.
constexpr std::size_t kUsualRecord = 512;
/// Copies a record's bytes; the usual record (at most kUsualRecord bytes) without a call: short
/// ones as the texts of fields, one block of 32 bytes at each end below 64 bytes, else blocks of
/// 64 bytes, the last one ending at its end (overlapping the one before).
inline void copy_record(char* to, std::string_view text)
{
    const std::size_t n = text.size();
    const char* from = text.data();
    if (n < 32) {
        copy_short(to, from, n);
        return;
    }
    if (n > kUsualRecord) {
        std::memcpy(to, from, n);
        return;
    }
    if (n < 64) {
        std::memcpy(to, from, 32);
        std::memcpy(to + n - 32, from + n - 32, 32);
        return;
    }
    for (std::size_t i = 0; i + 64 < n; i += 64) std::memcpy(to + i, from + i, 64);
    std::memcpy(to + n - 64, from + n - 64, 64);
}
/// The room a kept copy starts with: the largest output a run reads again (the dimension file,
/// about 370 KB at the limits of the tables) fits it, so that no copy grows (keep_record), which
/// copied every byte kept so far and left the first room's pages to the heap. The room a copy
/// does not write is never touched; its place in the heap costs nothing while the pending
/// blocks of the outputs go round (Units::spare_block_) rather than each taking its own.
constexpr std::size_t kKeptRoom = std::size_t(384) << 10;
}  // namespace

int io_status_from_errno(int err)
{
    if (err <= 0) return kIoStatusBase + 99;
    return kIoStatusBase + (err > 99 ? 99 : err);
}

// ---- Units --------------------------------------------------------------------------------

Units::Units()
{
    auto console = [](std::FILE* f, bool cp866) {
        Stream s;
        s.f = f;
        s.console = true;
        s.cp866 = cp866;
        return s;
    };
    streams_[kUnitStderr] = console(stderr, false);
    streams_[kUnitStdout] = console(stdout, false);
    streams_[kUnitStderrReport] = console(stderr, true);
    streams_[kUnitStdoutReport] = console(stdout, true);
}

Units::~Units()
{
    // Records still pending go to the file as its close would have written them (unchecked:
    // a run that ends by a stop has reported what stopped it).
    for (auto& [unit, s] : streams_) {
        if (!s.f || s.console) continue;
        if (write_failure_ == 0 && s.held) {
            const std::size_t written =
                fwrite_unlocked(s.shadow.data() + s.on_disk, 1, s.shadow.size() - s.on_disk, s.f);
            static_cast<void>(written);
        } else if (write_failure_ == 0 && s.pending_size != 0) {
            const std::size_t written = fwrite_unlocked(s.pending.get(), 1, s.pending_size, s.f);
            static_cast<void>(written);
        }
        std::fclose(s.f);
    }
}

int write_failure_status(int err)
{
    return (err == ENOSPC || err == EDQUOT || err == EFBIG) ? kExitNoRoomToWrite : kExitWriteFailed;
}

bool is_regular_file(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool read_regular_file(const std::string& path, std::string& bytes)
{
    bytes.clear();
    // Opened without waiting (a FIFO without a writer would block the open), then checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // The size known from the file's status is read at once; a file that grew meanwhile is
        // read on to its end.
        std::size_t size = 0;
        bytes.resize(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1);
        for (;;) {
            if (size == bytes.size()) bytes.resize(2 * size);
            const ssize_t n = ::read(fd, bytes.data() + size, bytes.size() - size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            size += static_cast<std::size_t>(n);
        }
        bytes.resize(ok ? size : 0);
    }
    ::close(fd);
    return ok;
}

namespace {

/// Opens a regular file only: the open itself does not wait (a FIFO without a writer or reader
/// would block it), and what is not a regular file is closed again with EINVAL.
std::FILE* open_regular(const std::string& path, int flags, const char* fmode, bool truncate)
{
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    // An empty file is not cut: on ext4 a cut to nothing, even of an empty file, marks the file
    // to be sent to the device at its close (the guard for files rewritten in place), which for
    // a file just made costs a device write per output and nothing else.
    if (truncate && st.st_size != 0 && ::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, fmode);
    if (!f) {
        const int err = errno;
        ::close(fd);
        errno = err;
    }
    return f;
}

/// Opens an output to be written anew. A regular file already standing at the name with bytes in
/// it is replaced by a new file (the old one removed, the new one given its permission bits)
/// rather than cut to nothing: ext4 sends a file cut to nothing to the device at its close, one
/// device write for every output a run writes again (each stage's graph file, every output of a
/// second run). What stands at the name when the file is closed is the same. A file the program
/// may not write still fails the open; where the folder refuses the removal the file is cut as
/// before. `replaced` gets the device and inode of a removed file (0 when none): the caller
/// forgets what it kept of that file.
std::FILE* open_output_replacing(const std::string& path, std::pair<unsigned long long, unsigned long long>& replaced)
{
    replaced = {0, 0};
    const int old = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old < 0) {
        if (errno != ENOENT) return nullptr;
        return open_regular(path, O_WRONLY | O_CREAT | O_NOFOLLOW, "wb", true);
    }
    struct stat st {};
    if (::fstat(old, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(old);
        errno = EINVAL;
        return nullptr;
    }
    if (st.st_size == 0 || ::unlink(path.c_str()) != 0) {
        ::close(old);
        return open_regular(path, O_WRONLY | O_CREAT | O_NOFOLLOW, "wb", true);
    }
    ::close(old);
    replaced = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    std::FILE* f = open_regular(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, "wb", false);
    // Another process made the name again in between: that file is written over, as before.
    if (!f && errno == EEXIST) f = open_regular(path, O_WRONLY | O_CREAT | O_NOFOLLOW, "wb", true);
    if (f) static_cast<void>(::fchmod(fileno(f), st.st_mode & 07777));
    return f;
}

/// A link planted at an output's name is removed, so that the open that follows (with O_NOFOLLOW)
/// makes the file there instead of writing where the link points.
void unlink_planted_link(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
}

}  // namespace

std::FILE* open_output_file(const std::string& path)
{
    unlink_planted_link(path);
    std::pair<unsigned long long, unsigned long long> replaced;
    return open_output_replacing(path, replaced);
}

int Units::open(int unit, const std::string& path, Mode mode)
{
    plain_ = nullptr;
    close(unit);
    std::FILE* f = nullptr;
    bool truncate_pending = false;
    // Every output is written at its own name: never through a link standing there.
    if (mode != Mode::read && mode != Mode::read_records) unlink_planted_link(path);
    switch (mode) {
    case Mode::readwrite:
        f = open_regular(path, O_RDWR | O_NOFOLLOW, "r+b", false);
        if (f)
            truncate_pending = true;
        else if (errno == ENOENT)
            f = open_regular(path, O_RDWR | O_CREAT | O_NOFOLLOW, "w+b", true);
        break;
    case Mode::write: {
        std::pair<unsigned long long, unsigned long long> replaced;
        f = open_output_replacing(path, replaced);
        // What was kept of the removed file goes with it (its inode may be given to a later file).
        if (replaced.second != 0) written_.erase(replaced);
        break;
    }
    case Mode::read:
    case Mode::read_records: f = open_regular(path, O_RDONLY, "rb", false); break;
    case Mode::append: f = open_regular(path, O_RDWR | O_NOFOLLOW, "r+b", false); break;
    }
    if (!f) return io_status_from_errno(errno);
    // A writing stream gathers its records itself and writes them in blocks of 64 KiB straight
    // to the file: stdio buffers nothing (which would copy every block once more). Its reads go
    // to the descriptor (read_line). (setvbuf goes before any other operation on the stream.)
    Stream s;
    if (mode != Mode::read && mode != Mode::read_records) {
        std::setvbuf(f, nullptr, _IONBF, 0);
        s.pending = take_block();
    }
    if (mode == Mode::append) std::fseek(f, 0, SEEK_END);
    s.f = f;
    s.truncate_pending = truncate_pending;
    s.records = mode == Mode::read_records;
    s.writes = mode != Mode::read && mode != Mode::read_records;
    s.path = path;
    if (s.writes && !written_.empty()) {
        // The bytes kept of an earlier writing go with this one: an append or a readwrite file
        // not rewritten yet goes on from them; a file made empty starts a known copy of its own.
        std::string kept;
        if (take_written(fileno(f), kept)) {
            s.shadow = std::move(kept);
            s.shadow_known = true;
        }
    }
    // A file made empty starts a known copy of its own.
    if (mode == Mode::write || (mode == Mode::readwrite && !truncate_pending)) s.shadow_known = true;
    streams_[unit] = std::move(s);
    return 0;
}

namespace {

bool stamp_from_stat(const struct stat& st, unsigned long long& dev, unsigned long long& ino, long long& size,
                     long long& mtime_ns)
{
    if (!S_ISREG(st.st_mode)) return false;
    dev = static_cast<unsigned long long>(st.st_dev);
    ino = static_cast<unsigned long long>(st.st_ino);
    size = static_cast<long long>(st.st_size);
    mtime_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

}  // namespace

bool Units::stamp_of_path(const std::string& path, FileStamp& stamp)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && stamp_from_stat(st, stamp.dev, stamp.ino, stamp.size, stamp.mtime_ns);
}

bool Units::take_written(int fd, std::string& bytes)
{
    struct stat st {};
    FileStamp stamp;
    if (::fstat(fd, &st) != 0 || !stamp_from_stat(st, stamp.dev, stamp.ino, stamp.size, stamp.mtime_ns)) return false;
    auto it = written_.find({stamp.dev, stamp.ino});
    if (it == written_.end()) return false;
    const bool same = it->second.stamp == stamp;
    if (same) bytes = std::move(it->second.bytes);
    written_.erase(it);
    return same;
}

const std::string* Units::written_contents(const std::string& path) const
{
    FileStamp stamp;
    if (!stamp_of_path(path, stamp)) return nullptr;
    auto it = written_.find({stamp.dev, stamp.ino});
    if (it == written_.end() || !(it->second.stamp == stamp)) return nullptr;
    return &it->second.bytes;
}

void Units::write_failed(const Stream& s, int err)
{
    if (write_failure_ != 0) return;
    write_failure_ = write_failure_status(err);
    // The console line is UTF-8, as every console text of the core.
    std::string line = write_failure_ == kExitNoRoomToWrite
                           ? " Ошибка записи внутреннего файла системы: нет места на диске: "
                           : " Ошибка записи внутреннего файла системы: ";
    line += s.path;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    stop_run(write_failure_, s.path);
}

std::unique_ptr<char[]> Units::take_block()
{
    if (spare_block_) return std::move(spare_block_);
    return std::make_unique_for_overwrite<char[]>(kWriteBuffer);
}

void Units::give_back_block(Stream& s)
{
    s.pending_size = 0;
    if (!spare_block_) spare_block_ = std::move(s.pending);
    s.pending.reset();
}

bool Units::hand_over(Stream& s, int& err)
{
    if (s.held) {
        s.pending_size = 0;  // the records are held in the copy
        return true;
    }
    if (s.pending_size == 0) return true;
    const std::size_t n = s.pending_size;
    s.pending_size = 0;
    if (write_failure_ != 0) return true;  // the run is stopping on a failed write
    errno = 0;
    const bool ok = fwrite_unlocked(s.pending.get(), 1, n, s.f) == n;
    if (ok) return true;
    err = errno != 0 ? errno : EIO;
    s.write_at = -1;
    s.shadow_known = false;
    return false;
}

void Units::drain(Stream& s)
{
    int err = 0;
    if (!hand_over(s, err)) write_failed(s, err);
}

bool Units::release(Stream& s, int& err)
{
    if (!s.held) return true;
    s.held = false;
    // The stream goes on as any writing stream, with pending records of its own.
    s.pending = take_block();
    s.pending_size = 0;
    if (write_failure_ != 0) return true;  // the run is stopping on a failed write
    const std::size_t n = s.shadow.size() - s.on_disk;
    errno = 0;
    if (n == 0 || fwrite_unlocked(s.shadow.data() + s.on_disk, 1, n, s.f) == n) return true;
    err = errno != 0 ? errno : EIO;
    s.write_at = -1;
    s.shadow_known = false;
    return false;
}

bool Units::take_unwritten(int unit, std::string& bytes)
{
    plain_ = nullptr;
    auto it = streams_.find(unit);
    if (it == streams_.end() || !it->second.held || write_failure_ != 0) return false;
    Stream s = std::move(it->second);
    streams_.erase(it);
    if (last_unit_ == unit) last_stream_ = nullptr;
    bytes = std::move(s.shadow);
    give_back_block(s);
    // Nothing of the stream is buffered (stdio holds nothing, the records were held): the file
    // keeps what it held.
    std::fclose(s.f);
    return true;
}

void Units::close(int unit)
{
    plain_ = nullptr;
    auto it = streams_.find(unit);
    if (it == streams_.end() || it->second.console) return;
    // Moved out, not copied: a read stream holds its file's whole contents.
    Stream s = std::move(it->second);
    streams_.erase(it);
    if (last_unit_ == unit) last_stream_ = nullptr;
    if (!s.f) return;
    // The records held or pending first; a failure is reported once the file is closed.
    int pending_err = 0;
    if (s.held)
        release(s, pending_err);
    else
        hand_over(s, pending_err);
    give_back_block(s);
    // A file written whole by the run keeps its bytes for the run's later steps: flushed here,
    // so that the size and time of change taken now are those the file keeps.
    FileStamp stamp;
    bool stamped = false;
    int flush_err = 0;
    if (pending_err == 0 && s.keep && s.shadow_known && std::ferror(s.f) == 0) {
        errno = 0;
        if (std::fflush(s.f) == 0) {
            struct stat st {};
            stamped =
                ::fstat(fileno(s.f), &st) == 0 && stamp_from_stat(st, stamp.dev, stamp.ino, stamp.size, stamp.mtime_ns);
        } else {
            flush_err = errno != 0 ? errno : EIO;
        }
    }
    // What was buffered is written by the close: a full disk often shows only here.
    errno = 0;
    const bool had_error = std::ferror(s.f) != 0;
    const int closed = std::fclose(s.f);
    if (closed != 0 || had_error || pending_err != 0) {
        const int err = pending_err != 0 ? pending_err : flush_err != 0 ? flush_err : (errno != 0 ? errno : EIO);
        if (write_failure_ == 0 && s.writes) write_failed(s, err);
        return;
    }
    if (stamped && stamp.size == static_cast<long long>(s.shadow.size()))
        written_[{stamp.dev, stamp.ino}] = Written{stamp, std::move(s.shadow)};
}

void Units::keep_written(int unit)
{
    plain_ = nullptr;
    auto it = streams_.find(unit);
    if (it == streams_.end() || !it->second.writes || it->second.console) return;
    Stream& s = it->second;
    // Only from the open on: the copy must hold every byte the stream puts in the file.
    if (s.last_record >= 0 || s.write_at >= 0 || s.rewrite_at >= 0) return;
    s.keep = true;
    // Room for the copy from the start (kKeptRoom): growing it from a few bytes a doubling at a
    // time copied it whole at every step. (Memory of the room not written is not touched.)
    s.shadow.reserve(std::max<std::size_t>(s.shadow.size(), kKeptRoom));
    // Held while the copy is the whole file and the stream writes on at its end: the file
    // stands where the copy ends (a readwrite file not yet cut is not held).
    if (s.shadow_known && !s.truncate_pending && s.pending_size == 0 && !s.console) {
        const long at = std::ftell(s.f);
        if (at >= 0 && static_cast<std::size_t>(at) == s.shadow.size()) {
            s.held = true;
            s.on_disk = s.shadow.size();
            s.write_at = at;
            // Its records go to the copy alone until the hold ends (release takes a block again).
            give_back_block(s);
        }
    }
}

void Units::close_all()
{
    std::vector<int> files;
    for (const auto& [unit, s] : streams_)
        if (!s.console) files.push_back(unit);
    for (int unit : files) close(unit);
}

bool Units::is_open(int unit) const { return streams_.count(unit) != 0; }

bool Units::is_console(int unit) const
{
    auto it = streams_.find(unit);
    return it != streams_.end() && it->second.console;
}

Units::Stream* Units::stream_of(int unit)
{
    // The stream asked for last, kept while its entry stands (close forgets it); a run writes
    // and reads long runs of records on one stream.
    if (last_unit_ != unit || !last_stream_) {
        auto it = streams_.find(unit);
        if (it == streams_.end()) return nullptr;
        last_unit_ = unit;
        last_stream_ = &it->second;
    }
    return last_stream_;
}

void Units::add_pending(Stream& s, std::string_view text)
{
    const std::size_t need = text.size() + 2;
    s.last_record = s.write_at;
    if (s.shadow_known && static_cast<std::size_t>(s.write_at) != s.shadow.size()) s.shadow_known = false;
    char* to = s.pending.get() + s.pending_size;
    copy_record(to, text);
    to[text.size()] = '\r';
    to[text.size() + 1] = '\n';
    s.pending_size += need;
    s.write_at += static_cast<long>(need);
    if (s.keep && s.shadow_known) keep_record(s, text);
}

void Units::write_record(int unit, std::string_view text)
{
    // The next record of a run of usual records on one stream (plain_ is the stream stream_of
    // gave last, or none): no call to make but the rare one of a kept copy, and so no register
    // to save.
    Stream* const s = plain_;
    if (s && unit == last_unit_ && text.size() <= kUsualRecord && s->pending_size + text.size() + 2 <= kWriteBuffer) {
        add_pending(*s, text);
        return;
    }
    write_record_checked(unit, text);
}

void Units::write_record_checked(int unit, std::string_view text)
{
    Stream* const found = unit == last_unit_ && last_stream_ ? last_stream_ : stream_of(unit);
    if (!found) return;
    Stream& s = *found;
    const std::size_t need = text.size() + 2;
    plain_ = nullptr;
    if (s.held && write_failure_ == 0) {
        // Held (keep_written): the record goes to the copy only.
        s.last_record = s.write_at;
        keep_record(s, text);
        s.write_at += static_cast<long>(need);
        return;
    }
    // The usual record: a file going on at the offset known, no cut to make first, and room among
    // the pending records. What the general path below does for it, without its calls.
    if (s.pending && s.write_at >= 0 && s.rewrite_at < 0 && !s.truncate_pending && !s.console && write_failure_ == 0 &&
        s.pending_size + need <= kWriteBuffer) {
        add_pending(s, text);
        plain_ = &s;
        return;
    }
    write_record_in_general(s, text);
}

void Units::keep_record(Stream& s, std::string_view text)
{
    // A copy outgrowing its room takes four times the room at once: one copy of the bytes kept
    // so far, where doubling copied them at every step (the largest outputs are a few rooms).
    // Not more: the room not written still lies in the heap, and pushed the run's later blocks
    // onto one more large page.
    if (s.shadow.size() + text.size() + 2 > s.shadow.capacity())
        s.shadow.reserve(std::max(4 * s.shadow.capacity(), s.shadow.size() + text.size() + 2));
    // The line end byte by byte: the room is there, and an append of two bytes is a call.
    s.shadow.append(text);
    s.shadow.push_back('\r');
    s.shadow.push_back('\n');
}

void Units::write_record_in_general(Stream& s, std::string_view text)
{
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
    if (write_failure_ != 0) return;  // the run is stopping on a failed write
    long cut = s.truncate_pending ? 0 : s.rewrite_at;
    if (cut >= 0) {
        release_or_stop(s);
        drain(s);
        std::fflush(s.f);
        if (ftruncate(fileno(s.f), cut) != 0) { /* the records below still overwrite */
        }
        std::fseek(s.f, cut, SEEK_SET);
        s.truncate_pending = false;
        s.rewrite_at = -1;
        s.write_at = cut;
        if (s.shadow_known && static_cast<std::size_t>(cut) <= s.shadow.size()) {
            s.shadow.resize(static_cast<std::size_t>(cut));
        } else if (cut == 0) {
            s.shadow.clear();
            s.shadow_known = true;
        } else {
            s.shadow_known = false;
        }
    }
    // The offset is kept here rather than asked of the stream for every record (each ftell is
    // a system call).
    if (s.write_at < 0) {
        drain(s);
        s.write_at = std::ftell(s.f);
    }
    s.last_record = s.write_at;
    // The copy follows the file only while the records go at its end.
    if (s.shadow_known && static_cast<std::size_t>(s.write_at) != s.shadow.size()) s.shadow_known = false;
    // The record joins the pending ones; when they would not hold it, they go to the file (by
    // stdio, which passes them straight on) first. A record larger than the room goes by itself.
    const std::size_t need = text.size() + 2;
    if (s.pending_size + need > kWriteBuffer) drain(s);
    if (need > kWriteBuffer || !s.pending) {  // (a stream opened for reading has no room: its write fails)
        errno = 0;
        if (fwrite_unlocked(text.data(), 1, text.size(), s.f) != text.size() ||
            fwrite_unlocked("\r\n", 1, 2, s.f) != 2) {
            s.write_at = -1;
            s.shadow_known = false;
            write_failed(s, errno != 0 ? errno : EIO);
            return;
        }
    } else {
        char* to = s.pending.get() + s.pending_size;
        if (!text.empty()) std::memcpy(to, text.data(), text.size());
        to[text.size()] = '\r';
        to[text.size() + 1] = '\n';
        s.pending_size += need;
    }
    s.write_at += static_cast<long>(need);
    if (s.keep && s.shadow_known) keep_record(s, text);
}

void Units::backspace(int unit)
{
    plain_ = nullptr;
    auto it = streams_.find(unit);
    if (it == streams_.end() || it->second.console || it->second.last_record < 0) return;
    Stream& s = it->second;
    release_or_stop(s);
    drain(s);
    std::fflush(s.f);
    std::fseek(s.f, s.last_record, SEEK_SET);
    s.rewrite_at = s.last_record;
    s.write_at = s.last_record;
    s.last_record = -1;
}

void Units::flush(int unit)
{
    plain_ = nullptr;
    auto it = streams_.find(unit);
    if (it == streams_.end() || !it->second.f) return;
    if (!it->second.console) {
        release_or_stop(it->second);
        drain(it->second);
    }
    errno = 0;
    if (std::fflush(it->second.f) != 0 && !it->second.console && write_failure_ == 0)
        write_failed(it->second, errno != 0 ? errno : EIO);
}

void Units::load(Stream& s)
{
    s.loaded = true;
    // The file is read on the descriptor straight into the room for its size (what stdio
    // buffered is none: the stream has not been read before); a file that grew meanwhile gets
    // more room.
    const int fd = fileno(s.f);
    struct stat st {};
    std::size_t room = 65536;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) room = static_cast<std::size_t>(st.st_size) + 1;
    s.data = std::make_unique_for_overwrite<char[]>(room);
    s.data_size = 0;
    for (;;) {
        if (s.data_size == room) {
            const std::size_t more = room * 2;
            auto bigger = std::make_unique_for_overwrite<char[]>(more);
            std::memcpy(bigger.get(), s.data.get(), s.data_size);
            s.data = std::move(bigger);
            room = more;
        }
        const ssize_t n = ::read(fd, s.data.get() + s.data_size, room - s.data_size);
        if (n > 0) {
            s.data_size += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        s.read_error = n < 0;
        break;
    }
}

int Units::read_line(int unit, std::string& line)
{
    plain_ = nullptr;
    line.clear();
    Stream* found = stream_of(unit);
    if (!found || found->console) return 2;
    Stream& s = *found;
    if (s.writes) {
        // A stream opened for writing is read from its file at the stream's position (its
        // records written first), which then stands after the line; records written after a
        // read go where the read stopped, which the copy does not follow.
        release_or_stop(s);
        drain(s);
        s.write_at = -1;
        s.shadow_known = false;
        const long start = std::ftell(s.f);
        if (start < 0) return 2;
        const int fd = fileno(s.f);
        off_t at = start;
        bool any = false, failed = false;
        char block[4096];
        for (;;) {
            const ssize_t n = ::pread(fd, block, sizeof block, at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            any = true;
            const void* nl = std::memchr(block, '\n', static_cast<std::size_t>(n));
            const std::size_t take =
                nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - block) : static_cast<std::size_t>(n);
            line.append(block, take);
            at += static_cast<off_t>(take) + (nl ? 1 : 0);
            if (nl) break;
        }
        std::fseek(s.f, static_cast<long>(at), SEEK_SET);
        if (!any) return failed ? 2 : 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return 0;
    }
    if (!s.loaded) load(s);
    const std::size_t size = s.data_size;
    if (s.read_at >= size) return s.read_error ? 2 : 1;
    const char* start = s.data.get() + s.read_at;
    const void* nl = std::memchr(start, '\n', size - s.read_at);
    if (!nl) {
        // The last line has no line end: cut off (a record table), or ended by a read error.
        line.assign(start, size - s.read_at);
        s.read_at = size;
        if (s.records) return 2;
    } else {
        const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
        line.assign(start, len);
        s.read_at += len + 1;
    }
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
