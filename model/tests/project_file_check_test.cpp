// model/tests/project_file_check_test.cpp: which files can be opened as a project at all, and the
// replacement of a project file that keeps its permissions and never writes through a link.
#include "model/tvl_project_check.h"
#include "model/tvl_project_write.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

// Tests how the bytes of a file are judged as a project, how a save record tells a whole file from
// a cut one, and how a project file is replaced on disk. The strings below are building blocks:
// the case table joins them, cuts them at chosen places and names the fault expected, and the save
// record test reuses the same body. The write tests work in scratch folders and look at what is
// left there: contents, backup, permissions and temporary names. The write calls return an empty
// string on success and a message otherwise.
const std::string kHead =
    "[OPTIONS]\r\nISO=1\r\n[COMMONDATA]\r\nCODEPAGE=1251\r\n\r\n[SURFS]\r\nsurfsLIST=1, 2\r\n"
    "surfsHEAD=TYPE, DIR, GROUP, ROUGH, X1, Y1, X2, Y2, KIND, PARAM1, PARAM2, PARAM3, CADID, END, \r\n\r\n"
    "[DIMS.T]\r\ndimsHEAD=NOP, SEQNO, BIENBASE, BIENVALUE, TH, TK, NOM, BO, HO, IT, ZMIN, METRIX, TAG, CADFILE, TX, "
    "TY, CADID, \r\n\r\n[surfsPARAM]\r\n1=1, 0, , , 0, 0, 0, 20, , , , , , *\r\n\r\n[dimsPARAM]\r\n\r\n";
// Kept apart from kHead because the head alone, though it ends at a line end, has to be refused as
// incomplete. Some cases cut by counting back from the end of this text or of its first row, so
// editing a row moves those cuts.
const std::string kTech =
    "[dimsPARAM.T]\r\n1=0, , , , 1, 5, 62, 0.5, -0.5, 14, , , , , , , \r\n"
    "2=10, , , , 1, 5, , , , 12, 0.3, , , , , , \r\n";

/// A whole 1 x 1 PNG as the notes store it (Base64).
const std::string kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
// The picture is the last line and ends in CR LF, so the cases that cut it take off 2 bytes for
// the line end first and then count Base64 characters.
const std::string kNotes = "[NOTES]\r\nPNG=" + kPng + "\r\n";

struct CheckCase {
    // Becomes part of the test's name, so it has to be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string bytes;
    TProjectFileFault fault;
    // Rows that leave this out are judged as a project; a bare [COMMONDATA] section is accepted
    // here with the template kind.
    TProjectFileKind kind = TProjectFileKind::project;
};

