// board/tests/plato_fixture.h: a message recorder and a fresh temporary folder for the board tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/tvl_nvxplato.h"
#include "core/sketches/contour_files.h"
#include "testsupport/tvl_scratch.h"

namespace boardtest {

struct Message {
    std::string kind, caption, text;
};

class RecordingMessages : public tvl::TPlatoMessages {
public:
    std::vector<Message> all;
    void warning(const std::string& c, const std::string& t) override { all.push_back({"warning", c, t}); }
    void error(const std::string& c, const std::string& t) override { all.push_back({"error", c, t}); }
    void errorBox(const std::string& c, const std::string& t) override { all.push_back({"box", c, t}); }
    void popUp(const std::string& c, const std::string& t, int) override { all.push_back({"popup", c, t}); }
};

/// A fresh scratch folder of the test, with its files written and read by name.
class TempDir {
    tvl::testing::ScratchDir scratch_{"board"};

public:
    std::filesystem::path write(const std::string& name, const std::string& bytes) const
    {
        const auto p = path / name;
        tvl::testing::writeFileBytes(p, bytes);
        return p;
    }
    std::string read(const std::string& name) const { return tvl::testing::readFileBytes(path / name); }
    const std::filesystem::path path = scratch_.path();
};

/// One segment of a contour block as the core writes it.
struct Seg {
    int sid, dir, contour, type, attr;
    float x1, y1, x2, y2;
};

/// A contour-file block of operation `oper` in the core's own line form (CR LF ends).
inline std::string coreBlock(int oper, const std::vector<Seg>& segs)
{
    std::string s = core::ctr_header_line(100, 40, oper, int(segs.size())) + "\r\n";
    for (const auto& g : segs)
        s += core::ctr_segment_line(g.sid, g.dir, g.contour, g.type, g.attr, 0, 0, g.x1, g.y1, g.x2, g.y2) + "\r\n";
    return s;
}

}  // namespace boardtest
