// Tests of the core's numbered streams: only regular files are opened, a table whose last record
// is cut reads as an error, and a write that fails (no room for the file) stops the run.
#include "core/base/run_stop.h"
#include "core/base/tvl_filesys.h"

#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <csignal>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using core::Units;

// A FIFO is never opened: opening it for reading would wait for a writer (and for writing, for a
// reader); the open fails at once with an I/O status (EINVAL, or ENXIO for writing alone).
TEST(Units, RefusesAFifoInEveryModeWithoutWaiting)
{
    tvl::testing::ScratchDir dir;
    const std::string fifo = dir.file("TIRVELO.TTR");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (Units::Mode m : {Units::Mode::read, Units::Mode::read_records, Units::Mode::readwrite, Units::Mode::write,
                          Units::Mode::append}) {
        Units u;
        const int st = u.open(52, fifo, m);
        EXPECT_TRUE(st == core::kIoStatusBase + EINVAL || st == core::kIoStatusBase + ENXIO) << int(m) << ": " << st;
        EXPECT_FALSE(u.is_open(52));
    }
    EXPECT_FALSE(core::is_regular_file(fifo));
    EXPECT_FALSE(core::is_regular_file(dir.path()));
}

// A whole file read at once: its bytes as they are, of every kind and of sizes around and well
// past a block; nothing but a regular file, and a FIFO without waiting for a writer.
TEST(ReadRegularFile, GivesTheBytesOfARegularFileOnly)
{
    tvl::testing::ScratchDir dir;
    std::mt19937 random(7);
    for (const std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(4095), std::size_t(4096),
                                   std::size_t(65537), std::size_t(300001)}) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        const std::string path = dir.file("TIRVELO.OPT");
        tvl::testing::writeFileBytes(path, bytes);
        std::string read = "left over";
        ASSERT_TRUE(core::read_regular_file(path, read)) << size;
        EXPECT_EQ(read, bytes) << size;
    }
    const std::string fifo = dir.file("FIFO.OPT");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : std::vector<std::string>{fifo, dir.path(), dir.file("MISSING.OPT")}) {
        std::string read = "left over";
        EXPECT_FALSE(core::read_regular_file(path, read)) << path;
        EXPECT_TRUE(read.empty()) << path;
    }
}

struct RecordsCase {
    const char* name;
    const char* bytes;
    int lastStatus;  ///< of the read after the whole lines
};
void PrintTo(const RecordsCase& c, std::ostream* os) { *os << c.name; }
class TableRecords : public ::testing::TestWithParam<RecordsCase> {};
// A table's records each end with a line end; a last line without one is a record cut off.
TEST_P(TableRecords, ReadToTheEndOrToTheCutRecord)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.TTR");
    tvl::testing::writeFileBytes(path, GetParam().bytes);
    Units u;
    ASSERT_EQ(u.open(52, path, Units::Mode::read_records), 0);
    std::string line;
    EXPECT_EQ(u.read_line(52, line), 0);
    EXPECT_EQ(line, "10  1");
    EXPECT_EQ(u.read_line(52, line), GetParam().lastStatus);
    // The same bytes as a plain text: the last line is a line like the others.
    ASSERT_EQ(u.open(52, path, Units::Mode::read), 0);
    EXPECT_EQ(u.read_line(52, line), 0);
    EXPECT_EQ(u.read_line(52, line), std::string(GetParam().bytes).size() > 7 ? 0 : 1);
}
INSTANTIATE_TEST_SUITE_P(Files, TableRecords,
                         ::testing::Values(RecordsCase{"Whole", "10  1\r\n", 1},
                                           RecordsCase{"WholeWithLf", "10  1\n", 1},
                                           RecordsCase{"CutInsideTheSecond", "10  1\r\n20  2  3", 2}),
                         [](const auto& i) { return std::string(i.param.name); });

// A long table (past any read block) reads line by line to its end, CR LF and LF alike.
TEST(Units, ReadsALongTableWholeLineByLine)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.TKR");
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    tvl::testing::writeFileBytes(path, bytes);
    Units u;
    ASSERT_EQ(u.open(52, path, Units::Mode::read_records), 0);
    std::string line;
    int i = 0;
    for (; u.read_line(52, line) == 0; ++i) ASSERT_EQ(line, std::to_string(i));
    EXPECT_EQ(i, 20000);
    EXPECT_EQ(u.read_line(52, line), 1);
}

