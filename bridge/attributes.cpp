// bridge/attributes.cpp: attribute types, records, attaching and reading back.
#include "bridge/attributes.h"

#include "bridge/bridge_text.h"
#include "bridge/dim_file.h"

#include <cstdio>

namespace bridge {

using namespace cad;

// Describes the surface, dimension and UID link attributes as typed columns and stores them on
// drawing objects through the application's attribute manager. A record becomes a row of values in
// column order; attaching removes an earlier attribute, obtains a type number and creates the new
// attribute from the row. Surface rows can also be read back into a record. Values are tied to
// columns by position alone, so the type descriptions, the fill functions and the reading indexes
// must change together. Messages go to stderr and are flushed at once.
void StderrMessages::Show(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", kCaption, text.c_str());
    std::fflush(stderr);
}

namespace {

// Longest text of an attribute value.
constexpr size_t kAttrTextMax = 254;
// Surfaces and dimensions share these keys, and DeleteAttr searches by keys alone, so attaching
// either kind first removes whichever attribute the search finds first.
constexpr std::array<int, 4> kRecordKeys{1, 10, 100, 0};
// Differs from the record keys, so a search for the UID link is not made with the keys of a
// surface or dimension record.
constexpr std::array<int, 4> kLinkKeys{11, 11, 101, 1};
// A surface row holds 17 values; more than 12 are needed to take it.
constexpr size_t kSurfAttrShortRow = 12;

// Accepts whichever kind the value holds. A float loses its fraction toward zero, so 2.9 gives 2
// and -2.9 gives -2; text goes through LeadingInt.
int AsInt(const Value& v)
{
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return int(*f);
    return LeadingInt(std::get<std::string>(v));
}

// Text for which WholeDouble yields no number becomes 0 rather than an error.
float AsFloat(const Value& v)
{
    if (auto* i = std::get_if<int>(&v)) return float(*i);
    if (auto* f = std::get_if<float>(&v)) return *f;
    return float(WholeDouble(std::get<std::string>(v)).value_or(0.0));
}

std::string AsText(const Value& v)
{
    if (auto* s = std::get_if<std::string>(&v)) return CutChars(*s, kAttrTextMax);
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    return std::to_string(std::get<float>(v));
}

Value Text(const std::string& s) { return CutChars(s, kAttrTextMax); }

// Removes just the first attribute found under the type's keys. An object without one is a normal
// case and ends quietly, which lets AttachAttr call this unconditionally.
void DeleteAttr(Application& app, Ref object, const AttrTypeDesc& type)
{
    auto it = app.newIterator();
    if (!it) return;
    it->startAttributes(object, type.keys, 0);
    Ref first = it->step("F");
    if (first == 0) return;
    if (auto mgr = app.attrManager()) mgr->remove(object, first, type.library);
}

// Hands the column layout to the attribute manager and returns the type number it gives. 0 means
// that a parameter object or the manager could not be had.
double CreateAttrType(Application& app, const AttrTypeDesc& type)
{
    auto desc = NewParams<AttrTypeParams>(app, kParAttrType);
    auto column = NewParams<ColumnParams>(app, kParColumn);
    if (!desc || !column) return 0;
    auto mgr = app.attrManager();
    if (!mgr) return 0;
    desc->name = type.name;
    desc->setting = 1;
    desc->flag = true;
    desc->library = type.library;
    desc->keys = type.keys;
    for (const AttrColumn& c : type.columns) {
        // One column object is refilled for each column, so every field is set on each pass; a
        // field left out would carry over from the previous column.
        column->header = c.header;
        column->typeCode = c.typeCode;
        column->keyFlag = 0;
        column->defaultText = c.defaultText;
        column->flag = false;
        desc->columns.push_back(*column);
    }
    double number = mgr->createType(*desc);
    // afterFailure runs for results up to and including 1, but the number is still returned and
    // the caller decides whether to go on.
    if (number <= 1) app.afterFailure();
    desc->columns.clear();
    return number;
}

// Replaces the attribute on the object and returns the new reference, or 0 on failure. The values
// must be in the order of type.columns; neither their count nor their kinds are checked here.
Ref AttachAttr(Application& app, Ref object, const AttrTypeDesc& type, const std::vector<Value>& values)
{
    // The old attribute goes first, before the steps that can fail, so a 0 result can leave the
    // object with no attribute of these keys.
    DeleteAttr(app, object, type);
    auto mgr = app.attrManager();
    auto attr = NewParams<AttrParams>(app, kParAttr);
    auto valueSet = NewParams<ValueSet>(app, kParValueSet);
    auto first = app.newValueList(kValueList);
    auto second = app.newValueList(kValueList);
    if (!mgr || !attr || !valueSet || !first || !second) return 0;
    // Builds one settings entry per column, so the entries match the type's columns in number and
    // order.
    for (size_t i = 0; i < type.columns.size(); ++i) {
        auto v = NewParams<ValueParams>(app, kParValue);
        if (!v) return 0;
        v->typeSetting = 1;
        first->entries.push_back(*v);
    }
    // The set is filled before it is assigned to attr, and attr is complete before create receives
    // it.
    valueSet->values = values;
    attr->values = *valueSet;
    // The second list gets no entries; it is passed on empty.
    attr->spare = *second;
    attr->columns = *first;
    attr->keys = type.keys;
    attr->library = type.library;
    // The type number is obtained anew on every attach, not cached between calls.
    double number = CreateAttrType(app, type);
    if (number <= 0) return 0;
    return mgr->create(object, *attr, number);
}

}  // namespace

SurfAttr InitSurfAttr() { return SurfAttr{}; }
DimAttr InitDimAttr() { return DimAttr{}; }

// Built on the first call and shared afterwards, so the returned reference stays valid. The
// position of a column is its contract with FillSurfAttrValues and with the indexes in
// ReadSurfAttr; a column inserted in the middle shifts those after it in both.
const AttrTypeDesc& SurfAttrType()
{
    static const AttrTypeDesc t{"Атрибуты поверхности",
                                kRecordKeys,
                                "111",
                                {{"номер", kColInteger, "0"},
                                 {"тип", kColText, ""},
                                 {"направление", kColInteger, "0"},
                                 {"группа", kColInteger, "0"},
                                 {"шероховатость", kColText, ""},
                                 {"твердость", kColText, ""},
                                 {"габарит", kColText, ""},
                                 {"база", kColText, ""},
                                 {"покрытие", kColText, ""},
                                 {"minГлуб./толщ.", kColText, ""},
                                 {"maxГлуб./толщ.", kColText, ""},
                                 {"исключить из расчета", kColInteger, "0"},
                                 {"номер контура", kColInteger, "0"},
                                 {"Param1", kColReal, "0"},
                                 {"Param2", kColReal, "0"},
                                 {"Param3", kColReal, "0"},
                                 {"UID", kColText, ""}}};
    return t;
}

// Thirteen columns in the order of FillDimAttrValues. The nominal is text while both deviations
// are reals, so the kinds must match there too.
const AttrTypeDesc& DimAttrType()
{
    static const AttrTypeDesc t{"Атрибуты размера",
                                kRecordKeys,
                                "111",
                                {{"тип", kColInteger, "0"},
                                 {"номер", kColInteger, "0"},
                                 {"номер пов-ти в начале", kColInteger, "0"},
                                 {"номер пов-ти в конце", kColInteger, "0"},
                                 {"тип пов-ти в конце ", kColText, "0"},
                                 {"направление повти в конце", kColInteger, "0"},
                                 {"номинал ", kColText, ""},
                                 {"верхнее отклонение", kColReal, "0"},
                                 {"нижнее отклонение", kColReal, "0"},
                                 {"метрика", kColReal, "0"},
                                 {"тэг", kColText, ""},
                                 {"CAD-файл", kColText, ""},
                                 {"исключить из расчета", kColInteger, "0"}}};
    return t;
}

const AttrTypeDesc& UidAttrType()
{
    static const AttrTypeDesc t{"Object2D-CE Connection", kLinkKeys, "1111", {{"UID ", kColText, "0"}}};
    return t;
}

// Turns a surface type code into its short text. Codes without a suffix give an empty string, for
// example 199.
std::string ToAttrSuf(int code)
{
    switch (code) {
    case 1: return "ЛВ";
    case 2: return "ОТВ";
    case 4: return "ОСЬ";
    case 6: return "ПР";
    case 7: return "ВАЛ";
    case 1001: return "КОН";
    default: return "";
    }
}

// Inverts ToAttrSuf by trying its codes in turn: "ОТВ" fails for 0 and 1 and matches at 2. A new
// suffix must be added to this list as well as to the switch.
int FromAttrSuf(const std::string& text, Messages& messages)
{
    // Code 0 is in the list because its suffix is empty: empty text then returns 0 without a
    // message, while unknown text returns 0 with one.
    for (int code : {0, 1, 2, 4, 6, 7, 1001})
        if (ToAttrSuf(code) == text) return code;
    messages.Show("FromAttrSuf -неизвестный  тип поверхности");
    return 0;
}

// Lays the record out in the column order of SurfAttrType; excluded, for instance, is at index 11
// under "исключить из расчета". Text fields pass through Text, so longer ones are shortened here.
std::vector<Value> FillSurfAttrValues(const SurfAttr& a)
{
    return {a.number,        Text(a.type), a.direction,     a.group,          Text(a.roughness), Text(a.hardness),
            Text(a.overall), Text(a.base), Text(a.coating), Text(a.minDepth), Text(a.maxDepth),  a.excluded,
            a.contour,       a.param1,     a.param2,        a.param3,         Text(a.uid)};
}

// Follows DimAttrType position by position: nominal at index 6, the deviations at 7 and 8,
// excluded last at 12.
std::vector<Value> FillDimAttrValues(const DimAttr& a)
{
    return {a.type,  a.number, a.firstSurface, a.secondSurface, Text(a.secondType), a.secondDirection, Text(a.nominal),
            a.upper, a.lower,  a.metric,       Text(a.tag),     Text(a.cadFile),    a.excluded};
}

std::vector<Value> FillUidAttrValues(const std::string& uid) { return {Text(uid)}; }

Ref AttachSurfAttr(Application& app, Ref object, const SurfAttr& a)
{
    return AttachAttr(app, object, SurfAttrType(), FillSurfAttrValues(a));
}

Ref AttachDimAttr(Application& app, Ref object, const DimAttr& a)
{
    return AttachAttr(app, object, DimAttrType(), FillDimAttrValues(a));
}

Ref AttachUidAttr(Application& app, Ref object, const std::string& uid)
{
    return AttachAttr(app, object, UidAttrType(), FillUidAttrValues(uid));
}

void DeleteSurfAttr(Application& app, Ref object) { DeleteAttr(app, object, SurfAttrType()); }
void DeleteDimAttr(Application& app, Ref object) { DeleteAttr(app, object, DimAttrType()); }
void DeleteUidAttr(Application& app, Ref object) { DeleteAttr(app, object, UidAttrType()); }

double CreateSurfAttrType(Application& app) { return CreateAttrType(app, SurfAttrType()); }
double CreateDimAttrType(Application& app) { return CreateAttrType(app, DimAttrType()); }
double CreateUidAttrType(Application& app) { return CreateAttrType(app, UidAttrType()); }

// The result tells whether an attribute was found, not whether its values were taken: an
// unreadable or short row still gives true and leaves the record untouched. Callers should
// therefore pass a record already holding the defaults they want.
bool ReadSurfAttr(Application& app, Ref object, SurfAttr& a)
{
    auto templ = NewParams<ValueSet>(app, kParValueSet);
    if (!templ) return false;
    // readRow receives a set already holding the default surface row, seventeen values of the
    // kinds the columns use.
    templ->values = FillSurfAttrValues(InitSurfAttr());
    auto it = app.newIterator();
    auto mgr = app.attrManager();
    if (!it || !mgr) return false;
    it->startAttributes(object, kRecordKeys, 0);
    Ref attr = it->step("F");
    if (attr == 0) return false;
    if (!mgr->readRow(attr, 0, *templ)) return true;
    const std::vector<Value>& v = templ->values;
    // A row of 12 values or fewer is ignored as a whole, so the record is not partly overwritten
    // by it.
    if (v.size() <= kSurfAttrShortRow) return true;
    size_t n = v.size();
    // Rows past the check above have at least 13 values, so this test matters from index 13 on.
    // With 14 values, param1 is read while param2, param3 and uid keep what the caller had in
    // them.
    auto has = [&](size_t i) { return i < n; };
    if (has(0)) a.number = AsInt(v[0]);
    if (has(1)) a.type = AsText(v[1]);
    if (has(2)) a.direction = AsInt(v[2]);
    if (has(3)) a.group = AsInt(v[3]);
    if (has(4)) a.roughness = AsText(v[4]);
    if (has(5)) a.hardness = AsText(v[5]);
    if (has(6)) a.overall = AsText(v[6]);
    if (has(7)) a.base = AsText(v[7]);
    if (has(8)) a.coating = AsText(v[8]);
    if (has(9)) a.minDepth = AsText(v[9]);
    if (has(10)) a.maxDepth = AsText(v[10]);
    if (has(11)) a.excluded = AsInt(v[11]);
    if (has(12)) a.contour = AsInt(v[12]);
    if (has(13)) a.param1 = AsFloat(v[13]);
    if (has(14)) a.param2 = AsFloat(v[14]);
    if (has(15)) a.param3 = AsFloat(v[15]);
    if (has(16)) a.uid = AsText(v[16]);
    return true;
}

}  // namespace bridge
