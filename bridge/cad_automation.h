// bridge/cad_automation.h: the automation interface of the CAD system TAVRIK as the bridge uses it.
//
// These are exactly the objects and calls the bridge makes on the automation server
// ("TAVRIK.Application.5"): the application, 2-D and 3-D documents, iterators, 2-D math, the
// attribute manager, the 3-D part with its entities and their definitions. Parameter structures
// are plain data; an application hands out an empty one per kind (`newParams`), and the calls that
// take one read or fill it. A null object or a false result means "none": the caller skips the
// step that depends on it. The one implementation here is the journal server (cad_journal.h).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace bridge::cad {

// Reference of a CAD object (segment, dimension, attribute, open document); 0 means none.
using Ref = long long;

// Object kinds of iterators and of objectParams answers.
inline constexpr int kObjAll = 0;
inline constexpr int kObjSegment = 1;
inline constexpr int kObjArc = 3;
inline constexpr int kObjView = 7;
inline constexpr int kObjContour = 26;
inline constexpr int kObjCurve = 48;
inline constexpr int kObjOpenDrawings = 124;
inline constexpr int kObjOpenParts = 131;

// Line styles of the drawn segments.
inline constexpr int kStyleMain = 1;
inline constexpr int kStyleAxis = 3;
inline constexpr int kStyleBold = 7;

// Parameter structure kinds.
inline constexpr int kParSegment = 11;
inline constexpr int kParArc = 13;
inline constexpr int kParPoint = 14;
inline constexpr int kParRect = 15;
inline constexpr int kParContour = 26;
inline constexpr int kParDocument = 35;
inline constexpr int kParColumn = 36;
inline constexpr int kParAttrType = 37;
inline constexpr int kParAttr = 38;
inline constexpr int kParLinearDim = 45;
inline constexpr int kParValue = 108;
inline constexpr int kParTextItem = 111;
inline constexpr int kParValueSet = 112;
inline constexpr int kParCurve = 123;
inline constexpr int kValueList = 23;

// 3-D entity kinds.
inline constexpr int kEntitySketch = 5;
inline constexpr int kEntityRotation = 27;
inline constexpr int kEntityPlane = 1;

// Attribute column type codes.
inline constexpr int kColInteger = 3;
inline constexpr int kColReal = 6;
inline constexpr int kColText = 8;

// One attribute value: integer, single-precision real or text (UTF-8).
using Value = std::variant<int, float, std::string>;

struct Params {
    explicit Params(int k) : kind(k) {}
    virtual ~Params() = default;
    int kind;  // the kind the structure was made for
};

struct SegmentParams : Params {
    SegmentParams() : Params(kParSegment) {}
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int style = 1;
};

struct ArcParams : Params {
    ArcParams() : Params(kParArc) {}
    std::array<double, 7> values{};  // centre x, y, radius, start angle, end angle, and two spare
    int direction = 1;
    int style = 1;
};

struct PointParams : Params {
    PointParams() : Params(kParPoint) {}
    double x = 0, y = 0;
};

