// board/tvl_ktm_labels.cpp: keeping the labels of a sketch off each other (see the header).
#include "board/tvl_ktm_labels.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "model/tvl_const.h"

namespace tvl {

namespace {

/// A box outside its bounds counts this many times the pixels it leaves them by, so that a place
/// on the drawing always wins over one partly off it.
constexpr long kOutsideWeight = 4;
/// Gap in pixels between a line and a label put beside it.
constexpr int kBesideGap = 2;
/// Steps along a line: at least this many pixels, and at most this many steps to either side.
constexpr double kMinSlideStep = 2.0;
constexpr int kMaxSlideSteps = 60;
/// Rounds in which a label still covered looks for a better place among all the others.
constexpr int kRetryRounds = 3;

bool inside(const TLabelRect& r, const TLabelRect& b)
{
    return r.left >= b.left && r.top >= b.top && r.left + r.width <= b.left + b.width &&
           r.top + r.height <= b.top + b.height;
}

long outsideArea(const TLabelRect& r, const TLabelRect& b) { return long(r.width) * r.height - LabelOverlapArea(r, b); }

struct Pt {
    double x = 0, y = 0;
};

/// The room a label takes on the screen, from its top left corner: the label paints its frame two
/// pixels wider than its box, and its text from one pixel in, in the font the board is painted in
/// (the application's font at the label's pixel height), which may run wider and lower than the box
/// the board measured. Without a GUI (no fonts to paint in) the frame alone.
struct Room {
    int width = 0, height = 0;
};
Room roomOf(const TTvlLabel& l)
{
    Room r{l.width + 2, l.height};
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QFont f;
        f.setPixelSize(std::max(1, l.fontHeight));
        const QFontMetrics fm(f);
        r.width = std::max(r.width, 1 + fm.horizontalAdvance(QString::fromStdString(l.text)));
        r.height = std::max(r.height, 1 + fm.height());
    }
    return r;
}
TLabelRect roomAt(const TTvlLabel& l)
{
    const Room r = roomOf(l);
    return {l.left, l.top, r.width, r.height};
}

TLabelRect rectAt(double left, double top, int w, int h)
{
    return {int(std::lround(left)), int(std::lround(top)), w, h};
}

/// The anchors along the segment a-b: its point `from` first, then steps to either side while they
/// stay on the segment.
std::vector<Pt> anchorsAlong(Pt a, Pt b, Pt from)
{
    std::vector<Pt> out{from};
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len < 1.0) return out;
    const double ux = dx / len, uy = dy / len;
    // How far `from` may go each way and stay between a and b.
    const double t0 = (from.x - a.x) * ux + (from.y - a.y) * uy;
    const double fwd = len - t0, back = t0;
    const double step = std::max(kMinSlideStep, len / (2.0 * kMaxSlideSteps));
    for (int j = 1; j <= 2 * kMaxSlideSteps; ++j) {
        const double s = step * j;
        if (s > fwd && s > back) break;
        if (s <= fwd) out.push_back({from.x + ux * s, from.y + uy * s});
        if (s <= back) out.push_back({from.x - ux * s, from.y - uy * s});
    }
    return out;
}

/// A surface number: one of its corners or the middle of one of its sides on the segment, first at
/// the middle of the segment's box, then along the segment.
TLabelChoices surfacePlaces(const TSurfTvlDC& s)
{
    TLabelChoices c;
    const TTvlLabel& l = *s.ID;
    // Put by its own box (a corner or a side on the line), kept clear by its room.
    const Room room = roomOf(l);
    const int w = room.width, h = room.height;
    const double fw = l.width, fh = l.height;
    c.places.push_back({l.left, l.top, w, h});
    if (s.IDplacedByUser) {
        c.fixed = true;
        return c;
    }
    const double offsets[8][2] = {{-fw, -fh},     {0, -fh},     {-fw, 0},       {0, 0},
                                  {-fw / 2, -fh}, {-fw / 2, 0}, {-fw, -fh / 2}, {0, -fh / 2}};
    auto around = [&](Pt a) {
        for (const auto& o : offsets) c.places.push_back(rectAt(a.x + o[0], a.y + o[1], w, h));
    };
    // The middle of the segment's box (the default place is the first corner there), then points
    // of the drawn segment from its middle outwards.
    const Pt mid{double(s.Left + s.Width / 2), double(s.Top + s.Height / 2)};
    around(mid);
    const TPoint p1 = s.P1(), p2 = s.P2();
    const Pt a{double(p1.X), double(p1.Y)}, b{double(p2.X), double(p2.Y)};
    for (const Pt& p : anchorsAlong(a, b, {(a.x + b.x) / 2, (a.y + b.y) / 2})) around(p);
    return c;
}

