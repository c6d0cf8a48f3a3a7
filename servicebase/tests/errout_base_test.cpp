// servicebase/tests/errout_base_test.cpp: the error-reporting base class.
#include "servicebase/errout_base.h"

#include <gtest/gtest.h>

namespace {

using tvl::TErr;
using tvl::TErrState;

/// A module's own texts, as the dimension chains' error class has them.
class ChainErr : public TErr {
public:
    using TErr::TErr;
    std::string _getERRORmsg(int code) override
    {
        if (code == -65536) return "errFileNotEXISTs %s !!!!!!!!!!!!";
        if (code == -65537) return "errBadCount %d";
        // Other codes must reach the base, which answers the common ones and flags an unknown code
        // in NOT_FIND_CODE.
        return TErr::_getERRORmsg(code);
    }
};

TEST(TErr, BaseCodes)
{
    TErrState st;
    TErr e(st);
    EXPECT_EQ(e.getERRORmsg(0), 0);
    EXPECT_EQ(st.LAST_ERR_MSG, "NOerr                           ");
    // The padding belongs to the text: 5 letters and 27 blanks make 32.
    EXPECT_EQ(st.LAST_ERR_MSG.size(), 32u);
    EXPECT_FALSE(st.NOT_FIND_CODE);
    // Messages add up until a reset; without this one the next text would stand behind the first,
    // joined by CR LF.
    e.resetLAST_ERR();
    e.getERRORmsg(5);
    EXPECT_EQ(st.LAST_ERR_MSG, "UnKNOWN_ERROR!! Code=5");
    EXPECT_TRUE(st.NOT_FIND_CODE);
    e.resetLAST_ERR();
    EXPECT_TRUE(st.NOT_FIND_CODE);  // the reset leaves the lookup flag alone
    e.getERRORmsg(-65535, {std::string("a.dat")});
    EXPECT_EQ(st.LAST_ERR_MSG, "errCOMMON_Input_OutPut a.dat       ");
}

TEST(TErr, MessagesCollectUntilRead)
{
    TErrState st;
    ChainErr e(st);
    e.getERRORmsg(-65536, {std::string("x.TVLq")});
    EXPECT_EQ(st.LAST_ERR_CODE, -65536);
    e.getERRORmsg(-65537, {3LL});
    // Reading the text with the default argument also empties it, but leaves the list alone.
    EXPECT_EQ(e.getLAST_ERR_MSG(), "errFileNotEXISTs x.TVLq !!!!!!!!!!!!\r\nerrBadCount 3");
    EXPECT_EQ(st.LAST_ERR_MSG, "");
    EXPECT_EQ(e.getLAST_ERR_LIST(false).size(), 2u);
    // The call returns the entries as they were before clearing, hence 2 again; the emptiness
    // shows in the state.
    EXPECT_EQ(e.getLAST_ERR_LIST(true).size(), 2u);
    EXPECT_TRUE(st.LAST_ERR_LIST.empty());
}

TEST(TErr, BadArgumentsKeepTheTemplate)
{
    TErrState st;
    ChainErr e(st);
    // A text cannot fill %d. The code is still returned, and the message keeps the raw template.
    EXPECT_EQ(e.getERRORmsg(-65537, {std::string("three")}), -65537);
    EXPECT_EQ(st.LAST_ERR_MSG, "BAD Args for ERROR MSG!!!\r\nerrBadCount %d");
    e.resetLAST_ERR();
    // No argument for %d ends the same way as an argument of the wrong type.
    e.getERRORmsg(-65537, {});
    EXPECT_EQ(st.LAST_ERR_MSG, "BAD Args for ERROR MSG!!!\r\nerrBadCount %d");
}

TEST(TErr, GridAddress)
{
    TErrState st;
    TErr e(st);
    e.getERRORmsg(0, {std::string()}, {1, 7, 3});
    EXPECT_EQ(st.iTableGrid, 1);
    EXPECT_EQ(st.iTableRow, 7);
    EXPECT_EQ(st.iTableCol, 3);
    e.getERRORmsg(0, {std::string()}, {2});
    EXPECT_EQ(st.iTableGrid, 2);
    EXPECT_EQ(st.iTableRow, 7);  // not given: kept
    // Four numbers are more than grid, row and column, so the whole address is dropped and grid
    // stays 2. The warning takes a list entry of its own: three reports and one warning make four.
    e.getERRORmsg(0, {std::string()}, {4, 4, 4, 4});
    EXPECT_EQ(st.iTableGrid, 2);
    ASSERT_EQ(st.LAST_ERR_LIST.size(), 4u);
    EXPECT_EQ(st.LAST_ERR_LIST[3], "SYSTEM WARNING!!! BAD GridAddr count:4");
    EXPECT_NE(st.LAST_ERR_MSG.find("\r\nSYSTEM WARNING!!! BAD GridAddr count:4"), std::string::npos);
    e.resetLAST_ERR();
    EXPECT_EQ(st.iTableGrid, tvl::ERR_VALUE);
    EXPECT_EQ(st.iTableCol, tvl::ERR_VALUE);
    EXPECT_EQ(st.LAST_ERR_CODE, 0);
}

}  // namespace
