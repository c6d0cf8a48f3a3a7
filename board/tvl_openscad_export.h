// board/tvl_openscad_export.h: the 3-D view of the part or of one operation in OpenSCAD, as every
// window starts it: the results page (the part), the board window and the CAD export window (the
// entry chosen in their operation lists). The service reads the contour file of the last run into
// the solid models, checks that a body of rotation can be shown (and says why not), asks for the
// display mode, writes the model file and starts OpenSCAD on it.
#pragma once

#include <memory>
#include <string>

#include "board/tvl_ktm_ports.h"

namespace tvl {

class TMessageService;
class TOptionsTable;
class TOpenSCADModels;
class TProjectNames;

/// The 3-D view of an entry of an operation list, as the board window and the CAD export window
/// ask for it.
class TOpenSCADView {
public:
    virtual ~TOpenSCADView() = default;
    /// Entry `operIndex` of the list (0 the part) whose text is `operText`; its number names the
    /// model file. A negative index (nothing chosen) does nothing after the check.
    virtual void viewOperation(int operIndex, const std::string& operText) = 0;
};

class TOpenSCADExport : public TOpenSCADView {
public:
    /// Everything is read at each export: the options (OPENSCAD$FN for the facets, CONTOUR_SEQ1..4,
    /// CONTOUR_MAKE, DETAIL_3D_TYPE), the project's folder and file, the last calculation's mode and
    /// the OpenSCAD program the CAD choice names.
    TOpenSCADExport(const TOptionsTable& options, const TProjectNames& project, const int& lastCalcMode,
                    const std::string& openSCADProgram, TMessageService& messages);
    ~TOpenSCADExport() override;
    TOpenSCADExport(const TOpenSCADExport&) = delete;
    TOpenSCADExport& operator=(const TOpenSCADExport&) = delete;

    /// The part's model (the results page's button).
    void viewPart();
    void viewOperation(int operIndex, const std::string& operText) override;

    /// Reads the contour file of the last run into the models of the part and its operations and
    /// checks that a model of a body of rotation exists; false when not (the reason is shown).
    bool check();
    /// Writes model `model` (1 the part, n + 1 entry n of an operation list) of the last check as
    /// the project folder / relativeName; the full name, empty when it could not be written.
    std::string writeModel(int model, const std::string& relativeName, bool transparent);

private:
    /// Asks for the display mode, writes model ioper + 1 as "TVLs.tmp/3D-rotate-model_" + sOper +
    /// ".scad" and starts OpenSCAD on it.
    void view(int ioper, const std::string& sOper);
    std::string option(const char* key) const;

    const TOptionsTable& m_options;
    const TProjectNames& m_project;
    const int& m_lastCalcMode;
    const std::string& m_program;
    TMessageService& m_messages;
    /// The same service as the contour reader and the model writer speak to it.
    TKtmMessageServiceAdapter m_platoMessages;
    std::unique_ptr<TOpenSCADModels> m_models;
};

}  // namespace tvl