// Records written to streams in turn go each to its own file, also to a stream closed and
// opened again at another file between two records (another stream opened between), and a flush puts every record written so
// far in the file.
TEST(Units, RecordsOfStreamsInTurnGoEachToItsFile)
{
    tvl::testing::ScratchDir dir;
    const std::string a = dir.file("A.TXT"), b = dir.file("B.TXT"), c = dir.file("C.TXT");
    Units u;
    ASSERT_EQ(u.open(21, a, Units::Mode::write), 0);
    ASSERT_EQ(u.open(22, b, Units::Mode::write), 0);
    u.write_record(21, "a1");
    u.write_record(22, "b1");
    u.write_record(21, "a2");
    u.close(21);
    const std::string d = dir.file("D.TXT");
    ASSERT_EQ(u.open(23, d, Units::Mode::write), 0);
    ASSERT_EQ(u.open(21, c, Units::Mode::write), 0);
    u.write_record(21, "c1");
    u.write_record(22, "b2");
    u.flush(22);
    EXPECT_EQ(tvl::testing::readFileBytes(b), "b1\r\nb2\r\n");
    // More than a block of records, then a flush: every byte is in the file.
    std::string expected = "c1\r\n";
    for (int i = 0; i < 3000; ++i) {
        const std::string r = std::to_string(i) + std::string(40, 'x');
        u.write_record(21, r);
        expected += r + "\r\n";
    }
    u.flush(21);
    EXPECT_EQ(tvl::testing::readFileBytes(c), expected);
    u.close_all();
    EXPECT_EQ(tvl::testing::readFileBytes(a), "a1\r\na2\r\n");
    EXPECT_EQ(tvl::testing::readFileBytes(c), expected);
    EXPECT_EQ(tvl::testing::readFileBytes(d), "");
}

// An output written again stands at its name with only the new records and the permission bits
// the earlier file had, whether that file was empty, held bytes, or was written earlier by the
// same run; a file the user may not write still refuses the open.
TEST(Units, AnOutputWrittenAgainHoldsOnlyTheNewRecordsWithItsPermissions)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.GV1");
    for (const char* before : {"", "an older and longer graph\r\n"}) {
        tvl::testing::writeFileBytes(path, before);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        Units u;
        for (const char* record : {"first stage, a longer text", "second"}) {
            ASSERT_EQ(u.open(205, path, Units::Mode::write), 0);
            u.write_record(205, record);
            u.close(205);
            EXPECT_EQ(tvl::testing::readFileBytes(path), std::string(record) + "\r\n") << before;
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u) << before;
        }
    }
    if (::geteuid() != 0) {  // (the superuser writes any file)
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        Units u;
        EXPECT_EQ(u.open(205, path, Units::Mode::write), core::kIoStatusBase + EACCES);
        EXPECT_EQ(tvl::testing::readFileBytes(path), "second\r\n");
    }
}

// Records of every length about the sizes the writer copies in blocks (none, under one block,
// whole blocks and one byte either side, past the short records) keep their bytes, in the file
// and in the copy kept of it; a record replaced after a step back too.
TEST(Units, RecordsOfEveryLengthKeepTheirBytes)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("R.TXT");
    Units u;
    ASSERT_EQ(u.open(21, path, Units::Mode::write), 0);
    u.keep_written(21);
    std::string expected;
    for (const std::size_t len : {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 255, 256, 257, 300, 5000}) {
        std::string r;
        for (std::size_t i = 0; i < len; ++i) r += static_cast<char>('a' + (i * 7 + len) % 26);
        u.write_record(21, r);
        expected += r + "\r\n";
    }
    u.write_record(21, "to be replaced");
    u.backspace(21);
    u.write_record(21, std::string(40, 'z'));
    expected += std::string(40, 'z') + "\r\n";
    u.close(21);
    EXPECT_EQ(tvl::testing::readFileBytes(path), expected);
    const std::string* kept = u.written_contents(path);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(*kept, expected);
}

// Records of every length up to past the longest usual record, in runs on one stream and now and
// then one on another stream between them, keep their bytes, each in its own file.
TEST(Units, RecordsOfEveryLengthInRunsOnOneStreamKeepTheirBytes)
{
    tvl::testing::ScratchDir dir;
    const std::string a = dir.file("A.TXT"), b = dir.file("B.TXT");
    Units u;
    ASSERT_EQ(u.open(21, a, Units::Mode::write), 0);
    ASSERT_EQ(u.open(22, b, Units::Mode::write), 0);
    std::string expected_a, expected_b;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t len = 0; len <= 600; ++len) {
            std::string r;
            for (std::size_t i = 0; i < len; ++i) r += static_cast<char>('a' + (i * 7 + len + round) % 26);
            u.write_record(21, r);
            expected_a += r + "\r\n";
            if (len % 7 == static_cast<std::size_t>(round)) {
                const std::string other = "b" + std::to_string(len);
                u.write_record(22, other);
                expected_b += other + "\r\n";
            }
        }
    }
    u.close_all();
    EXPECT_EQ(tvl::testing::readFileBytes(a), expected_a);
    EXPECT_EQ(tvl::testing::readFileBytes(b), expected_b);
}

