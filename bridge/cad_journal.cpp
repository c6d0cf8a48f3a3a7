// bridge/cad_journal.cpp: the journal server: in-memory drawings, attribute types and rows,
// iterators and the 3-D part, with one journal line per automation call.
#include "bridge/cad_journal.h"

#include "bridge/bridge_text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>

namespace bridge::cad {
namespace {

// ---------------------------------------------------------------------------------------------
// Journal text

std::string Num(double v)
{
    // Four decimals are enough to compare drawings; trailing zeros go.
    char buf[64];
    // The fixed format with four digits rounds to the nearest 0.0001 and writes a point whatever
    // the locale, so the same call gives the same text on any machine.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
    std::string s(buf, r.ptr);
    // The point is checked first because a text without one, such as "inf", must stay as it is.
    // 12.5000 loses its zeros and becomes 12.5; 100.0000 shrinks to "100." and then loses the
    // point too, but keeps the zeros before it.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.00001 rounds to -0.0000 and is trimmed to -0. It is written as 0
    // so that rounding noise around zero does not make two journals differ.
    if (s == "-0") s = "0";
    return s;
}

// Wraps a text in double quotes and puts a backslash before inner quotes and backslashes, so the
// end of the text can be told in a journal line. The path C:\a comes out as "C:\\a".
std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Bool(bool b) { return b ? "true" : "false"; }
std::string RefText(Ref r) { return "#" + std::to_string(r); }

// Tries the int, then the float, and takes what is left as text. An int 5 and a float 5 both print
// as 5, so the journal does not show which numeric type a value had; a text "5" stands out by its
// quotes.
std::string ValueText(const Value& v)
{
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return Num(*f);
    return Quote(std::get<std::string>(v));
}

std::string KeysText(const std::array<int, 4>& k)
{
    return "[" + std::to_string(k[0]) + " " + std::to_string(k[1]) + " " + std::to_string(k[2]) + " " +
           std::to_string(k[3]) + "]";
}

std::string ValuesText(const std::vector<Value>& values)
{
    std::string s = "{";
    for (size_t i = 0; i < values.size(); ++i) s += (i ? ", " : "") + ValueText(values[i]);
    return s + "}";
}

// Puts the whole dimension on one line in a fixed field order. Journals are compared as text, so
// changing the order or a label here changes each linearDimension line.
std::string DimText(const LinearDimParams& p)
{
    std::string s = "p1=(" + Num(p.source.x1) + ", " + Num(p.source.y1) + ") p2=(" + Num(p.source.x2) + ", " +
                    Num(p.source.y2) + ") dx=" + Num(p.source.dx) + " dy=" + Num(p.source.dy) +
                    " orientation=" + std::to_string(p.source.orientation) + " last=" + std::to_string(p.source.last) +
                    " flag32=" + Bool(p.text.flag32) + " prefix=" + std::to_string(p.text.prefixSign) + " texts=[";
    for (size_t i = 0; i < p.text.lines.size(); ++i) s += (i ? ", " : "") + Quote(p.text.lines[i].text);
    return s + "]";
}

// ---------------------------------------------------------------------------------------------
// Server state

struct Object {
    // The key of the object in the server's map, taken from the counter that attributes and open
    // documents use as well; 0 means no object.
    Ref ref = 0;
    int kind = 0;
    // The number of the 2-D document or sketch that owns the object. It comes from NewId, not from
    // NewRef, so it is not the reference under which the document is listed as open.
    int doc = 0;
    Ref parent = 0;  // the object whose inside holds it; 0 for a document's own objects
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int style = 0;
    // The first three numbers are used by boundingBox as centre x, centre y and radius. All seven
    // are kept and handed back in their given order.
    std::array<double, 7> arc{};
    int direction = 0;
    LinearDimParams dim;
    // Slot 5 of a view holds the reference of its inner group, or 0 when the view has no inside.
    // LoadDrawing sets it, and a caller gets it through objectParams with ContourParams.
    std::array<Ref, 6> settings{};
};

struct Attribute {
    Ref ref = 0;
    Ref object = 0;
    std::array<int, 4> keys{};
    std::string library;
    // The number that createType returned for the row's type. It stays 0 for rows read from a
    // drawing file, which are not tied to a registered type.
    double type = 0;
    std::vector<Value> values;
    // Filled only by LoadDrawing, while rows made through the attribute manager fill values
    // instead. readRow looks at which of the two is in use to decide whether texts must be
    // converted.
    std::vector<std::string> rawValues;  // values read from a drawing file, typed on reading
};

// An entry in the list of open documents. It carries only a file name and a part flag and has no
// link to the objects drawn in that document.
struct OpenDocument {
    Ref ref = 0;
    std::string file;
    bool part = false;
};

constexpr int kObjGroup = 9999;  // inside of a view; never reached by a kind walk of a document

// The state behind the application and everything it hands out. Each of those objects holds a
// shared pointer to it, so the server and its journal stream live until the last of them is gone,
// and two iterators or attribute managers see the same data.
class Server {
public:
    explicit Server(std::ofstream out) : out_(std::move(out)) {}

    void Line(const std::string& s)
    {
        out_ << s << '\n';
        // Flushing after each line keeps the journal complete up to the last call even if the
        // program ends abruptly.
        out_.flush();
    }

    // References start at 1 and are not reused, which leaves 0 free to mean "none". Objects,
    // attributes and open documents share the counter, so one reference cannot stand for two
    // things.
    Ref NewRef() { return ++lastRef_; }
    // Counts separately for each family, starting at 1, so labels such as iter#1 and part#1 do not
    // depend on how many objects of other families were made.
    int NewId(const std::string& family) { return ++ids_[family]; }

