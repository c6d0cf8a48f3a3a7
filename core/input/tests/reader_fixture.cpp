#include "core/input/tests/reader_fixture.h"

#include <sstream>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/tvl_filesys.h"

namespace reader_test {

namespace {
const std::string kExt = std::string(TVL_SOURCE_DIR) + "/data/EXT";
}

void ReaderTest::SetUp()
{
    ctx_ = core::make_run_context({"dimsolv-Q"});
    ctx_->filesys.prjroot = core::adddelimitertopath(dir_.string());
    ctx_->units.open(core::kUnitReport, (dir_ / "TIRVELO.REZ").string(), core::Units::Mode::write);
    core::initerrout(*ctx_, kExt, "ERRORS13.CNT");
    ASSERT_EQ(core::load_extekvo_fmt(ctx_->formats, kExt + "/EXTEKVO13.FMT"), 0);
    st_.dbf.initipsfort(kExt);
    svc_ = std::make_unique<core::RunStructureServices>(*ctx_, st_);
    sc_ = core::makeStructureContext(*ctx_, *svc_);
    pr_ = std::make_unique<core::tvl_preread>();
    cd_ = std::make_unique<core::contourdefs>();
    rc_ = std::unique_ptr<core::ReaderContext>(new core::ReaderContext{*ctx_, *pr_, *sc_, st_, *cd_, {}, {}, {}});
    ctx_->tvl.iso_oct = 1;
    ctx_->tvl.freedop_quality = 14;
    ctx_->tvl.prindan = 1;
    ctx_->tvl.nomdir_single = -1;  // NOMDIR=-1: every direction
    ctx_->common.currentdirection = 1;
}

void ReaderTest::TearDown()
{
    rc_.reset();
    ctx_.reset();
}

void ReaderTest::writeFolder(const std::vector<tvl_fixtures::TkrRow>& rows, std::vector<tvl_fixtures::TkrRoot> roots,
                             const std::vector<tvl_fixtures::TtrRow>& ttr)
{
    tvl_fixtures::WorkFolder w;
    w.roots = std::move(roots);
    w.tkr = rows;
    w.ttr = ttr;
    const auto error = tvl_fixtures::writeWorkFolder(dir_, w);
    ASSERT_FALSE(error) << error->message;
    pr_->allprereaddirssize = static_cast<std::int16_t>(w.roots.size());
}

std::string ReaderTest::slurp(const std::string& name) const { return tvl::testing::readFileBytes(dir_ / name); }

ErrTrailer ReaderTest::errTrailer() const
{
    const std::string err = slurp("TIRVELO.ERR");
    ErrTrailer t;
    const auto at = err.find("\x1A\r\n");
    if (at == std::string::npos) return t;
    std::istringstream in(err.substr(at + 3));
    std::string code, column, row;
    std::getline(in, code);
    std::getline(in, column);
    std::getline(in, row);
    t.code = code.substr(0, 4);
    t.column = std::stoi(column);
    t.row = std::stoi(row);
    return t;
}

std::string ReaderTest::report()
{
    ctx_->units.flush(core::kUnitReport);
    return core::utf8_from_cp866(slurp("TIRVELO.REZ"));
}

}  // namespace reader_test