// A kept stream whose hold has ended (a flush hands its records to the file) keeps its copy in
// step with the file while records of every length up to past the longest usual record (the
// dimension file's lines) go among its pending records.
TEST(Units, AKeptCopyFollowsRecordsOfEveryLengthAfterItsHold)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("KEPT.TXT");
    Units u;
    ASSERT_EQ(u.open(21, path, Units::Mode::write), 0);
    u.keep_written(21);
    std::string expected;
    u.write_record(21, "held");
    expected += "held\r\n";
    u.flush(21);
    for (std::size_t len = 0; len <= 600; ++len) {
        std::string r;
        for (std::size_t i = 0; i < len; ++i) r += static_cast<char>('a' + (i * 5 + len) % 26);
        u.write_record(21, r);
        expected += r + "\r\n";
    }
    u.close(21);
    EXPECT_EQ(tvl::testing::readFileBytes(path), expected);
    const std::string* kept = u.written_contents(path);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(*kept == expected);
}

// A kept copy that outgrows the room it starts with, several times over (the largest outputs of
// a run), still holds every byte the file got.
TEST(Units, AKeptCopyLargerThanItsRoomKeepsItsBytes)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("BIG.TXT");
    Units u;
    ASSERT_EQ(u.open(21, path, Units::Mode::write), 0);
    u.keep_written(21);
    std::string expected;
    for (int i = 0; expected.size() < (std::size_t(3) << 20); ++i) {
        const std::string r = std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'k');
        u.write_record(21, r);
        expected += r + "\r\n";
    }
    u.close(21);
    EXPECT_EQ(tvl::testing::readFileBytes(path), expected);
    const std::string* kept = u.written_contents(path);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), expected.size());
    EXPECT_TRUE(*kept == expected);
}

// Lines read from streams in turn come each from its own file, also after a stream is closed
// and opened again at another file (another stream opened between).
TEST(Units, LinesOfStreamsInTurnComeEachFromItsFile)
{
    tvl::testing::ScratchDir dir;
    const std::string a = dir.file("A.TXT"), b = dir.file("B.TXT"), c = dir.file("C.TXT"), d = dir.file("D.TXT");
    tvl::testing::writeFileBytes(a, "a1\r\na2\r\n");
    tvl::testing::writeFileBytes(b, "b1\r\nb2\r\n");
    tvl::testing::writeFileBytes(c, "c1\r\n");
    tvl::testing::writeFileBytes(d, "d1\r\n");
    Units u;
    ASSERT_EQ(u.open(51, a, Units::Mode::read), 0);
    ASSERT_EQ(u.open(52, b, Units::Mode::read), 0);
    std::string line;
    ASSERT_EQ(u.read_line(52, line), 0);
    EXPECT_EQ(line, "b1");
    ASSERT_EQ(u.read_line(51, line), 0);
    EXPECT_EQ(line, "a1");
    u.close(51);
    ASSERT_EQ(u.open(53, d, Units::Mode::read), 0);
    ASSERT_EQ(u.open(51, c, Units::Mode::read), 0);
    ASSERT_EQ(u.read_line(51, line), 0);
    EXPECT_EQ(line, "c1");
    EXPECT_EQ(u.read_line(51, line), 1);
    ASSERT_EQ(u.read_line(52, line), 0);
    EXPECT_EQ(line, "b2");
    ASSERT_EQ(u.read_line(53, line), 0);
    EXPECT_EQ(line, "d1");
    EXPECT_EQ(u.read_line(54, line), 2);  // nothing open there
}

// A record larger than the room of the pending records comes in its place between the others.
TEST(Units, ARecordLargerThanABlockKeepsItsPlace)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.REZ");
    Units u;
    ASSERT_EQ(u.open(21, path, Units::Mode::write), 0);
    u.keep_written(21);
    const std::string large(100000, 'L'), filler(65530, 'f');
    u.write_record(21, "first");
    u.write_record(21, large);
    u.write_record(21, filler);  // fills the room but for a few bytes
    u.write_record(21, "");
    u.write_record(21, "last");
    u.close(21);
    const std::string expected = "first\r\n" + large + "\r\n" + filler + "\r\n\r\nlast\r\n";
    EXPECT_EQ(tvl::testing::readFileBytes(path), expected);
    ASSERT_NE(u.written_contents(path), nullptr);
    EXPECT_EQ(*u.written_contents(path), expected);
}