    Object& AddObject(int kind, int doc, Ref parent)
    {
        Object o;
        o.ref = NewRef();
        o.kind = kind;
        o.doc = doc;
        o.parent = parent;
        order_.push_back(o.ref);
        // The returned reference stays valid when more objects are added, because inserting into a
        // std::map does not move its elements. Callers rely on this to fill in the fields after
        // the object is stored.
        return objects_[o.ref] = o;
    }

    Object* Find(Ref r)
    {
        auto it = objects_.find(r);
        return it == objects_.end() ? nullptr : &it->second;
    }

    // Objects of a document (parent 0) or inside an object, in creation order, of a kind (0 all).
    std::vector<Ref> Children(int doc, Ref parent, int kind)
    {
        std::vector<Ref> out;
        for (Ref r : order_) {
            const Object& o = objects_[r];
            // With parent 0 the document number decides and nested objects are left out. With a
            // parent given, the document is not looked at, since a reference is unique across
            // documents.
            bool inside = parent == 0 ? (o.doc == doc && o.parent == 0) : o.parent == parent;
            if (inside && (kind == kObjAll || o.kind == kind)) out.push_back(r);
        }
        return out;
    }

    std::vector<Ref> OpenDocuments(bool parts)
    {
        std::vector<Ref> out;
        for (auto& d : open_)
            if (d.part == parts) out.push_back(d.ref);
        return out;
    }

    void RegisterOpen(const std::string& file, bool part)
    {
        OpenDocument d;
        d.ref = NewRef();
        d.file = file;
        d.part = part;
        open_.push_back(d);
    }

    // The pointer goes into a vector, so it must not be kept across a call to RegisterOpen, which
    // may move the entries.
    OpenDocument* FindOpen(Ref r)
    {
        for (auto& d : open_)
            if (d.ref == r) return &d;
        return nullptr;
    }