// Stands after the strings it is built from, because objects of one source file are initialised in
// the order of their definitions. A head cut at a line end before its tables is incomplete, while
// a row cut in the middle is truncated: 20 bytes off kTech end its second row at "2=10, , , , 1,
// 5, , , , 1", inside the 12. In the picture, 7 characters less break a Base64 group of 4, but 8
// less leave whole groups, so the character count alone cannot show that cut.
const CheckCase kCases[] = {
    {"Project", kHead + kTech, TProjectFileFault::none},
    {"TemplateWithHeadsOnly", "[SURFS]\r\nsurfsHEAD=TYPE, \r\n[DIMS]\r\ndimsHEAD=NR, \r\n", TProjectFileFault::none},
    {"LastLineWithoutLineEndButWhole", kHead + kTech.substr(0, kTech.size() - 2), TProjectFileFault::none},
    {"LowerCaseSectionNames", "[commondata]\nCODEPAGE=866\n[surfs]\nsurfsLIST=\n", TProjectFileFault::none},
    {"TemplateWithCommonDataOnly", "[COMMONDATA]\r\nCODEPAGE=866\r\n", TProjectFileFault::none,
     TProjectFileKind::newProjectTemplate},
    {"ForeignIniWithCommonData", "[COMMONDATA]\r\nuser=me\r\n[Colors]\r\nback=1\r\n", TProjectFileFault::notProject},
    {"CutAtALineEndBeforeTheTechnologyTable", kHead, TProjectFileFault::incomplete},
    {"CutAtALineEndBeforeTheRowTables", kHead.substr(0, kHead.find("[surfsPARAM]")), TProjectFileFault::incomplete},
    {"FirstTechnologyRowCut", kHead + kTech.substr(0, kTech.find("\r\n2=") - 30), TProjectFileFault::truncated},
    {"FirstSurfaceRowCut", kHead.substr(0, kHead.find("20, , ,")), TProjectFileFault::truncated},
    {"PlanSectionEndedByItsEndLine", kHead + kTech + "[TABLPLN]\r\n=: 1\r\n;END_TABLPLN\r\n", TProjectFileFault::none},
    {"PlanSectionEndedByABlankLine", kHead + kTech + "[TABLPLN]\r\n=: 1\r\n\r\n", TProjectFileFault::none},
    {"Empty", "", TProjectFileFault::empty},
    {"BlankLinesOnly", "\r\n  \r\n\t\r\n", TProjectFileFault::empty},
    {"NulByte", kHead + std::string(1, '\0') + kTech, TProjectFileFault::binary},
    {"ControlCharacters", std::string(200, '\x01') + kHead, TProjectFileFault::binary},
    {"ForeignIni", "[Desktop Entry]\nName=x\n", TProjectFileFault::notProject},
    {"PlainText", "Dear engineer,\nthis is a letter.\n", TProjectFileFault::notProject},
    {"CutInsideATechnologyRow", kHead + kTech.substr(0, kTech.size() - 20), TProjectFileFault::truncated},
    {"CutInsideAKey", kHead + kTech + "3", TProjectFileFault::truncated},
    {"CutInsideASectionName", kHead + "[dimsPAR", TProjectFileFault::truncated},
    {"CutInsideThePlan", kHead + kTech + "[TABLPLN]\r\n=: 1\r\n=: 2\r\n", TProjectFileFault::truncated},
    {"NotesPictureWhole", kHead + kTech + kNotes, TProjectFileFault::none},
    {"NotesPictureWholeWithoutLineEnd", kHead + kTech + kNotes.substr(0, kNotes.size() - 2), TProjectFileFault::none},
    {"NotesPictureClearedOnPurpose", kHead + kTech + "[NOTES]\r\nPNG=\r\n", TProjectFileFault::none},
    {"NotesPictureThatIsNoPng", kHead + kTech + "[NOTES]\r\nPNG=R0lGODlhAQABAAAAACw=\r\n", TProjectFileFault::none},
    {"NotesPictureCutOffTheLastLine", kHead + kTech + kNotes + "[OTHER]\r\nx=1\r\n", TProjectFileFault::none},
    {"CutRightAfterTheNotesSection", kHead + kTech + "[NOTES]\r\n", TProjectFileFault::truncated},
    {"CutRightAfterTheNotesSectionName", kHead + kTech + "[NOTES]", TProjectFileFault::truncated},
    {"CutRightAfterThePictureKey", kHead + kTech + "[NOTES]\r\nPNG=", TProjectFileFault::truncated},
    {"CutInsideThePictureMidGroup", kHead + kTech + kNotes.substr(0, kNotes.size() - 2 - 7),
     TProjectFileFault::truncated},
    {"CutInsideThePictureAtAGroup", kHead + kTech + kNotes.substr(0, kNotes.size() - 2 - 8),
     TProjectFileFault::truncated},
    {"CutInsideThePictureSignature", kHead + kTech + "[NOTES]\r\nPNG=iVBO", TProjectFileFault::truncated},
    {"CutFileWithAMatchingRecordIsWhole", WithSaveRecord(kHead + "[dimsPAR"), TProjectFileFault::none},
    {"RecordDoesNotMakeAForeignFileAProject", WithSaveRecord("[Desktop Entry]\nName=x\n"),
     TProjectFileFault::notProject},
};

class ProjectFileCheck : public ::testing::TestWithParam<CheckCase> {};

// Runs once for each row of the table. The reason is printed when the fault differs, which shows
// what the check took the bytes for.
TEST_P(ProjectFileCheck, FindsWhatIsWrong)
{
    const CheckCase& c = GetParam();
    const TProjectFileCheck r = CheckProjectBytes(c.bytes, c.kind);
    EXPECT_EQ(r.fault, c.fault) << r.reason;
    // Holds in both directions: an accepted file must have no reason, and a refused one must have
    // some text.
    EXPECT_EQ(r.ok(), r.reason.empty()) << "a refusal says why";
}

INSTANTIATE_TEST_SUITE_P(Model, ProjectFileCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectFileCheck, MissingFileAndFolderAreNotProjects)
{
    ScratchDir d("check_files");
    EXPECT_EQ(CheckProjectFile(d.file("none.TVLq")).fault, TProjectFileFault::missing);
    // A folder exists but is no regular file, so it gets a fault of its own instead of being
    // reported as missing.
    EXPECT_EQ(CheckProjectFile(d.dir()).fault, TProjectFileFault::notRegular);
    writeFileBytes(d.file("p.TVLq"), kHead + kTech);
    EXPECT_TRUE(CheckProjectFile(d.file("p.TVLq")).ok());
}