// A stream opened for reading and writing reads the file's lines (longer ones too) until its
// first record, which rewrites the file from its start; a read after its records finds the end.
TEST(Units, AReadWriteStreamReadsLinesThenRewritesTheFile)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.DIM");
    const std::string longLine(10000, 'L');
    tvl::testing::writeFileBytes(path, longLine + "\r\nshort\r\n\r\nlast");
    Units u;
    ASSERT_EQ(u.open(204, path, Units::Mode::readwrite), 0);
    std::string line;
    ASSERT_EQ(u.read_line(204, line), 0);
    EXPECT_EQ(line, longLine);
    ASSERT_EQ(u.read_line(204, line), 0);
    EXPECT_EQ(line, "short");
    ASSERT_EQ(u.read_line(204, line), 0);
    EXPECT_EQ(line, "");
    ASSERT_EQ(u.read_line(204, line), 0);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(u.read_line(204, line), 1);
    u.write_record(204, "A");
    u.write_record(204, "B");
    EXPECT_EQ(u.read_line(204, line), 1);
    u.write_record(204, "C");
    u.close(204);
    EXPECT_EQ(tvl::testing::readFileBytes(path), "A\r\nB\r\nC\r\n");
}

struct RewriteCase {
    const char* name;
    Units::Mode mode;
    const char* before;    ///< the file's bytes before the open
    const char* expected;  ///< after "A", "B", a step back, "C", "D", a step back, a step back, "E"
    bool kept;             ///< the run knows the file's bytes (it wrote them all)
};
void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }
class RecordRewrite : public ::testing::TestWithParam<RewriteCase> {};
// A step back makes the next record replace the last one written (a second step back does
// nothing), wherever the stream began writing.
TEST_P(RecordRewrite, TheNextRecordReplacesTheLastOne)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.REZ");
    tvl::testing::writeFileBytes(path, GetParam().before);
    {
        Units u;
        ASSERT_EQ(u.open(21, path, GetParam().mode), 0);
        u.keep_written(21);
        u.write_record(21, "A");
        u.write_record(21, "B");
        u.backspace(21);
        u.write_record(21, "C");
        u.write_record(21, "D");
        u.backspace(21);
        u.backspace(21);
        u.write_record(21, "E");
        u.close(21);
        const std::string* kept = u.written_contents(path);
        ASSERT_EQ(kept != nullptr, GetParam().kept);
        if (kept) {
            EXPECT_EQ(*kept, GetParam().expected);
        }
    }
    EXPECT_EQ(tvl::testing::readFileBytes(path), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Modes, RecordRewrite,
    ::testing::Values(RewriteCase{"Write", Units::Mode::write, "old\r\nold\r\n", "A\r\nC\r\nE\r\n", true},
                      RewriteCase{"ReadWrite", Units::Mode::readwrite, "old\r\nold\r\nold\r\n", "A\r\nC\r\nE\r\n",
                                  true},
                      // Appended to bytes the run never wrote: only the file has them.
                      RewriteCase{"Append", Units::Mode::append, "old\r\n", "old\r\nA\r\nC\r\nE\r\n", false}),
    [](const auto& i) { return std::string(i.param.name); });