    // Ordered by reference, and references only grow, so walking the map gives the attributes in
    // order of creation.
    std::map<Ref, Attribute> attributes;
    // Position i belongs to type number 1001 + i. Removing or reordering entries would make
    // numbers already handed out point to other types.
    std::vector<AttrTypeParams> types;
    // The document that an iterator walks when it is started with parent 0. A successful open or
    // create sets it, and sketch editing switches it for a while. Its first value, 0, matches no
    // document, because document numbers start at 1.
    int activeDoc = 0;

private:
    std::ofstream out_;
    Ref lastRef_ = 0;
    std::map<std::string, int> ids_;
    std::map<Ref, Object> objects_;
    // Creation order of all objects. Children walks this list so that the order of its results is
    // a stated property and not a side effect of the map.
    std::vector<Ref> order_;
    std::vector<OpenDocument> open_;
};

bool ParseDouble(const std::string& s, double& v)
{
    const char* b = s.data();
    const char* e = b + s.size();
    // std::from_chars does not accept a leading plus sign, so it is skipped here to let "+2.5" be
    // read.
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    // The whole text must be used up: "12" is a number, but "12mm" and an empty text are not.
    return r.ec == std::errc() && r.ptr == e;
}

// A number of a drawing file as a whole value: false when it lies outside int (or is no finite
// number), where the conversion would be undefined. The fraction is dropped, as before.
bool ToInt(double v, int& out)
{
    // The limits are one wider than int because the fraction is cut off: 2147483647.9 still gives
    // 2147483647, while 2147483648 is refused. The test is negated so that NaN, for which each
    // comparison is false, is refused too.
    if (!(v > double(INT_MIN) - 1.0 && v < double(INT_MAX) + 1.0)) return false;
    out = int(v);
    return true;
}

// Reads a drawing file in the server's text form into document `doc`; false when it cannot.
bool LoadDrawing(Server& s, int doc, const std::string& path, std::string& why)
{
    std::ifstream in(path);
    if (!in) {
        why = "no such file";
        return false;
    }
    std::string line;
    int lineNo = 0;
    // The reading position: the object that the next attr line belongs to, the latest view, and
    // the contour now being filled. Each is 0 until a line sets it.
    Ref last = 0, view = 0, contour = 0;
    auto bad = [&](const std::string& what) {
        why = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        line = Trim(line);
        // A # starts a comment only as the first character of the trimmed line; further along it
        // is part of the data.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string word;
        ls >> word;
        std::vector<double> nums;
        std::string tok;
        // An attr line holds free text and separators, so its tail is left in the stream for the
        // branch below. On other lines everything after the first word has to be a number.
        if (word != "attr") {
            while (ls >> tok) {
                double v;
                if (!ParseDouble(tok, v)) return bad("not a number: " + tok);
                nums.push_back(v);
            }
        }
        // Between a contour line and its end line, new objects go inside the contour; elsewhere
        // they belong to the document itself.
        Ref parent = contour ? contour : 0;
        // The whole-number fields (style, direction, object kind) of a line.
        int whole[2] = {0, 0};
        if (word == "segment" || word == "curve") {
            // A segment carries a fifth number, its style; a curve has only its two end points and
            // keeps style 0. Count and range are checked before AddObject, so a refused line
            // leaves no half-filled object.
            if (nums.size() != (word == "segment" ? 5u : 4u)) return bad("wrong count");
            if (word == "segment" && !ToInt(nums[4], whole[0])) return bad("style out of range");
            Object& o = s.AddObject(word == "segment" ? kObjSegment : kObjCurve, doc, parent);
            o.x1 = nums[0], o.y1 = nums[1], o.x2 = nums[2], o.y2 = nums[3];
            o.style = whole[0];
            last = o.ref;
        } else if (word == "arc") {
            if (nums.size() != 9) return bad("wrong count");
            if (!ToInt(nums[7], whole[0]) || !ToInt(nums[8], whole[1])) return bad("direction or style out of range");
            Object& o = s.AddObject(kObjArc, doc, parent);
            // The nine numbers are seven for the geometry, then the direction, then the style.
            std::copy(nums.begin(), nums.begin() + 7, o.arc.begin());
            o.direction = whole[0];
            o.style = whole[1];
            last = o.ref;
        } else if (word == "other") {
            if (nums.size() != 1) return bad("wrong count");
            if (!ToInt(nums[0], whole[0])) return bad("object kind out of range");
            last = s.AddObject(whole[0], doc, parent).ref;
        } else if (word == "view") {
            Object& v = s.AddObject(kObjView, doc, 0);
            view = v.ref;
            // A bare "view" line or one with a non-zero first number gets an inner group. "view 0"
            // gets none, and a contour line after it is refused.
            if (nums.empty() || nums[0] != 0) {
                Ref inner = s.AddObject(kObjGroup, doc, view).ref;
                // The view is looked up by its reference and given the group in slot 5. Contours
                // are then created under the group and not directly under the view, so a walk goes
                // from view to group to contour to its objects.
                s.Find(view)->settings[5] = inner;
            }
            last = view;
        } else if (word == "contour") {
            if (!view || !s.Find(view)->settings[5]) return bad("contour outside a view");
            contour = s.AddObject(kObjContour, doc, s.Find(view)->settings[5]).ref;
            last = contour;
        } else if (word == "end") {
            // Only the contour is closed. The view stays current, so another contour may follow in
            // it, and an attr line placed here still belongs to the last object read.
            contour = 0;
        } else if (word == "attr") {
            if (!last) return bad("attribute without object");
            std::string rest;
            std::getline(ls, rest);
            std::vector<std::string> parts;
            std::string part;
            std::istringstream ps(rest);
            while (std::getline(ps, part, '|')) parts.push_back(Trim(part));
            std::istringstream hs(parts.empty() ? "" : parts[0]);
            Attribute a;
            // The part before the first bar must hold four whole keys and a library name without
            // spaces. From "attr 1 2 3 4 lib | 5 | abc" come the keys 1 2 3 4, the library lib and
            // the raw values 5 and abc.
            if (!(hs >> a.keys[0] >> a.keys[1] >> a.keys[2] >> a.keys[3] >> a.library)) return bad("attribute head");
            a.ref = s.NewRef();
            a.object = last;
            // There is at least one part at this point, since an empty tail has already failed the
            // head check. The values stay as text because the file does not say what types the
            // columns have.
            a.rawValues.assign(parts.begin() + 1, parts.end());
            s.attributes[a.ref] = a;
        } else {
            return bad("unknown object " + word);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Objects of the server

class JDoc2D : public Doc2D {
public:
    JDoc2D(std::shared_ptr<Server> s, std::string label, int id) : s_(std::move(s)), label_(std::move(label)), id_(id)
    {
    }

    bool open(const std::string& path, bool invisible) override
    {
        std::string why;
        bool ok = LoadDrawing(*s_, id_, path, why);
        // Only a drawing that was read to its end is listed as open and made active. After a
        // failure the earlier active document stays in place, and the reason goes into the journal
        // as a trailing remark.
        if (ok) {
            s_->RegisterOpen(path, false);
            s_->activeDoc = id_;
        }
        s_->Line(label_ + ".open(" + Quote(path) + ", " + Bool(invisible) + ") -> " + Bool(ok) +
                 (ok ? "" : "  # " + why));
        return ok;
    }

    bool create(const DocumentParams& p) override
    {
        // The document is listed under the given name and made active, so the next walk with
        // parent 0 sees what is drawn in it. Nothing is written to disk.
        s_->RegisterOpen(p.fileName, false);
        s_->activeDoc = id_;
        s_->Line(label_ + ".create(type=" + std::to_string(p.type) + ", file=" + Quote(p.fileName) + ") -> true");
        return true;
    }

    Ref segment(double x1, double y1, double x2, double y2, int style) override
    {
        Object& o = s_->AddObject(kObjSegment, id_, 0);
        o.x1 = x1, o.y1 = y1, o.x2 = x2, o.y2 = y2, o.style = style;
        s_->Line(label_ + ".segment(" + Num(x1) + ", " + Num(y1) + ", " + Num(x2) + ", " + Num(y2) + ", " +
                 std::to_string(style) + ") -> " + RefText(o.ref));
        return o.ref;
    }

    Ref arc(const std::array<double, 7>& v, int direction, int style) override
    {
        Object& o = s_->AddObject(kObjArc, id_, 0);
        o.arc = v, o.direction = direction, o.style = style;
        std::string a;
        for (double d : v) a += Num(d) + ", ";
        s_->Line(label_ + ".arc(" + a + std::to_string(direction) + ", " + std::to_string(style) + ") -> " +
                 RefText(o.ref));
        return o.ref;
    }

    Ref linearDimension(const LinearDimParams& p) override
    {
        // The kind 45 is what boundingBox tests for to find a dimension; the two places must
        // agree.
        Object& o = s_->AddObject(45, id_, 0);
        o.dim = p;
        s_->Line(label_ + ".linearDimension(" + DimText(p) + ") -> " + RefText(o.ref));
        return o.ref;
    }

    void movePoint(double& x, double& y, double angleDeg, double length) override
    {
        // The starting point is turned into text first, because x and y are overwritten below and
        // the journal line shows both the old and the new position.
        std::string in = Num(x) + ", " + Num(y);
        // The angle is in degrees, counted from the x axis towards the y axis. From (0, 0) with
        // angle 90 and length 10 the point moves to (0, 10); the tiny rest that the cosine leaves
        // in x is printed as 0.
        double a = angleDeg * std::numbers::pi / 180.0;
        x += length * std::cos(a);
        y += length * std::sin(a);
        s_->Line(label_ + ".movePoint(" + in + ", " + Num(angleDeg) + ", " + Num(length) + ") -> (" + Num(x) + ", " +
                 Num(y) + ")");
    }

    // Returns the kind of the object and fills p only if its class suits that kind. On a mismatch
    // p is left unchanged but the kind is still returned, so a non-zero answer does not prove that
    // p was filled. An unknown reference gives 0. The kind argument is only journaled.
    int objectParams(Ref ref, Params& p, int kind) override
    {
        int answer = 0;
        std::string filled;
        if (Object* o = s_->Find(ref)) {
            answer = o->kind;
            if (auto* sp = dynamic_cast<SegmentParams*>(&p); sp && o->kind == kObjSegment) {
                sp->x1 = o->x1, sp->y1 = o->y1, sp->x2 = o->x2, sp->y2 = o->y2, sp->style = o->style;
                filled = " (" + Num(o->x1) + ", " + Num(o->y1) + ", " + Num(o->x2) + ", " + Num(o->y2) + ")";
            } else if (auto* ap = dynamic_cast<ArcParams*>(&p); ap && o->kind == kObjArc) {
                ap->values = o->arc, ap->direction = o->direction, ap->style = o->style;
            } else if (auto* cp = dynamic_cast<CurveParams*>(&p); cp && o->kind == kObjCurve) {
                cp->x1 = o->x1, cp->y1 = o->y1, cp->x2 = o->x2, cp->y2 = o->y2;
                filled = " (" + Num(o->x1) + ", " + Num(o->y1) + ", " + Num(o->x2) + ", " + Num(o->y2) + ")";
            } else if (auto* vp = dynamic_cast<ContourParams*>(&p)) {
                // Unlike the branches above, this one does not test the object's kind, so the
                // settings of a view can be read through ContourParams as well.
                vp->settings = o->settings;
            }
        } else if (OpenDocument* d = s_->FindOpen(ref)) {
            answer = d->part ? kObjOpenParts : kObjOpenDrawings;
            if (auto* dp = dynamic_cast<DocumentParams*>(&p)) {
                dp->fileName = d->file;
                filled = " " + Quote(d->file);
            }
        }
        s_->Line(label_ + ".objectParams(" + RefText(ref) + ", kind " + std::to_string(p.kind) + ", " +
                 std::to_string(kind) + ") -> " + std::to_string(answer) + filled);
        return answer;
    }

    // Looks among drawing objects only; the reference of an attribute or of an open document gives
    // false.
    bool exists(Ref ref) override
    {
        bool ok = ref != 0 && s_->Find(ref) != nullptr;
        s_->Line(label_ + ".exists(" + RefText(ref) + ") -> " + Bool(ok));
        return ok;
    }

    bool boundingBox(Ref ref, RectParams& r) override
    {
        bool ok = false;
        if (Object* o = s_->Find(ref)) {
            // Each known kind is reduced to a few points whose extremes form the box. Other kinds,
            // such as views and contours, add no points; the answer is then false and r is not
            // touched.
            std::vector<std::pair<double, double>> pts;
            if (o->kind == kObjSegment || o->kind == kObjCurve) {
                pts = {{o->x1, o->y1}, {o->x2, o->y2}};
            } else if (o->kind == kObjArc) {
                // The box covers the full circle, whatever part of it the arc draws. With centre
                // (10, 5) and radius 3 it runs from (7, 2) to (13, 8).
                double rad = std::abs(o->arc[2]);
                pts = {{o->arc[0] - rad, o->arc[1] - rad}, {o->arc[0] + rad, o->arc[1] + rad}};
            } else if (o->kind == 45) {
                const auto& src = o->dim.source;
                // A dimension is measured by its two source points and by the same points shifted
                // by dx and dy, so the box also reaches out to the shifted line.
                pts = {{src.x1, src.y1},
                       {src.x2, src.y2},
                       {src.x1 + src.dx, src.y1 + src.dy},
                       {src.x2 + src.dx, src.y2 + src.dy}};
            }
            if (!pts.empty()) {
                ok = true;
                r.x1 = r.x2 = pts[0].first;
                r.y1 = r.y2 = pts[0].second;
                for (auto& [x, y] : pts) {
                    r.x1 = std::min(r.x1, x), r.y1 = std::min(r.y1, y);
                    r.x2 = std::max(r.x2, x), r.y2 = std::max(r.y2, y);
                }
            }
        }
        s_->Line(label_ + ".boundingBox(" + RefText(ref) + ") -> " + Bool(ok) +
                 (ok ? " (" + Num(r.x1) + ", " + Num(r.y1) + ", " + Num(r.x2) + ", " + Num(r.y2) + ")" : ""));
        return ok;
    }

    void convertPoint(double& x, double& y) override
    {
        // The server uses one coordinate system, so the point is returned as it came and the line
        // shows the same pair twice.
        s_->Line(label_ + ".convertPoint(" + Num(x) + ", " + Num(y) + ") -> (" + Num(x) + ", " + Num(y) + ")");
    }

    Ref content(Ref ref, int mode, double scale, int flags) override
    {
        Object* o = s_->Find(ref);
        // A contour is its own content: the same reference can be passed to an iterator as the
        // parent to walk the objects inside. For any other reference the answer is 0.
        Ref answer = o && o->kind == kObjContour ? ref : 0;
        s_->Line(label_ + ".content(" + RefText(ref) + ", " + std::to_string(mode) + ", " + Num(scale) + ", " +
                 std::to_string(flags) + ") -> " + RefText(answer));
        return answer;
    }

private:
    std::shared_ptr<Server> s_;
    std::string label_;
    int id_;
};

class JIterator : public Iterator {
public:
    JIterator(std::shared_ptr<Server> s, std::string label) : s_(std::move(s)), label_(std::move(label)) {}

    bool start(int kind, Ref parent) override
    {
        // Lists of open documents come from the server as a whole, so the parent plays no part in
        // them. Other kinds are searched under the parent, or in the active document when the
        // parent is 0.
        if (kind == kObjOpenDrawings || kind == kObjOpenParts)
            items_ = s_->OpenDocuments(kind == kObjOpenParts);
        else
            items_ = s_->Children(s_->activeDoc, parent, kind);
        // The list is a copy taken at this moment, so objects added later do not show up until the
        // next start. An empty list also counts as a successful start; the first step then returns
        // 0.
        pos_ = 0;
        s_->Line(label_ + ".start(" + std::to_string(kind) + ", " + RefText(parent) + ") -> true  # " +
                 std::to_string(items_.size()) + " items");
        return true;
    }

    bool startAttributes(Ref object, const std::array<int, 4>& keys, int library) override
    {
        items_.clear();
        // All four keys must be equal, as no key value acts as a wildcard. The library number is
        // journaled but does not narrow the search.
        for (auto& [r, a] : s_->attributes)
            if (a.object == object && a.keys == keys) items_.push_back(r);
        pos_ = 0;
        s_->Line(label_ + ".startAttributes(" + RefText(object) + ", " + KeysText(keys) + ", " +
                 std::to_string(library) + ") -> true");
        return true;
    }

    Ref step(const std::string& where) override
    {
        // "F" goes back to the first item, and any other text takes the next one. With items 4 and
        // 7, the steps F, N, N give 4, 7 and 0, and further steps keep giving 0.
        if (where == "F") pos_ = 0;
        Ref r = pos_ < items_.size() ? items_[pos_++] : 0;
        s_->Line(label_ + ".step(" + Quote(where) + ") -> " + RefText(r));
        return r;
    }

private:
    std::shared_ptr<Server> s_;
    std::string label_;
    std::vector<Ref> items_;
    size_t pos_ = 0;
};

class JMath2D : public Math2D {
public:
    explicit JMath2D(std::shared_ptr<Server> s) : s_(std::move(s)) {}

    double angle(double x1, double y1, double x2, double y2) override
    {
        // atan2 gives -180 to 180 degrees and handles vertical lines without a division. Two equal
        // points give 0.
        double a = std::atan2(y2 - y1, x2 - x1) * 180.0 / std::numbers::pi;
        if (a < 0) a += 360.0;
        // Adding 360 to a very small negative angle can round to exactly 360, so this second step
        // is needed to keep the result below 360. A line straight down gives -90, which becomes
        // 270.
        if (a >= 360.0) a -= 360.0;
        s_->Line("math.angle(" + Num(x1) + ", " + Num(y1) + ", " + Num(x2) + ", " + Num(y2) + ") -> " + Num(a));
        return a;
    }

    double distance(double x1, double y1, double x2, double y2) override
    {
        double d = std::hypot(x2 - x1, y2 - y1);
        s_->Line("math.distance(" + Num(x1) + ", " + Num(y1) + ", " + Num(x2) + ", " + Num(y2) + ") -> " + Num(d));
        return d;
    }

private:
    std::shared_ptr<Server> s_;
};

// A value of the column type `code` made from a text of a drawing file.
Value TypedValue(const std::string& text, const Value& like)
{
    // Only the type held by `like` matters; its value is ignored. For an integer column "3.7"
    // gives 3, since ToInt drops the fraction.
    if (std::holds_alternative<int>(like)) {
        // A text that is no number, or one outside the column's type, gives 0.
        double v = 0;
        int i = 0;
        return ParseDouble(text, v) && ToInt(v, i) ? i : 0;
    }
    if (std::holds_alternative<float>(like)) {
        double v = 0;
        // The range is checked before the cast because converting a double outside the float range
        // is undefined. NaN fails both comparisons and ends up as 0.
        const double most = double(std::numeric_limits<float>::max());
        return ParseDouble(text, v) && v >= -most && v <= most ? float(v) : 0.0f;
    }
    return text;
}

// The match is exact, with no conversion between numbers: an int is refused in a real column. An
// unknown column code accepts nothing.
bool Fits(const Value& v, int typeCode)
{
    switch (typeCode) {
    case kColInteger: return std::holds_alternative<int>(v);
    case kColReal: return std::holds_alternative<float>(v);
    case kColText: return std::holds_alternative<std::string>(v);
    default: return false;
    }
}

class JAttrManager : public AttrManager {
public:
    explicit JAttrManager(std::shared_ptr<Server> s) : s_(std::move(s)) {}

    double createType(const AttrTypeParams& t) override
    {
        s_->types.push_back(t);
        // The number is taken after the type was added, so the first type gets 1001, the second
        // 1002. Creating the same type twice gives two numbers. AttrManager::create reverses this
        // by subtracting 1001.
        double number = 1000.0 + double(s_->types.size());
        std::string cols;
        for (size_t i = 0; i < t.columns.size(); ++i) {
            const ColumnParams& c = t.columns[i];
            cols += std::string(i ? ", " : "") + "(" + Quote(c.header) + " " + std::to_string(c.typeCode) + " " +
                    std::to_string(c.keyFlag) + " " + Quote(c.defaultText) + " " + Bool(c.flag) + ")";
        }
        s_->Line("attrmgr.createType(" + Quote(t.name) + ", setting=" + std::to_string(t.setting) +
                 ", flag=" + Bool(t.flag) + ", library=" + Quote(t.library) + ", keys=" + KeysText(t.keys) +
                 ", columns=[" + cols + "]) -> " + Num(number));
        return number;
    }

    Ref create(Ref object, const AttrParams& p, double typeNumber) override
    {
        // A row that does not fit its type is refused, as the CAD system refuses it.
        Ref r = 0;
        std::string why;
        // The type number is checked as a real before it becomes an index (NaN and huge values too).
        const double offset = typeNumber - 1001.0;
        if (!s_->Find(object)) {
            why = "no such object";
        } else if (!(offset >= 0.0 && offset < double(s_->types.size()))) {
            why = "no such type";
        } else {
            const AttrTypeParams& t = s_->types[size_t(offset)];
            // The counts are compared first, and the loop below stops as soon as fits is false, so
            // the row is not indexed past its end. The row must also repeat the keys and the
            // library of its type.
            bool fits = t.columns.size() == p.values.values.size() && t.keys == p.keys && t.library == p.library;
            for (size_t i = 0; fits && i < t.columns.size(); ++i)
                fits = Fits(p.values.values[i], t.columns[i].typeCode);
            if (!fits) {
                why = "values do not fit the type";
            } else {
                Attribute a;
                // r becomes non-zero only here, so a return value of 0 tells the caller that the
                // row was refused and nothing was stored.
                a.ref = r = s_->NewRef();
                a.object = object;
                a.keys = p.keys;
                a.library = p.library;
                a.type = typeNumber;
                a.values = p.values.values;
                s_->attributes[a.ref] = a;
            }
        }
        s_->Line("attrmgr.create(" + RefText(object) + ", keys=" + KeysText(p.keys) + ", library=" + Quote(p.library) +
                 ", values=" + ValuesText(p.values.values) + ", type=" + Num(typeNumber) + ") -> " + RefText(r) +
                 (why.empty() ? "" : "  # " + why));
        return r;
    }

    void remove(Ref object, Ref attribute, const std::string& library) override
    {
        auto it = s_->attributes.find(attribute);
        // The attribute is removed only if it hangs on the object named by the caller. The library
        // is just journaled. An iterator that already lists the reference will still return it,
        // and readRow then answers false.
        bool ok = it != s_->attributes.end() && it->second.object == object;
        if (ok) s_->attributes.erase(it);
        s_->Line("attrmgr.remove(" + RefText(object) + ", " + RefText(attribute) + ", " + Quote(library) + ")" +
                 (ok ? "" : "  # no such attribute"));
    }

    bool readRow(Ref attribute, int row, ValueSet& values) override
    {
        auto it = s_->attributes.find(attribute);
        // An attribute has a single row, number 0. For other rows or an unknown attribute the
        // caller's values stay as they were.
        bool ok = it != s_->attributes.end() && row == 0;
        if (ok) {
            const Attribute& a = it->second;
            // Raw texts have to be converted first, while rows made by create are returned as
            // stored. A row without any values also goes this way and gives an empty set.
            if (!a.rawValues.empty() || a.values.empty()) {
                // The new list is built separately because the caller's values are still needed as
                // the pattern for the column types. Before the call, values should hold one item
                // of the right type per column. With an int and a float in it, the texts 5, 2.5
                // and abc become an int, a float and, for lack of a pattern, a text.
                std::vector<Value> typed;
                for (size_t i = 0; i < a.rawValues.size(); ++i)
                    typed.push_back(
                        TypedValue(a.rawValues[i], i < values.values.size() ? values.values[i] : Value(std::string())));
                values.values = typed;
            } else {
                values.values = a.values;
            }
        }
        s_->Line("attrmgr.readRow(" + RefText(attribute) + ", " + std::to_string(row) + ") -> " + Bool(ok) +
                 (ok ? " " + ValuesText(values.values) : ""));
        return ok;
    }

private:
    std::shared_ptr<Server> s_;
};

class JEntity;

class JDefinition : public Definition {
public:
    JDefinition(std::shared_ptr<Server> s, std::string label, bool sketch)
        : s_(std::move(s)), label_(std::move(label)), sketch_(sketch)
    {
    }

    void setPlane(Entity& plane) override;
    std::shared_ptr<Doc2D> beginEdit() override
    {
        std::shared_ptr<Doc2D> doc;
        if (sketch_) {
            // Sketches draw their numbers from the same family as drawings, so the objects of the
            // two cannot mix. After doc2d#1 the first sketch is sketch#2.
            int id = s_->NewId("doc2d");
            // The active document is remembered so that endEdit can bring it back; in between,
            // walks with parent 0 see the sketch.
            savedActive_ = s_->activeDoc;
            s_->activeDoc = id;
            doc = std::make_shared<JDoc2D>(s_, "sketch#" + std::to_string(id), id);
        }
        s_->Line(label_ + ".beginEdit() -> " + (doc ? "sketch#" + std::to_string(s_->activeDoc) : "none"));
        return doc;
    }
    void endEdit() override
    {
        // Must be called on the same definition object that began the edit, because the saved
        // number lives in that object. Edits through several definitions have to be closed in
        // reverse order to get back to the first document.
        if (sketch_) s_->activeDoc = savedActive_;
        s_->Line(label_ + ".endEdit()");
    }
    ThinWallParams* thinWallParams() override
    {
        s_->Line(label_ + ".thinWallParams() -> " + (sketch_ ? "none" : "params"));
        // The pointer leads into this definition and is valid only as long as the definition
        // lives. A sketch has no thin wall and gives null, so the result needs a check.
        return sketch_ ? nullptr : &thin_;
    }
    void thinWall(bool on, int mode, double first, double second) override
    {
        // The line also shows the third and fourth parameters as they stand now, so a caller must
        // set them through thinWallParams before this call for them to appear.
        s_->Line(label_ + ".thinWall(" + Bool(on) + ", " + std::to_string(mode) + ", " + Num(first) + ", " +
                 Num(second) + ")  # params third=" + Bool(thin_.third) + " fourth=" + std::to_string(thin_.fourth));
    }
    void side(bool first, double degrees) override
    {
        s_->Line(label_ + ".side(" + Bool(first) + ", " + Num(degrees) + ")");
    }
    void setSketch(Entity& sketch) override;

private:
    std::shared_ptr<Server> s_;
    std::string label_;
    bool sketch_;
    // The document that was active before beginEdit. It is kept per definition and not on the
    // server.
    int savedActive_ = 0;
    ThinWallParams thin_;
};

class JEntity : public Entity {
public:
    JEntity(std::shared_ptr<Server> s, std::string label, int kind)
        : s_(std::move(s)), label_(std::move(label)), kind_(kind)
    {
    }
    const std::string& label() const { return label_; }

    std::shared_ptr<Definition> definition() override
    {
        std::shared_ptr<Definition> d;
        std::string name = "none";
        if (kind_ == kEntitySketch || kind_ == kEntityRotation) {
            // Each call makes a new definition with its own number and its own state. Callers
            // should keep the one they got, since thin wall settings or an open edit are not found
            // again through a second call.
            name = "def#" + std::to_string(s_->NewId("def"));
            d = std::make_shared<JDefinition>(s_, name, kind_ == kEntitySketch);
        }
        s_->Line(label_ + ".definition() -> " + name);
        return d;
    }
    // Only writes the line; the entity has no created state that other calls would test.
    bool create() override
    {
        s_->Line(label_ + ".create() -> true");
        return true;
    }

private:
    std::shared_ptr<Server> s_;
    std::string label_;
    int kind_;
};

// Defined down here because it needs the complete JEntity to ask for its label. An entity of
// another class is journaled as "?".
void JDefinition::setPlane(Entity& plane)
{
    auto* e = dynamic_cast<JEntity*>(&plane);
    s_->Line(label_ + ".setPlane(" + (e ? e->label() : "?") + ")");
}

void JDefinition::setSketch(Entity& sketch)
{
    auto* e = dynamic_cast<JEntity*>(&sketch);
    s_->Line(label_ + ".setSketch(" + (e ? e->label() : "?") + ")");
}

class JPart : public Part {
public:
    JPart(std::shared_ptr<Server> s, std::string label) : s_(std::move(s)), label_(std::move(label)) {}
    std::shared_ptr<Entity> newEntity(int kind) override
    {
        std::string name = "entity#" + std::to_string(s_->NewId("entity"));
        s_->Line(label_ + ".newEntity(" + std::to_string(kind) + ") -> " + name);
        return std::make_shared<JEntity>(s_, name, kind);
    }
    std::shared_ptr<Entity> defaultEntity(int kind) override
    {
        std::string name = "entity#" + std::to_string(s_->NewId("entity"));
        s_->Line(label_ + ".defaultEntity(" + std::to_string(kind) + ") -> " + name);
        // The kind is stored negated, so a default entity does not compare equal to one made by
        // newEntity with the same number. Both kinds of entity share one counter for their labels.
        return std::make_shared<JEntity>(s_, name, -kind);
    }

private:
    std::shared_ptr<Server> s_;
    std::string label_;
};

class JDoc3D : public Doc3D {
public:
    JDoc3D(std::shared_ptr<Server> s, std::string label) : s_(std::move(s)), label_(std::move(label)) {}
    bool create(bool invisible, bool typeDocument) override
    {
        created_ = true;
        s_->Line(label_ + ".create(" + Bool(invisible) + ", " + Bool(typeDocument) + ") -> true");
        return true;
    }
    void setProperties(const std::string& fileName, const std::string& second, const std::string& third) override
    {
        // A part is listed as open once its file name is known, but only after create. Without it
        // the call leaves just its journal line. The active 2-D document is not changed.
        if (created_) s_->RegisterOpen(fileName, true);
        s_->Line(label_ + ".setProperties(" + Quote(fileName) + ", " + Quote(second) + ", " + Quote(third) + ")");
    }
    std::shared_ptr<Part> part(int which) override
    {
        std::string name = "part#" + std::to_string(s_->NewId("part"));
        s_->Line(label_ + ".part(" + std::to_string(which) + ") -> " + name);
        return std::make_shared<JPart>(s_, name);
    }

private:
    std::shared_ptr<Server> s_;
    std::string label_;
    bool created_ = false;
};

// Gives the word that newParams writes for a parameter kind, or null for an unknown one. Its cases
// must match those in newParams, or the journal would report "none" for an object that was made,
// or a name for one that was not.
const char* ParamsName(int kind)
{
    switch (kind) {
    case kParSegment: return "segment";
    case kParArc: return "arc";
    case kParPoint: return "point";
    case kParRect: return "rectangle";
    case kParContour: return "contour";
    case kParDocument: return "document";
    case kParColumn: return "column";
    case kParAttrType: return "attribute type";
    case kParAttr: return "attribute";
    case kParLinearDim: return "linear dimension";
    case kParValue: return "value";
    case kParTextItem: return "text item";
    case kParValueSet: return "value set";
    case kParCurve: return "curve";
    default: return nullptr;
    }
}

class JApplication : public Application {
public:
    explicit JApplication(std::shared_ptr<Server> s) : s_(std::move(s)) {}

    void setVisible(bool v) override { s_->Line("app.setVisible(" + Bool(v) + ")"); }
    long long mainWindow() override
    {
        s_->Line("app.mainWindow() -> 1");
        // A fixed non-zero handle; there is no real window behind it.
        return 1;
    }
    std::shared_ptr<Doc2D> newDocument2D() override
    {
        // The number ties later drawing calls to this document. It becomes the active one only
        // when its open or create succeeds.
        int id = s_->NewId("doc2d");
        std::string label = "doc2d#" + std::to_string(id);
        s_->Line("app.newDocument2D() -> " + label);
        return std::make_shared<JDoc2D>(s_, label, id);
    }
    std::shared_ptr<Doc3D> newDocument3D() override
    {
        std::string label = "doc3d#" + std::to_string(s_->NewId("doc3d"));
        s_->Line("app.newDocument3D() -> " + label);
        return std::make_shared<JDoc3D>(s_, label);
    }
    std::unique_ptr<Params> newParams(int kind) override
    {
        std::unique_ptr<Params> p;
        switch (kind) {
        case kParSegment: p = std::make_unique<SegmentParams>(); break;
        case kParArc: p = std::make_unique<ArcParams>(); break;
        case kParPoint: p = std::make_unique<PointParams>(); break;
        case kParRect: p = std::make_unique<RectParams>(); break;
        case kParContour: p = std::make_unique<ContourParams>(); break;
        case kParDocument: p = std::make_unique<DocumentParams>(); break;
        case kParColumn: p = std::make_unique<ColumnParams>(); break;
        case kParAttrType: p = std::make_unique<AttrTypeParams>(); break;
        case kParAttr: p = std::make_unique<AttrParams>(); break;
        case kParLinearDim: p = std::make_unique<LinearDimParams>(); break;
        case kParValue: p = std::make_unique<ValueParams>(); break;
        case kParTextItem: p = std::make_unique<TextItemParams>(); break;
        case kParValueSet: p = std::make_unique<ValueSet>(); break;
        case kParCurve: p = std::make_unique<CurveParams>(); break;
        // An unknown kind leaves p null, which is also the caller's answer.
        default: break;
        }
        const char* name = ParamsName(kind);
        s_->Line("app.newParams(" + std::to_string(kind) + ") -> " + (name ? name : "none"));
        return p;
    }
    std::unique_ptr<ValueList> newValueList(int kind) override
    {
        bool ok = kind == kValueList;
        s_->Line("app.newValueList(" + std::to_string(kind) + ") -> " + (ok ? "list" : "none"));
        return ok ? std::make_unique<ValueList>() : nullptr;
    }
    std::shared_ptr<Iterator> newIterator() override
    {
        std::string label = "iter#" + std::to_string(s_->NewId("iter"));
        s_->Line("app.newIterator() -> " + label);
        return std::make_shared<JIterator>(s_, label);
    }
    std::shared_ptr<Math2D> math2D() override
    {
        s_->Line("app.math2D() -> math");
        // The object has no state except the server pointer, so a new one for each call behaves
        // the same as a shared one.
        return std::make_shared<JMath2D>(s_);
    }
    std::shared_ptr<AttrManager> attrManager() override
    {
        s_->Line("app.attrManager() -> attrmgr");
        return std::make_shared<JAttrManager>(s_);
    }
    void afterFailure() override { s_->Line("app.afterFailure()"); }
    void afterSearch() override { s_->Line("app.afterSearch()"); }
    void finishCommands() override { s_->Line("app.finishCommands()"); }
    void finishSession() override { s_->Line("app.finishSession()"); }

private:
    std::shared_ptr<Server> s_;
};

}  // namespace

JournalSettings JournalSettingsFromEnvironment()
{
    JournalSettings s;
    // A variable that is not set leaves its field at the default. OpenJournalServer treats an
    // empty journal path as a request for no server.
    if (const char* j = std::getenv("TAVRIK_JOURNAL")) s.journalPath = j;
    if (const char* o = std::getenv("TAVRIK_OPEN_DOCUMENTS")) s.openDocumentsPath = o;
    return s;
}

std::shared_ptr<Application> OpenJournalServer(const JournalSettings& settings)
{
    if (settings.journalPath.empty()) return nullptr;
    // Append mode keeps the lines of earlier runs in the same file. Binary mode keeps line ends as
    // a single newline on Windows too, so journals from different systems can be compared byte for
    // byte.
    std::ofstream out(settings.journalPath, std::ios::app | std::ios::binary);
    if (!out) return nullptr;
    auto server = std::make_shared<Server>(std::move(out));
    server->Line("server.create(\"TAVRIK.Application.5\") -> app");
    if (!settings.openDocumentsPath.empty()) {
        // Holds one path per line. If the file cannot be opened the loop does not run, and the
        // server starts with no open documents.
        std::ifstream in(settings.openDocumentsPath);
        std::string line;
        while (std::getline(in, line)) {
            line = Trim(line);
            if (line.empty()) continue;
            std::string lower = line;
            // The character is taken as unsigned because std::tolower is undefined for negative
            // values, which bytes above 127 can be.
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
            // The length test comes first, since the subtraction would wrap around for names
            // shorter than four characters. "Wheel.M3D" counts as a part; any other ending counts
            // as a drawing.
            bool part = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".m3d") == 0;
            // The name is stored in its original case. Only the list entry is made: the drawing is
            // not read, and no document becomes active.
            server->RegisterOpen(line, part);
            server->Line("# already open: " + Quote(line));
        }
    }
    return std::make_shared<JApplication>(server);
}

// There is no running instance to attach to, so a caller has to go on to create.
std::shared_ptr<Application> JournalLocator::running(const std::string&) { return nullptr; }

std::shared_ptr<Application> JournalLocator::create(const std::string& progId)
{
    // The identifier must match exactly, including case. Each successful call starts a separate
    // server with empty state that appends to the same journal.
    if (progId != "TAVRIK.Application.5") return nullptr;
    return OpenJournalServer(settings_);
}

}  // namespace bridge::cad