/// A dimension text: its own offset from the main line, or just beside the line on either side,
/// first at the middle of the line, then along it.
TLabelChoices dimensionPlaces(const TDimTvlDC& d)
{
    TLabelChoices c;
    const TTvlLabel& l = *d.ID;
    const Room room = roomOf(l);
    const int w = room.width, h = room.height;
    c.places.push_back({l.left, l.top, w, h});
    if (d.IDplacedByUser) {
        c.fixed = true;
        return c;
    }
    const TPoint p1 = d.P1(), p2 = d.P2();
    const Pt a{double(p1.X), double(p1.Y)}, b{double(p2.X), double(p2.Y)};
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len < 1.0) return c;
    const Pt mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double ox = l.left - mid.x, oy = l.top - mid.y;
    const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
    const double reach = (std::fabs(nx) * w + std::fabs(ny) * h) / 2.0 + kBesideGap;
    for (const Pt& p : anchorsAlong(a, b, mid)) {
        c.places.push_back(rectAt(p.x + ox, p.y + oy, w, h));
        for (const double side : {1.0, -1.0})
            c.places.push_back(rectAt(p.x + side * nx * reach - w / 2.0, p.y + side * ny * reach - h / 2.0, w, h));
    }
    // Past either end of the line, on it and beside it, the text's near edge within half a text
    // line of the end (a short line may have no free place by its side).
    const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
    const double along = (std::fabs(ux) * w + std::fabs(uy) * h) / 2.0 + kBesideGap;
    for (const double dist : {along, along + h / 2.0})
        for (const double end : {1.0, -1.0}) {
            const Pt e = end > 0 ? b : a;
            const Pt p{e.x + end * ux * dist, e.y + end * uy * dist};
            c.places.push_back(rectAt(p.x - w / 2.0, p.y - h / 2.0, w, h));
            for (const double side : {1.0, -1.0})
                c.places.push_back(rectAt(p.x + side * nx * reach - w / 2.0, p.y + side * ny * reach - h / 2.0, w, h));
        }
    return c;
}

/// Places round the points of the segment a-b, its middle first: a corner or the middle of a side
/// of the box on the point, the box centred on it first.
void placesAlong(TLabelChoices& c, TPoint p1, TPoint p2, const TTvlLabel& l, Room room)
{
    const double fw = l.width, fh = l.height;
    const int w = room.width, h = room.height;
    const double offsets[9][2] = {{-fw / 2, -fh / 2}, {-fw, -fh},   {0, -fh},       {-fw, 0},    {0, 0},
                                  {-fw / 2, -fh},     {-fw / 2, 0}, {-fw, -fh / 2}, {0, -fh / 2}};
    const Pt a{double(p1.X), double(p1.Y)}, b{double(p2.X), double(p2.Y)};
    for (const Pt& p : anchorsAlong(a, b, {(a.x + b.x) / 2, (a.y + b.y) / 2}))
        for (const auto& o : offsets) c.places.push_back(rectAt(p.x + o[0], p.y + o[1], w, h));
}

bool shownNumber(const TSurfTvlDC& s, bool numbersShown)
{
    return numbersShown && s.ID && s.ID->text != _NOT_SHOW_ID_ && s.SurfAttr < attr_NON_KTM_VISIBLE;
}

}  // namespace