// Runs `body` in a child whose files may grow to `limit` bytes (a write past it fails with EFBIG, as
// on a full disk); the child's exit status is the RunStop status, 0 without a stop.
template <class Body>
int status_with_file_limit(long limit, Body body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit l{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &l);
        try {
            body();
        } catch (const core::RunStop& stop) {
            _exit(stop.status());
        }
        _exit(0);
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

struct FailCase {
    const char* name;
    int records;  ///< records of 100 bytes written before the close (64 KiB fill the buffer)
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
class WriteWithoutRoom : public ::testing::TestWithParam<FailCase> {};
// A write that the disk does not take stops the run with the status of no room, whether it fails
// at once or only when the buffered records are written by the close.
TEST_P(WriteWithoutRoom, StopsTheRunWithTheStatusOfNoRoom)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.REZ");
    const int records = GetParam().records;
    EXPECT_EQ(status_with_file_limit(150,
                                     [&] {
                                         Units u;
                                         if (u.open(21, path, Units::Mode::write) != 0) _exit(99);
                                         for (int i = 0; i < records; ++i) u.write_record(21, std::string(98, 'x'));
                                         u.close(21);
                                     }),
              core::kExitNoRoomToWrite);
    // Within the limit nothing stops.
    EXPECT_EQ(status_with_file_limit(1 << 20,
                                     [&] {
                                         Units u;
                                         if (u.open(21, path, Units::Mode::write) != 0) _exit(99);
                                         for (int i = 0; i < records; ++i) u.write_record(21, std::string(98, 'x'));
                                         u.close(21);
                                     }),
              0);
}
INSTANTIATE_TEST_SUITE_P(Writes, WriteWithoutRoom,
                         ::testing::Values(FailCase{"FailsAtTheClose", 2}, FailCase{"FailsWhileWriting", 1000}),
                         [](const auto& i) { return std::string(i.param.name); });

struct KeptCase {
    const char* name;
    /// Writes through u at path (and may change the file behind the run's back); returns the
    /// path to ask for.
    std::string (*steps)(Units& u, const std::string& path);
    bool kept;  ///< the run still knows the bytes of the file at the returned path
};
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }
class WrittenContents : public ::testing::TestWithParam<KeptCase> {};
// What a kept stream wrote and closed is known to the run exactly as the file holds it, and only
// while the file is still that one.
TEST_P(WrittenContents, AreTheFileBytesOrNone)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.DIM");
    Units u;
    ASSERT_EQ(u.open(204, path, Units::Mode::write), 0);
    u.keep_written(204);
    u.write_record(204, "first");
    u.write_record(204, "second");
    u.close(204);
    const std::string asked = GetParam().steps(u, path);
    const std::string* kept = u.written_contents(asked);
    ASSERT_EQ(kept != nullptr, GetParam().kept);
    if (kept) {
        EXPECT_EQ(*kept, tvl::testing::readFileBytes(asked));
    }
}
INSTANTIATE_TEST_SUITE_P(Steps, WrittenContents,
                         ::testing::Values(KeptCase{"Closed", [](Units&, const std::string& p) { return p; }, true},
                                           KeptCase{"AppendedTo",
                                                    [](Units& u, const std::string& p) {
                                                        u.open(204, p, Units::Mode::append);
                                                        u.keep_written(204);
                                                        u.write_record(204, "third");
                                                        u.close(204);
                                                        return p;
                                                    },
                                                    true},
                                           KeptCase{"ReopenedForReadWriteAndLeft",
                                                    [](Units& u, const std::string& p) {
                                                        u.open(204, p, Units::Mode::readwrite);
                                                        u.keep_written(204);
                                                        u.close(204);
                                                        return p;
                                                    },
                                                    true},
                                           KeptCase{"ReopenedForReadWriteAndRewritten",
                                                    [](Units& u, const std::string& p) {
                                                        u.open(204, p, Units::Mode::readwrite);
                                                        u.keep_written(204);
                                                        u.write_record(204, "new");
                                                        u.close(204);
                                                        return p;
                                                    },
                                                    true},
                                           KeptCase{"RewrittenWithoutKeeping",
                                                    [](Units& u, const std::string& p) {
                                                        u.open(204, p, Units::Mode::write);
                                                        u.write_record(204, "other");
                                                        u.close(204);
                                                        return p;
                                                    },
                                                    false},
                                           KeptCase{"RewrittenAndKeptAgain",
                                                    [](Units& u, const std::string& p) {
                                                        u.open(204, p, Units::Mode::write);
                                                        u.keep_written(204);
                                                        u.write_record(204, "other");
                                                        u.close(204);
                                                        return p;
                                                    },
                                                    true},
                                           KeptCase{"KeptOnlyAfterItsFirstRecord",
                                                    [](Units& u, const std::string& p) {
                                                        u.open(204, p, Units::Mode::append);
                                                        u.write_record(204, "third");
                                                        u.keep_written(204);
                                                        u.write_record(204, "fourth");
                                                        u.close(204);
                                                        return p;
                                                    },
                                                    false},
                                           KeptCase{"StillOpen",
                                                    [](Units& u, const std::string& p) {
                                                        u.open(204, p, Units::Mode::append);
                                                        u.keep_written(204);
                                                        u.write_record(204, "third");
                                                        return p;
                                                    },
                                                    false},
                                           // The first record after the read still rewrites the file from its start.
                                           KeptCase{"ReadThenRewritten",
                                                    [](Units& u, const std::string& p) {
                                                        u.open(204, p, Units::Mode::readwrite);
                                                        u.keep_written(204);
                                                        std::string line;
                                                        u.read_line(204, line);
                                                        u.write_record(204, "over the second");
                                                        u.close(204);
                                                        return p;
                                                    },
                                                    true},
                                           KeptCase{"ChangedByAnotherWriter",
                                                    [](Units&, const std::string& p) {
                                                        tvl::testing::writeFileBytes(p, "changed\r\n");
                                                        return p;
                                                    },
                                                    false},
                                           KeptCase{"Deleted",
                                                    [](Units&, const std::string& p) {
                                                        ::unlink(p.c_str());
                                                        return p;
                                                    },
                                                    false},
                                           KeptCase{"RenamedOverAnother",
                                                    [](Units&, const std::string& p) {
                                                        const std::string to = p + ".renamed";
                                                        tvl::testing::writeFileBytes(to, "old\r\n");
                                                        std::rename(p.c_str(), to.c_str());
                                                        return to;
                                                    },
                                                    true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The records of a kept stream go to the file at its close, not block by block: a file the run
// replaces before it closes it (the dimension file) is not written twice.
TEST(Units, AKeptStreamWritesItsRecordsAtItsClose)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.DIM");
    Units u;
    ASSERT_EQ(u.open(204, path, Units::Mode::write), 0);
    u.keep_written(204);
    std::string expected;
    for (int i = 0; i < 2000; ++i) {  // 200 KB: three blocks of 64 KiB
        const std::string r = std::to_string(i) + std::string(90, 'x');
        u.write_record(204, r);
        expected += r + "\r\n";
    }
    EXPECT_EQ(tvl::testing::readFileBytes(path), "");
    u.close(204);
    EXPECT_EQ(tvl::testing::readFileBytes(path), expected);
    ASSERT_NE(u.written_contents(path), nullptr);
    EXPECT_EQ(*u.written_contents(path), expected);
}

struct UnwrittenCase {
    const char* name;
    /// After "A" and "B" were written on the kept stream 204 (opened by the case itself on
    /// `path`, whose file held "old\r\n" written and closed by the run when `after_close`).
    void (*between)(Units& u);
    bool taken;         ///< take_unwritten gives the records
    const char* file;   ///< what the file holds after take_unwritten (or after the close when not taken)
    const char* bytes;  ///< what take_unwritten gives
    bool after_close;   ///< appended to a file the run wrote and closed
};
void PrintTo(const UnwrittenCase& c, std::ostream* os) { *os << c.name; }
class Unwritten : public ::testing::TestWithParam<UnwrittenCase> {};
// take_unwritten gives a kept stream's records while none of them is in the file, and leaves the
// file as it was; once a use needed them in the file (a read, a flush, a step back) they are
// written there, and the stream is closed as any other.
TEST_P(Unwritten, RecordsNotYetInTheFileAreTakenAndTheFileKeepsWhatItHeld)
{
    const UnwrittenCase& c = GetParam();
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.DIM");
    Units u;
    if (c.after_close) {
        ASSERT_EQ(u.open(204, path, Units::Mode::write), 0);
        u.keep_written(204);
        u.write_record(204, "old");
        u.close(204);
        ASSERT_EQ(u.open(204, path, Units::Mode::append), 0);
    } else {
        ASSERT_EQ(u.open(204, path, Units::Mode::write), 0);
    }
    u.keep_written(204);
    u.write_record(204, "A");
    u.write_record(204, "B");
    c.between(u);
    std::string bytes = "unchanged";
    ASSERT_EQ(u.take_unwritten(204, bytes), c.taken);
    if (c.taken) {
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_FALSE(u.is_open(204));
    } else {
        EXPECT_EQ(bytes, "unchanged");
        EXPECT_TRUE(u.is_open(204));
        u.close(204);
    }
    EXPECT_EQ(tvl::testing::readFileBytes(path), c.file);
}
INSTANTIATE_TEST_SUITE_P(Uses, Unwritten,
                         ::testing::Values(UnwrittenCase{"Written", [](Units&) {}, true, "", "A\r\nB\r\n", false},
                                           UnwrittenCase{"AppendedToTheRunsOwnFile", [](Units&) {}, true, "old\r\n",
                                                         "old\r\nA\r\nB\r\n", true},
                                           UnwrittenCase{"Flushed", [](Units& u) { u.flush(204); }, false, "A\r\nB\r\n",
                                                         "", false},
                                           UnwrittenCase{"SteppedBack",
                                                         [](Units& u) {
                                                             u.backspace(204);
                                                             u.write_record(204, "C");
                                                         },
                                                         false, "A\r\nC\r\n", "", false},
                                           UnwrittenCase{"ReadFrom",
                                                         [](Units& u) {
                                                             // (A stream opened for writing alone reads nothing; the read still
                                                             // needs the file as the stream wrote it.)
                                                             std::string line;
                                                             (void)u.read_line(204, line);
                                                         },
                                                         false, "A\r\nB\r\n", "", false}),
                         [](const auto& i) { return std::string(i.param.name); });

// Records held at a stop reach the file: the run's end closes every stream (close_all), and a
// stream left open when its Units go writes them as its close would.
TEST(Units, HeldRecordsReachTheFileAtTheEndOfTheRun)
{
    tvl::testing::ScratchDir dir;
    const std::string closed = dir.file("TIRVELO.DIM");
    const std::string left = dir.file("OTHER.DIM");
    {
        Units u;
        ASSERT_EQ(u.open(204, closed, Units::Mode::write), 0);
        u.keep_written(204);
        u.write_record(204, "closed by the end");
        ASSERT_EQ(u.open(205, left, Units::Mode::write), 0);
        u.keep_written(205);
        u.write_record(205, "left open");
        u.close_all();
        EXPECT_EQ(tvl::testing::readFileBytes(closed), "closed by the end\r\n");
        EXPECT_EQ(tvl::testing::readFileBytes(left), "left open\r\n");
        ASSERT_EQ(u.open(205, left, Units::Mode::append), 0);
        u.keep_written(205);
        u.write_record(205, "and again");
    }
    EXPECT_EQ(tvl::testing::readFileBytes(left), "left open\r\nand again\r\n");
}

// A record written in place into a stream and one by write_record; which way it went.
struct InPlace {
    Units& u;
    int unit;
    std::string expected;
    int inPlace = 0, byRecord = 0;
    void put(const std::string& r)
    {
        const bool done = u.write_record_in_place(unit, r.size() + 32, [&](char* to) -> std::optional<std::size_t> {
            // What a record writer may do: write past the record's end into the room given.
            std::memset(to, '#', r.size() + 32);
            std::memcpy(to, r.data(), r.size());
            return r.size();
        });
        if (done) {
            ++inPlace;
        } else {
            ++byRecord;
            u.write_record(unit, r);
        }
        expected += r + "\r\n";
    }
};

struct InPlaceCase {
    const char* name;
    Units::Mode mode;
    const char* before;  ///< the file's bytes before the open
    bool keep;           ///< keep_written after the open
    bool held;           ///< the stream holds its records (none goes in place)
};
void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }
class RecordsInPlace : public ::testing::TestWithParam<InPlaceCase> {};
// Records made in place and records written in turn keep their order and bytes, over several
// blocks of pending records, after a step back, and in the copy a kept stream keeps; a stream
// that holds its records, a readwrite file not yet cut and the record after a step back go by
// write_record.
TEST_P(RecordsInPlace, LandWhereWriteRecordPutsThem)
{
    const InPlaceCase& c = GetParam();
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.REZ");
    tvl::testing::writeFileBytes(path, c.before);
    Units u;
    ASSERT_EQ(u.open(21, path, c.mode), 0);
    if (c.keep) u.keep_written(21);
    InPlace w{u, 21, c.mode == Units::Mode::append ? std::string(c.before) : std::string()};
    w.put("first");
    EXPECT_EQ(w.byRecord, 1);         // the offset to find, or the cut to make, first
    for (int i = 0; i < 1500; ++i) {  // about 150 KB: past the pending block of 64 KiB twice
        const std::string r = std::to_string(i) + std::string(static_cast<std::size_t>(i % 150), 'a' + i % 26);
        if (i % 3 == 0)
            w.put(r);
        else {
            u.write_record(21, r);
            w.expected += r + "\r\n";
        }
    }
    w.put("to be replaced");
    if (c.held)
        EXPECT_EQ(w.inPlace, 0);
    else
        EXPECT_GT(w.inPlace, 490);
    u.backspace(21);  // (which ends a hold: the records go to the file)
    w.expected.resize(w.expected.size() - std::strlen("to be replaced\r\n"));
    const int before = w.byRecord;
    w.put("replacing");
    EXPECT_EQ(w.byRecord, before + 1);  // the cut of the step back first
    const int inPlace = w.inPlace;
    w.put("last");
    EXPECT_EQ(w.inPlace, inPlace + 1);
    u.close(21);
    EXPECT_EQ(tvl::testing::readFileBytes(path), w.expected);
    const std::string* kept = u.written_contents(path);
    if (c.keep && c.mode != Units::Mode::append) {
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(*kept == w.expected);
    }
}
INSTANTIATE_TEST_SUITE_P(Streams, RecordsInPlace,
                         ::testing::Values(InPlaceCase{"Written", Units::Mode::write, "old\r\n", false, false},
                                           InPlaceCase{"Held", Units::Mode::write, "", true, true},
                                           InPlaceCase{"ReadWriteKept", Units::Mode::readwrite, "old\r\nold\r\n", true,
                                                       false},
                                           InPlaceCase{"Appended", Units::Mode::append, "old\r\n", false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A read from a writing stream leaves the offset of its next record to be found again: a step
// back after it still replaces the record written after the read, whether that record was
// written or made in place.
TEST(Units, AStepBackAfterAReadReplacesTheRecordWrittenAfterIt)
{
    for (const bool inPlace : {false, true}) {
        tvl::testing::ScratchDir dir;
        const std::string path = dir.file("TIRVELO.REZ");
        Units u;
        ASSERT_EQ(u.open(21, path, Units::Mode::write), 0);
        InPlace w{u, 21, ""};
        w.put("A");
        w.put("B");
        w.put("C");
        std::string line;
        EXPECT_NE(u.read_line(21, line), 0);  // nothing to read at the end of the records
        if (inPlace)
            w.put("to be replaced");
        else
            u.write_record(21, "to be replaced");
        u.backspace(21);
        u.write_record(21, "D");
        u.close(21);
        EXPECT_EQ(tvl::testing::readFileBytes(path), "A\r\nB\r\nC\r\nD\r\n") << inPlace;
    }
}

// A record not made, a console and a stream not open take nothing in place.
TEST(Units, NoRecordInPlaceWhereItCannotGo)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("R.TXT");
    Units u;
    ASSERT_EQ(u.open(21, path, Units::Mode::write), 0);
    u.write_record(21, "A");
    bool asked = false;
    EXPECT_FALSE(u.write_record_in_place(21, 40, [&](char* to) -> std::optional<std::size_t> {
        asked = true;
        std::memset(to, 'x', 40);
        return std::nullopt;
    }));
    EXPECT_TRUE(asked);
    auto make = [](char* to) -> std::optional<std::size_t> {
        to[0] = 'y';
        return 1;
    };
    EXPECT_FALSE(u.write_record_in_place(core::kUnitStdout, 40, make));
    EXPECT_FALSE(u.write_record_in_place(77, 40, make));
    // No room among the pending records for more than a block.
    EXPECT_FALSE(u.write_record_in_place(21, std::size_t(1) << 17, make));
    u.write_record(21, "B");
    u.close(21);
    EXPECT_EQ(tvl::testing::readFileBytes(path), "A\r\nB\r\n");
}

// A file whose write failed is not known: what it holds is for the disk to say.
TEST(Units, AFailedWriteKeepsNoBytes)
{
    tvl::testing::ScratchDir dir;
    const std::string path = dir.file("TIRVELO.DIM");
    EXPECT_EQ(status_with_file_limit(150,
                                     [&] {
                                         Units u;
                                         if (u.open(204, path, Units::Mode::write) != 0) _exit(99);
                                         u.keep_written(204);
                                         try {
                                             for (int i = 0; i < 500; ++i) u.write_record(204, std::string(98, 'x'));
                                             u.close(204);
                                         } catch (const core::RunStop& stop) {
                                             u.close(204);
                                             _exit(u.written_contents(path) ? 98 : stop.status());
                                         }
                                     }),
              core::kExitNoRoomToWrite);
}

// Streams opened, held, released and closed in every order, each record written by write_record
// or made in place: every file gets its own records and no other's, whichever stream's block of
// pending records a stream took over (a closed or held stream gives its block to the next one).
TEST(Units, StreamsTakingOverBlocksInAnyOrderKeepEachItsRecords)
{
    tvl::testing::ScratchDir dir;
    struct Open {
        std::string path;
        std::string expected;  ///< what the file is to hold at the close
        bool held = false;     ///< keep_written holds the records (none in the file yet)
    };
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Units u;
        std::map<int, Open> open;
        int files = 0;
        auto check_closed = [&](const Open& o) {
            EXPECT_EQ(tvl::testing::readFileBytes(o.path), o.expected) << "seed " << seed << ": " << o.path;
        };
        for (int step = 0; step < 600; ++step) {
            const int unit = 21 + pick(4);
            auto it = open.find(unit);
            if (it == open.end()) {
                Open o;
                o.path = dir.file("F" + std::to_string(++files) + ".TXT");
                ASSERT_EQ(u.open(unit, o.path, Units::Mode::write), 0);
                if (pick(3) == 0) {
                    u.keep_written(unit);
                    o.held = true;
                }
                open[unit] = o;
                continue;
            }
            Open& o = it->second;
            const int what = pick(40);
            if (what < 28) {
                // A record of its stream and number, now and then longer than a block.
                std::string r = std::to_string(unit) + ":" + std::to_string(step) + ":";
                r.append(pick(20) == 0 ? 70000 + pick(1000) : pick(300), static_cast<char>('a' + unit - 21));
                const bool placed = what % 2 == 0 && u.write_record_in_place(unit, r.size() + 32, [&](char* to) {
                    std::memset(to, '#', r.size() + 32);
                    std::memcpy(to, r.data(), r.size());
                    return std::optional<std::size_t>(r.size());
                });
                if (!placed) u.write_record(unit, r);
                o.expected += r + "\r\n";
            } else if (what < 31) {
                u.flush(unit);
                o.held = false;
                EXPECT_EQ(tvl::testing::readFileBytes(o.path), o.expected) << "seed " << seed;
            } else if (what < 34 && o.held) {
                std::string bytes;
                ASSERT_TRUE(u.take_unwritten(unit, bytes));
                EXPECT_EQ(bytes, o.expected) << "seed " << seed;
                EXPECT_EQ(tvl::testing::readFileBytes(o.path), "") << "seed " << seed;
                open.erase(it);
            } else if (what < 37) {
                u.close(unit);
                check_closed(o);
                open.erase(it);
            }
        }
        std::map<int, Open> left = open;
        u.close_all();
        for (const auto& [unit, o] : left) check_closed(o);
    }
}

TEST(Units, WriteFailureStatusNamesNoRoomApartFromOtherErrors)
{
    EXPECT_EQ(core::write_failure_status(ENOSPC), core::kExitNoRoomToWrite);
    EXPECT_EQ(core::write_failure_status(EDQUOT), core::kExitNoRoomToWrite);
    EXPECT_EQ(core::write_failure_status(EFBIG), core::kExitNoRoomToWrite);
    EXPECT_EQ(core::write_failure_status(EIO), core::kExitWriteFailed);
}

}  // namespace