// Bounding rectangle: lower-left and upper-right corner.
struct RectParams : Params {
    RectParams() : Params(kParRect) {}
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Parameters of a view-like object (kinds 7 and 26); the sixth setting refers to its contents.
struct ContourParams : Params {
    ContourParams() : Params(kParContour) {}
    std::array<Ref, 6> settings{};
};

struct DocumentParams : Params {
    DocumentParams() : Params(kParDocument) {}
    int type = 0;
    std::string fileName;
};

struct ColumnParams : Params {
    ColumnParams() : Params(kParColumn) {}
    std::string header;
    int typeCode = 0;
    int keyFlag = 0;
    std::string defaultText;
    bool flag = false;
};

struct AttrTypeParams : Params {
    AttrTypeParams() : Params(kParAttrType) {}
    std::string name;
    int setting = 0;
    bool flag = false;
    std::string library;
    std::array<int, 4> keys{};
    std::vector<ColumnParams> columns;
};

struct ValueParams : Params {
    ValueParams() : Params(kParValue) {}
    int typeSetting = 0;
};

struct ValueSet : Params {
    ValueSet() : Params(kParValueSet) {}
    std::vector<Value> values;
};

// A value list (kind 23): value structures, one per column.
struct ValueList {
    std::vector<ValueParams> entries;
};

struct AttrParams : Params {
    AttrParams() : Params(kParAttr) {}
    std::array<int, 4> keys{};
    std::string library;
    ValueSet values;
    ValueList columns;  // the first list
    ValueList spare;    // the second list, left empty
};

struct TextItemParams : Params {
    TextItemParams() : Params(kParTextItem) {}
    std::string text;
};

struct LinearDimParams : Params {
    LinearDimParams() : Params(kParLinearDim) {}
    struct Text {
        bool flag32 = false;
        int prefixSign = 0;
        std::vector<TextItemParams> lines;
    } text;
    struct Drawing {
        bool defaults = true;
    } drawing;
    struct Source {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, dx = 0, dy = 0;
        int orientation = 0;
        int last = 0;
    } source;
};

struct CurveParams : Params {
    CurveParams() : Params(kParCurve) {}
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class Doc2D {
public:
    virtual ~Doc2D() = default;
    virtual bool open(const std::string& path, bool invisible) = 0;
    virtual bool create(const DocumentParams& params) = 0;
    virtual Ref segment(double x1, double y1, double x2, double y2, int style) = 0;
    virtual Ref arc(const std::array<double, 7>& values, int direction, int style) = 0;
    virtual Ref linearDimension(const LinearDimParams& params) = 0;
    // Moves (x, y) by `length` along `angleDeg` degrees.
    virtual void movePoint(double& x, double& y, double angleDeg, double length) = 0;
    // Fills `params` (when its kind fits the object) and gives the object's kind, 0 for none.
    virtual int objectParams(Ref ref, Params& params, int kind) = 0;
    virtual bool exists(Ref ref) = 0;
    virtual bool boundingBox(Ref ref, RectParams& rect) = 0;
    virtual void convertPoint(double& x, double& y) = 0;
    // The contents of a kind-26 object.
    virtual Ref content(Ref ref, int mode, double scale, int flags) = 0;
};

class Iterator {
public:
    virtual ~Iterator() = default;
    virtual bool start(int kind, Ref parent) = 0;
    virtual bool startAttributes(Ref object, const std::array<int, 4>& keys, int library) = 0;
    // "F" first, "N" next; 0 at the end.
    virtual Ref step(const std::string& where) = 0;
};

class Math2D {
public:
    virtual ~Math2D() = default;
    virtual double angle(double x1, double y1, double x2, double y2) = 0;  // degrees
    virtual double distance(double x1, double y1, double x2, double y2) = 0;
};

class AttrManager {
public:
    virtual ~AttrManager() = default;
    virtual double createType(const AttrTypeParams& type) = 0;
    virtual Ref create(Ref object, const AttrParams& attr, double typeNumber) = 0;
    virtual void remove(Ref object, Ref attribute, const std::string& library) = 0;
    virtual bool readRow(Ref attribute, int row, ValueSet& values) = 0;
};

class Definition;

class Entity {
public:
    virtual ~Entity() = default;
    virtual std::shared_ptr<Definition> definition() = 0;
    virtual bool create() = 0;
};

// Thin-wall settings of a rotation.
struct ThinWallParams {
    bool third = true;
    int fourth = 0;
};

// Definition of a sketch or of a rotation; each kind answers the calls of its own.
class Definition {
public:
    virtual ~Definition() = default;
    // Sketch.
    virtual void setPlane(Entity& plane) = 0;
    virtual std::shared_ptr<Doc2D> beginEdit() = 0;
    virtual void endEdit() = 0;
    // Rotation.
    virtual ThinWallParams* thinWallParams() = 0;
    virtual void thinWall(bool on, int mode, double first, double second) = 0;
    virtual void side(bool first, double degrees) = 0;
    virtual void setSketch(Entity& sketch) = 0;
};

class Part {
public:
    virtual ~Part() = default;
    virtual std::shared_ptr<Entity> newEntity(int kind) = 0;
    virtual std::shared_ptr<Entity> defaultEntity(int kind) = 0;
};

class Doc3D {
public:
    virtual ~Doc3D() = default;
    virtual bool create(bool invisible, bool typeDocument) = 0;
    virtual void setProperties(const std::string& fileName, const std::string& secondText,
                               const std::string& thirdText) = 0;
    virtual std::shared_ptr<Part> part(int which) = 0;
};

class Application {
public:
    virtual ~Application() = default;
    virtual void setVisible(bool visible) = 0;
    virtual long long mainWindow() = 0;
    virtual std::shared_ptr<Doc2D> newDocument2D() = 0;
    virtual std::shared_ptr<Doc3D> newDocument3D() = 0;
    virtual std::unique_ptr<Params> newParams(int kind) = 0;
    virtual std::unique_ptr<ValueList> newValueList(int kind) = 0;
    virtual std::shared_ptr<Iterator> newIterator() = 0;
    virtual std::shared_ptr<Math2D> math2D() = 0;
    virtual std::shared_ptr<AttrManager> attrManager() = 0;
    virtual void afterFailure() = 0;    // after a failed attribute type creation
    virtual void afterSearch() = 0;     // after each walk over open documents
    virtual void finishCommands() = 0;  // first closing call
    virtual void finishSession() = 0;   // second closing call
};

// Takes a structure of `kind` from the application as type T; null when none or of another type.
template <class T>
std::unique_ptr<T> NewParams(Application& app, int kind)
{
    std::unique_ptr<Params> p = app.newParams(kind);
    if (auto* t = dynamic_cast<T*>(p.get())) {
        p.release();
        return std::unique_ptr<T>(t);
    }
    return nullptr;
}

// Where servers are found: a running instance by identifier, or a new one.
class ServerLocator {
public:
    virtual ~ServerLocator() = default;
    virtual std::shared_ptr<Application> running(const std::string& progId) = 0;
    virtual std::shared_ptr<Application> create(const std::string& progId) = 0;
};

}  // namespace bridge::cad
