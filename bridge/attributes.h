// bridge/attributes.h: the three CAD attribute types of the bridge (surface, dimension, link),
// their records, and attaching and reading them through the automation interface.
//
// Each attach deletes an attribute of the same keys on the object, defines the type anew and
// creates the attribute from the record's values in column order.
#pragma once

#include "bridge/cad_automation.h"
#include "bridge/messages.h"

#include <string>
#include <vector>

namespace bridge {

// Values of "Атрибуты поверхности", in column order.
struct SurfAttr {
    int number = 0;
    std::string type;
    int direction = 0;
    int group = 0;
    std::string roughness, hardness, overall, base, coating, minDepth, maxDepth;
    int excluded = 0;
    int contour = 1;
    float param1 = 0, param2 = 0, param3 = 0;
    std::string uid;
};

// Values of "Атрибуты размера", in column order.
struct DimAttr {
    int type = 0;
    int number = 0;
    int firstSurface = -1;
    int secondSurface = -1;
    std::string secondType;
    int secondDirection = 0;
    std::string nominal;
    float upper = 0, lower = 0, metric = 0;
    std::string tag, cadFile;
    int excluded = 0;
};

SurfAttr InitSurfAttr();
DimAttr InitDimAttr();

struct AttrColumn {
    const char* header;
    int typeCode;
    const char* defaultText;
};

struct AttrTypeDesc {
    const char* name;
    std::array<int, 4> keys;
    const char* library;
    std::vector<AttrColumn> columns;
};

const AttrTypeDesc& SurfAttrType();
const AttrTypeDesc& DimAttrType();
const AttrTypeDesc& UidAttrType();

// Surface-type text of a code: 1 "ЛВ", 2 "ОТВ", 4 "ОСЬ", 6 "ПР", 7 "ВАЛ", 1001 "КОН"; any other
// code gives an empty text.
std::string ToAttrSuf(int code);
// The code of a surface-type text (exact); an unknown text is reported and gives 0.
int FromAttrSuf(const std::string& text, Messages& messages);

std::vector<cad::Value> FillSurfAttrValues(const SurfAttr& a);
std::vector<cad::Value> FillDimAttrValues(const DimAttr& a);
std::vector<cad::Value> FillUidAttrValues(const std::string& uid);

// Attaching: each returns the new attribute's reference, 0 when none was made.
cad::Ref AttachSurfAttr(cad::Application& app, cad::Ref object, const SurfAttr& a);
cad::Ref AttachDimAttr(cad::Application& app, cad::Ref object, const DimAttr& a);
cad::Ref AttachUidAttr(cad::Application& app, cad::Ref object, const std::string& uid);

void DeleteSurfAttr(cad::Application& app, cad::Ref object);
void DeleteDimAttr(cad::Application& app, cad::Ref object);
void DeleteUidAttr(cad::Application& app, cad::Ref object);

double CreateSurfAttrType(cad::Application& app);
double CreateDimAttrType(cad::Application& app);
double CreateUidAttrType(cad::Application& app);

// Reads the surface attribute of `object` into `a`: false when the object has none. A row of
// more than 12 values gives its values in column order (as many as it has, up to 17); a shorter
// row leaves `a` as it was.
bool ReadSurfAttr(cad::Application& app, cad::Ref object, SurfAttr& a);

}  // namespace bridge
