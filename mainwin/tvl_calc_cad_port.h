// mainwin/tvl_calc_cad_port.h: the CAD module as the calculation area sees it.
#pragma once

#include <string>

namespace tvl {

/// What the calculation area asks of the CAD module: the drawing normaliser with the drafting
/// board, and the project's stage template. The main window implements it and hands it in when it
/// makes the area; its CAD module is made after the area and does these steps itself, so each has
/// one implementation, reached from the calculation commands and from the CAD menu alike.
class TCalcCadPort {
public:
    virtual ~TCalcCadPort() = default;
    /// Runs the drawing normaliser on a contour file, puts its answer in place of "TIRVELO.CTR" of
    /// the work folder and offers it to the drafting board (`GeomModel_Scale`); 0 when the
    /// normalised drawing is in place. Whatever stopped it has been said to the user.
    virtual int GeomModel_Scale(const std::string& fileName) = 0;
    /// The option ETPTABLE into the program's stage-template table (`LoadETTtablefromETPString`);
    /// an empty option receives the built-in template's text.
    virtual void LoadETTtablefromETPString() = 0;
};

}  // namespace tvl
