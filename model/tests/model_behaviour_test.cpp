// model/tests/model_behaviour_test.cpp: the surface list checked against the surface rows at the
// list's smallest lengths (a list of one entry names no other surface to disagree with).
#include "model/tests/model_test_access.h"
#include "model/tests/model_test_support.h"
#include "model/tvl_model.h"
#include "servicebase/tvl_codepage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tvl;
using namespace tvl::testing;

struct ListCase {
    const char* name;
    std::vector<const char*> list;
    std::vector<std::string> reported;  // the entries reported as matching no surface row
};
// Lets the test library print the case by its name in messages.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class SurfaceListLengths : public ::testing::TestWithParam<ListCase> {
protected:
    // The model receives pointers to messages and locks and opens a file in the scratch directory.
    // Members are destroyed in reverse order, so the model has to stay last.
    ScratchDir dir{"surflist"};
    Messages messages;
    FakeLocks locks;
    TTvlModel m{{&messages.service, &locks, nullptr, nullptr, nullptr}};
};

TEST_P(SurfaceListLengths, EntriesWithoutARowAreReported)
{
    // Set before the rows are filled, because the surface type below is Cyrillic text in UTF-8.
    m.codePage().setModelCodePage(_UTF8_);
    m.errors().OpenProtokolFile(dir.file("m.TVLq"));
    // The rows are the same for every case, surfaces 1 and 2, so the result depends on the list
    // alone.
    for (const char* id : {"1", "2"}) {
        TModelRow& r = TTvlModelTestAccess::surfaces(m).append();
        r[iSURF_ID] = id;
        r[iSURF_TYPE] = "ЛВ";
        r[iSURF_DIR] = "0";
    }
    for (const char* e : GetParam().list) TTvlModelTestAccess::surfaceList(m).append() = e;
    m.surfaces().CheckSurfsListViasurfsPARAM();
    std::vector<std::string> reported;
    for (const auto& e : m.errors().errors()) {
        EXPECT_EQ(e.err, _BadsurfsLISTandsurfsPARAM_);
        // The first parameter of the error carries the list entry that has no row.
        reported.push_back(e.errText.errParam[0]);
    }
    EXPECT_EQ(reported, GetParam().reported);
}

// A lone "9" is not reported although no row has it; from two entries on, unknown ones are
// reported in list order. An entry with a star is passed over.
INSTANTIATE_TEST_SUITE_P(Model, SurfaceListLengths,
                         ::testing::Values(ListCase{"one_unknown_entry", {"9"}, {}},
                                           ListCase{"one_known_entry", {"1"}, {}},
                                           ListCase{"two_entries_one_unknown", {"1", "9"}, {"9"}},
                                           ListCase{"two_known_entries", {"2", "1"}, {}},
                                           ListCase{"two_entries_unknown_with_star", {"1", "9*"}, {}},
                                           ListCase{"two_unknown_entries", {"8", "9"}, {"8", "9"}}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