// --- the save record ----------------------------------------------------------------------------------
TEST(SaveRecord, TellsAFileSavedWholeFromACutOrChangedOne)
{
    const std::string body = kHead + kTech + kNotes;
    const std::string saved = WithSaveRecord(body);
    ASSERT_EQ(saved.substr(0, body.size()), body) << "the record is appended, the body stays as it is";
    // 13 is the 11 characters of the section name plus CR LF; the record takes CR LF here because
    // the body uses it.
    EXPECT_EQ(saved.substr(body.size(), 13), "[TVLqSAVED]\r\n");
    EXPECT_EQ(SaveRecordOf(saved), TSaveRecord::whole);
    EXPECT_EQ(SaveRecordOf(body), TSaveRecord::none);
    // Cut anywhere (at line ends and inside lines, the record's own included) but for the last
    // line end, which holds nothing.
    for (std::size_t n = 0; n + 2 < saved.size(); ++n)
        ASSERT_NE(SaveRecordOf(saved.substr(0, n)), TSaveRecord::whole) << n;
    // Without its last CR LF the record still has all its figures, so this one cut counts as
    // whole; the loop above stops just short of it.
    EXPECT_EQ(SaveRecordOf(saved.substr(0, saved.size() - 2)), TSaveRecord::whole);
    std::string changed = saved;
    // Turns the nominal 62 into 72. The length stays the same, so the SIZE figure still fits and
    // only the checksum can give the change away.
    changed[body.find("62, 0.5")] = '7';
    EXPECT_EQ(SaveRecordOf(changed), TSaveRecord::mismatch);
    EXPECT_EQ(SaveRecordOf(saved + "[LATER]\r\nx=1\r\n"), TSaveRecord::mismatch) << "a section written after it";
    // A save of a file that holds a record (anywhere) writes one record, at the end.
    const std::string again = WithSaveRecord(saved + "[LATER]\r\nx=1\r\n");
    EXPECT_EQ(SaveRecordOf(again), TSaveRecord::whole);
    // The first and the last occurrence are at the same place, so the old record was dropped and
    // not left in the middle of the body.
    EXPECT_EQ(again.find("[TVLqSAVED]"), again.rfind("[TVLqSAVED]"));
    EXPECT_NE(again.find("[LATER]\r\nx=1\r\n[TVLqSAVED]"), std::string::npos);
    // LF files get LF lines; a body without a final line end gets one.
    // (the record's figures: the size and the standard CRC-32 of the bytes before it)
    EXPECT_EQ(WithSaveRecord("[SURFS]\nsurfsLIST=1"), "[SURFS]\nsurfsLIST=1\n[TVLqSAVED]\nSIZE=20\nCRC32=0A7FD04C\n");
    // The record says how the file was written, not what the project holds: comparing two versions
    // passes over it.
    EXPECT_EQ(ProjectHoldsLess(ProjectContentOf(body), ProjectContentOf(saved)), "");
}

TEST(ProjectWrite, AFolderAtTheBackupsNameCostsTheBackupOnly)
{
    ScratchDir d("write_bak_folder");
    const std::string f = d.file("p.TVLq");
    writeFileBytes(f, "old");
    // An empty folder takes the backup's name, so the old contents cannot be put there, yet the
    // replacement itself must still succeed.
    fs::create_directory(f + ".BAK");
    std::string notKept;
    ASSERT_EQ(ReplaceProjectFile(f, "new", f + ".BAK", {}, &notKept), "");
    EXPECT_EQ(readFileBytes(f), "new");
    // The call reports success, so the lost backup is told only through notKept; the word looked
    // for is Russian for a folder.
    EXPECT_NE(notKept.find("каталог"), std::string::npos) << notKept;
    EXPECT_TRUE(fs::is_directory(f + ".BAK"));
    // Emptied so that the check after the second call sees only what that call writes.
    notKept.clear();
    fs::remove(f + ".BAK");
    ASSERT_EQ(ReplaceProjectFile(f, "newer", f + ".BAK", {}, &notKept), "");
    EXPECT_EQ(notKept, "");
    // The backup holds the contents from just before the last write, "new", and not the first
    // "old".
    EXPECT_EQ(readFileBytes(f + ".BAK"), "new");
}