long LabelOverlapArea(const TLabelRect& a, const TLabelRect& b)
{
    const long w = long(std::min(a.left + a.width, b.left + b.width)) - std::max(a.left, b.left);
    const long h = long(std::min(a.top + a.height, b.top + b.height)) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

std::vector<int> ChooseLabelPlaces(const std::vector<TLabelChoices>& labels, const TLabelRect& view,
                                   const TLabelRect& drawing)
{
    const std::size_t n = labels.size();
    std::vector<int> chosen(n, 0);
    std::vector<TLabelRect> bounds(n);
    for (std::size_t i = 0; i < n; ++i)
        bounds[i] = labels[i].places.empty() || inside(labels[i].places.front(), view) ? view : drawing;
    auto at = [&](std::size_t i) { return labels[i].places[std::size_t(chosen[i])]; };
    // The cost of label i at place p against the labels in `others`.
    auto cost = [&](std::size_t i, const TLabelRect& p, const std::vector<std::size_t>& others) {
        long c = kOutsideWeight * outsideArea(p, bounds[i]);
        for (std::size_t j : others) c += LabelOverlapArea(p, at(j));
        return c;
    };
    auto best = [&](std::size_t i, const std::vector<std::size_t>& others) {
        long least = std::numeric_limits<long>::max();
        int pick = chosen[i];
        for (std::size_t k = 0; k < labels[i].places.size(); ++k) {
            const long c = cost(i, labels[i].places[k], others);
            if (c < least) {
                least = c;
                pick = int(k);
                if (c == 0) break;
            }
        }
        return std::make_pair(pick, least);
    };

    // A place of label i that only labels able to go to a free place of their own cover: those
    // labels go there and i takes the place. False when there is none.
    auto makeRoom = [&](std::size_t i, const std::vector<std::size_t>& others) {
        for (std::size_t k = 0; k < labels[i].places.size(); ++k) {
            const TLabelRect& p = labels[i].places[k];
            if (outsideArea(p, bounds[i]) > 0) continue;
            std::vector<std::size_t> covered;
            bool blocked = false;
            for (std::size_t j : others)
                if (LabelOverlapArea(p, at(j)) > 0) {
                    if (labels[j].fixed) blocked = true;
                    covered.push_back(j);
                }
            if (blocked || covered.empty()) continue;
            // Try the moves on a copy: each covered label to its first place clear of all the
            // others (label i at p included).
            const std::vector<int> saved = chosen;
            chosen[i] = int(k);
            bool ok = true;
            for (std::size_t j : covered) {
                std::vector<std::size_t> rest{i};
                for (std::size_t m : others)
                    if (m != j) rest.push_back(m);
                const auto [q, c] = best(j, rest);
                if (c != 0) {
                    ok = false;
                    break;
                }
                chosen[j] = q;
            }
            if (ok) return true;
            chosen = saved;
        }
        return false;
    };

    // The fixed labels first, then the others, those with the fewest places first (a number on a
    // short segment before a text that can slide along a long line), ties in the given order.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < n; ++i)
        if (labels[i].fixed && !labels[i].places.empty()) order.push_back(i);
    std::vector<std::size_t> free;
    for (std::size_t i = 0; i < n; ++i)
        if (!labels[i].fixed && !labels[i].places.empty()) free.push_back(i);
    std::stable_sort(free.begin(), free.end(),
                     [&](std::size_t a, std::size_t b) { return labels[a].places.size() < labels[b].places.size(); });
    order.insert(order.end(), free.begin(), free.end());
    std::vector<std::size_t> placed;
    for (std::size_t i : order) {
        if (!labels[i].fixed) chosen[i] = best(i, placed).first;
        placed.push_back(i);
    }
    // A label that a later one could not avoid gets more tries against all the others.
    for (int round = 0; round < kRetryRounds; ++round) {
        bool moved = false;
        for (std::size_t i : order) {
            if (labels[i].fixed) continue;
            std::vector<std::size_t> others;
            for (std::size_t j : order)
                if (j != i) others.push_back(j);
            const long now = cost(i, at(i), others);
            if (now == 0) continue;
            const auto [pick, least] = best(i, others);
            if (least == 0 || !makeRoom(i, others)) {
                if (least < now) {
                    chosen[i] = pick;
                    moved = true;
                }
                continue;
            }
            moved = true;
        }
        if (!moved) break;
    }
    return chosen;
}

void SpreadOperFrameLabels(TOperFrame& o, bool fromOwnPlaces)
{
    TKTMFrame& k = *o.KTM;
    std::vector<TSurfTvlDC*> owners;
    std::vector<TLabelChoices> choices;
    for (auto& s : o.TvlSurfsDC) {
        if (!shownNumber(*s, k.AllOperFramesIDsVisible)) continue;
        if (fromOwnPlaces) s->UpDateIDpoint();
        owners.push_back(s.get());
        choices.push_back(surfacePlaces(*s));
    }
    for (auto& d : o.TvlDimsDC) {
        if (!d->ID) continue;
        if (fromOwnPlaces) d->UpDateIDpoint();
        owners.push_back(d.get());
        choices.push_back(dimensionPlaces(*d));
    }
    // What the labels keep clear of but do not move: the sequence numbers in their circles, and the
    // numbers of the part drawing's surfaces the operation has not made yet (centred on their red
    // lines as the painting puts them).
    for (auto& d : o.TvlDimsDC)
        if (d->TMAR) choices.push_back({{roomAt(*d->TMAR)}, true});
    for (auto& s : o.TvlSurfsDC)
        if (s->TMAR && s->TMAR->visible) choices.push_back({{roomAt(*s->TMAR)}, true});
    if (k.dc.colors.DrawDETAILlinesMode && k.AllOperFramesIDsVisible && k.AllOperFramesRED_SURFS_IDsVisible) {
        const TPoint off = o.ScaledGlobalOffset();
        auto onSketch = [&](std::int32_t n) {
            return std::find(o.TvlSurfsArr.begin(), o.TvlSurfsArr.end(), n) != o.TvlSurfsArr.end();
        };
        for (const auto& l : k.arrExtDrawDETAILlines) {
            if (!l.idED || onSketch(l.id) || onSketch(-l.id)) continue;
            const TPoint a = k.dc.pix(l.fpnts.p1, o.OperFrameScale, o.OperFrameScale, off);
            const TPoint b = k.dc.pix(l.fpnts.p2, o.OperFrameScale, o.OperFrameScale, off);
            const int w = l.idED->width, h = l.idED->height;
            const Room room = roomOf(*l.idED);
            choices.push_back({{{(a.X + b.X) / 2 - w / 2, (a.Y + b.Y) / 2 - h / 2, room.width, room.height}}, true});
        }
    }
    const TLabelRect view{0, 0, k.ScrollClientFrame.X, k.ScrollClientFrame.Y};
    const TLabelRect drawing{0, 0, std::max(k.MaxKTMFrame.X, view.width), std::max(k.MaxKTMFrame.Y, view.height)};
    const std::vector<int> chosen = ChooseLabelPlaces(choices, view, drawing);
    for (std::size_t i = 0; i < owners.size(); ++i) {
        // The label keeps its own size at the place its room was found.
        const TLabelRect& r = choices[i].places[std::size_t(chosen[i])];
        owners[i]->ID->setBounds(r.left, r.top, owners[i]->ID->width, owners[i]->ID->height);
        owners[i]->IDcanvasPoint = {r.left, r.top};
    }
}

void SpreadRedLineLabels(TOperFrame& o)
{
    TKTMFrame& k = *o.KTM;
    if (!k.ptrExtDrawDETAILlines) return;
    std::vector<TLabelChoices> choices;
    for (const TTvlLabel* l : k.VisibleLabels())
        if (l->tag != -100) choices.push_back({{roomAt(*l)}, true});
    std::vector<TTvlLabel*> red;
    for (auto& l : *k.ptrExtDrawDETAILlines) {
        if (!l.idED || !l.idED->visible) continue;
        TTvlLabel& e = *l.idED;
        red.push_back(&e);
        TLabelChoices c;
        const Room room = roomOf(e);
        c.places.push_back({e.left, e.top, room.width, room.height});
        placesAlong(c, l.ipnts.p1, l.ipnts.p2, e, room);
        choices.push_back(std::move(c));
    }
    if (red.empty()) return;
    const TLabelRect view{0, 0, k.ScrollClientFrame.X, k.ScrollClientFrame.Y};
    const TLabelRect drawing{0, 0, std::max(k.MaxKTMFrame.X, view.width), std::max(k.MaxKTMFrame.Y, view.height)};
    const std::vector<int> chosen = ChooseLabelPlaces(choices, view, drawing);
    const std::size_t first = choices.size() - red.size();
    for (std::size_t i = 0; i < red.size(); ++i) {
        const TLabelRect& r = choices[first + i].places[std::size_t(chosen[first + i])];
        red[i]->setBounds(r.left, r.top, red[i]->width, red[i]->height);
    }
}

}  // namespace tvl
