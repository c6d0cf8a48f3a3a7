// model/tests/model_test_support.h: recorders standing in for the message window, the main window's
// parts and the lock dialog in the model's tests.
#pragma once

#include "model/tvl_model.h"
#include "servicebase/tvl_errout.h"
#include "testsupport/tvl_recording_fakes.h"
#include "testsupport/tvl_scratch.h"

#include <QString>

#include <string>
#include <vector>

namespace tvl::testing {

/// The message service over a recording window (modal questions answer Yes).
struct Messages {
    RecordingMessageWindow window;
    RecordingExit exit;
    TMessageService service{window, exit};
};

class FakeLocks : public TModelLocksQuery {
public:
    bool contour = false, surfCheck = false, warnTwice = false, wrtStruct = false, extGeom = false;
    bool IsContourLOCK() const override { return contour; }
    bool IsSurfCheckLOCK() const override { return surfCheck; }
    bool IsWarnSurfTwiseLOCK() const override { return warnTwice; }
    bool IsWrtModelStructLOCK() const override { return wrtStruct; }
    bool IsDrawExtGeomLOCK() const override { return extGeom; }
};

class RecordingView : public TModelView {
public:
    std::string results, contourField, surfListField, fixedFontCaption, fixedFontText, resultsFileText;
    int modelConfigCalls = 0;
    void appendResults(const std::string& t) override { results += t; }
    void replaceResultsWithFile(const std::string& path) override { resultsFileText = readFileBytes(path); }
    void showFixedFontText(const std::string& c, const std::string& t) override
    {
        fixedFontCaption = c;
        fixedFontText = t;
    }
    void modelConfigExecute() override { ++modelConfigCalls; }
    void setContourSeq0Field(const std::string& t) override { contourField = t; }
    void setSurfListField(const std::string& t) override { surfListField = t; }
};

}  // namespace tvl::testing