TEST(ProjectWrite, TemporaryCopiesNameThisComputerAndTheWriter)
{
    ScratchDir d("write_names");
    const std::string f = d.file("p.TVLq");
    writeFileBytes(f, "old");
    std::vector<std::string> seen;
    ASSERT_EQ(ReplaceProjectFile(f, "new", f + ".BAK",
                                 [&](TProjectWriteStep s) {
                                     // The folder is listed at the moment the temporary copy has
                                     // been written, while it still lies beside the project under
                                     // its own name.
                                     if (s != TProjectWriteStep::tempWritten) return;
                                     for (const auto& e : fs::directory_iterator(d.dir()))
                                         seen.push_back(e.path().filename().string());
                                 }),
              "");
    // A leading dot, the project's file name, the host name and the process number, so that copies
    // of different computers and processes can be told apart in a shared folder.
    const std::string prefix = ".p.TVLq." + TempCopyHostName() + "." + std::to_string(::getpid()) + ".";
    bool found = false;
    // The name must begin with the prefix and have exactly six more characters, the part that
    // differs from copy to copy.
    for (const std::string& n : seen) found = found || (n.rfind(prefix, 0) == 0 && n.size() == prefix.size() + 6);
    EXPECT_TRUE(found) << "no copy named " << prefix << "XXXXXX";
    // A slash in the host name would split the copy's name into a path, and blanks are kept out
    // too.
    EXPECT_EQ(TempCopyHostName().find_first_of("/ \t"), std::string::npos);
}

// --- the replacement keeps the file's permissions ------------------------------------------------------
mode_t modeOf(const std::string& f)
{
    // Zeroed first, so a file that cannot be read shows mode 0, which equals none of the modes
    // tested.
    struct stat st {};
    ::stat(f.c_str(), &st);
    // Drops the file type bits and keeps the permissions with the set-id and sticky bits.
    return st.st_mode & 07777;
}

TEST(ProjectWrite, ReplacementAndBackupKeepTheFilesPermissions)
{
    // Fixed so that the expected modes do not depend on the user's setting.
    const mode_t old = ::umask(022);
    // 0664 is the telling one: with umask 022 a newly made file could not have the group's write
    // bit, so the mode must be set from the old file.
    for (const mode_t mode : {mode_t(0600), mode_t(0664), mode_t(0640)}) {
        ScratchDir d("write_mode");
        const std::string f = d.file("p.TVLq");
        writeFileBytes(f, "old");
        ::chmod(f.c_str(), mode);
        ASSERT_EQ(ReplaceProjectFile(f, "new", f + ".BAK"), "");
        EXPECT_EQ(readFileBytes(f), "new");
        EXPECT_EQ(modeOf(f), mode);
        EXPECT_EQ(modeOf(f + ".BAK"), mode);
    }
    ScratchDir d("write_mode_new");
    ASSERT_EQ(ReplaceProjectFile(d.file("n.TVLq"), "x", {}), "");
    // There is no old file to take a mode from, so 0666 less the umask 022 leaves 0644.
    EXPECT_EQ(modeOf(d.file("n.TVLq")), mode_t(0644)) << "a new file is made as the umask says";
    ::umask(old);
}

TEST(ProjectWrite, CopyReplacesALinkInsteadOfWritingThroughIt)
{
    ScratchDir d("copy_link");
    writeFileBytes(d.file("p.TVLq"), "project");
    ::chmod(d.file("p.TVLq").c_str(), 0600);
    writeFileBytes(d.file("victim"), "not yours");
    // The backup's name is a link to another file; opening it for writing in the usual way would
    // overwrite that file.
    fs::create_symlink(d.file("victim"), d.file("p.TVLq.BAK"));
    ASSERT_EQ(CopyFileNoFollow(d.file("p.TVLq"), d.file("p.TVLq.BAK")), "");
    EXPECT_EQ(readFileBytes(d.file("victim")), "not yours");
    // The link itself has given way to a regular file, with the contents, mode and modification
    // time of the source.
    EXPECT_FALSE(fs::is_symlink(d.file("p.TVLq.BAK")));
    EXPECT_EQ(readFileBytes(d.file("p.TVLq.BAK")), "project");
    EXPECT_EQ(modeOf(d.file("p.TVLq.BAK")), mode_t(0600));
    EXPECT_EQ(fs::last_write_time(d.file("p.TVLq.BAK")), fs::last_write_time(d.file("p.TVLq")));
    EXPECT_NE(CopyFileNoFollow(d.file("none"), d.file("x")), "");
    // A failed copy must not leave an empty or partial target behind.
    EXPECT_FALSE(fs::exists(d.file("x")));
}

}  // namespace
