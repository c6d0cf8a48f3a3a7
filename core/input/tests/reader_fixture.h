// A run of the table readers on a fresh work folder written by the fixture writer: message
// catalogue, numbered formats and norm tables from the source tree's EXT folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/run_context.h"
#include "core/base/finddbf.h"
#include "core/input/input_readers.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/sketch_items.h"
#include "core/input/run_services.h"
#include "core/structure/structure_blocks.h"
#include "testsupport/tvl_scratch.h"
#include "tools/fixtures/tvl_fixtures.h"

namespace reader_test {

namespace fs = std::filesystem;

/// The trailer of "TIRVELO.ERR": code, column and row of the message that stopped the run.
struct ErrTrailer {
    std::string code;
    int column = -1;
    int row = -1;
};

class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Writes the work folder (root rows of direction 1 surface 1 unless given).
    void writeFolder(const std::vector<tvl_fixtures::TkrRow>& rows,
                     std::vector<tvl_fixtures::TkrRoot> roots = {{1, "ЛВ", 1}},
                     const std::vector<tvl_fixtures::TtrRow>& ttr = {});
    std::string slurp(const std::string& name) const;
    /// The trailer of TIRVELO.ERR (empty code when the file holds none).
    ErrTrailer errTrailer() const;
    /// Errors are reported and the run goes on (ERROROFF=1).
    void errorsDoNotStop() { ctx_->errout.erroroff = 1; }
    /// Report text in UTF-8.
    std::string report();

    tvl::testing::ScratchDir scratch_{"reader"};
    const fs::path dir_ = scratch_.path();
    std::unique_ptr<core::RunContext> ctx_;
    core::finddbf_state st_;
    std::unique_ptr<core::RunStructureServices> svc_;
    std::unique_ptr<core::StructureContext> sc_;
    std::unique_ptr<core::tvl_preread> pr_;
    std::unique_ptr<core::contourdefs> cd_;
    std::unique_ptr<core::ReaderContext> rc_;
};

}  // namespace reader_test
