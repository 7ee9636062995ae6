/*
 * Records a frame's drawing calls as a flat stream of 32-bit words, compares it with the frame
 * before, and plays it back on the real renderer. BeginFrame turns the last recording into the
 * previous one; the drawing calls then append words to calls_ and one piece per quad or triangle
 * batch to pieces_. Damage compares the pieces of both frames to find the areas to repaint, and
 * Play decodes the words, skipping pieces outside such an area. Play must read the words in
 * exactly the order they were written, and pieces_ must stay in step with them. Damage and Replay
 * refer to the latest recording, so they belong before the next BeginFrame.
 */
#include "engine/ui/Redraw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::ui {

namespace {
enum Op : uint32_t { kBegin = 1, kClip, kQuads, kTriangles };
// 1 word for the opcode, 4 for the colour and 2 for the size. Damage compares these words first,
// since a change in any of them affects the whole output.
constexpr size_t kHeaderWords = 7;  // kBegin, the clear colour, the output size

bool Empty(const PixelRect& r) { return r.w <= 0 || r.h <= 0; }

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that only share an edge count as not overlapping, which is why AddArea grows one
    // of them before testing for touch.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    // An empty rectangle must not take part, or its corner would stretch the result to a place
    // where nothing is drawn.
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Bounds in whole pixels with one pixel to spare: a renderer that filters may touch the pixel
// next to an edge.
PixelRect Bounds(int x0, int y0, int x1, int y1) { return {x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2}; }
}  // namespace

void RedrawRecorder::Put(Color c) {
    Put(c.r);
    Put(c.g);
    Put(c.b);
    Put(c.a);
}

void RedrawRecorder::BeginFrame(Color clear) {
    // Swapping keeps both buffers' storage for reuse. After it, calls_ and pieces_ hold the frame
    // from two recordings ago, so they are cleared before anything is appended.
    previous_.swap(calls_);
    previousPieces_.swap(pieces_);
    calls_.clear();
    pieces_.clear();
    Put(static_cast<int>(kBegin));
    Put(clear);
    Put(OutputWidth());
    Put(OutputHeight());
    clip_ = {0, 0, OutputWidth(), OutputHeight()};
}

void RedrawRecorder::SetClip(const std::optional<PixelRect>& clip) {
    Put(static_cast<int>(kClip));
    Put(clip ? 1 : 0);
    const PixelRect output{0, 0, OutputWidth(), OutputHeight()};
    // Only the copy used for bounds is cut to the output; the words keep the clip as given, so a
    // replay passes the target the same values. Without a clip no rectangle is written, and Play
    // relies on the flag to know that.
    clip_ = clip ? Intersect(*clip, output) : output;
    if (!clip) return;
    Put(clip->x);
    Put(clip->y);
    Put(clip->w);
    Put(clip->h);
}

// Quads are kept as the renderers draw them: corners on whole pixels and tints in bytes, so that
// something drifting by less than a pixel leaves the frame equal to the last one shown.
void RedrawRecorder::DrawQuads(int texture, std::span<const Quad> quads) {
    Put(static_cast<int>(kQuads));
    Put(texture);
    Put(static_cast<int>(quads.size()));
    // Tints are clamped before scaling, so 1.2 is kept as 255, and 0.5 becomes 127.5, rounded to
    // 128. Play divides by 255 to turn them back into floats.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (const Quad& q : quads) {
        const auto begin = static_cast<uint32_t>(calls_.size());
        const int x0 = PixelRound(q.x0), y0 = PixelRound(q.y0), x1 = PixelRound(q.x1), y1 = PixelRound(q.y1);
        for (int v : {x0, y0, x1, y1}) Put(v);
        for (float v : {q.u0, q.v0, q.u1, q.v1}) Put(v);
        for (float v : {q.color.r, q.color.g, q.color.b, q.color.a}) Put(byte(v));
        // Corners at 10 and 20 on both axes give a box from 9 to 21 before clipping. A quad whose
        // corners round to no width or height gets an empty box, so Same treats it as showing
        // nothing.
        const PixelRect box = x1 > x0 && y1 > y0 ? Intersect(Bounds(x0, y0, x1, y1), clip_) : PixelRect{};
        pieces_.push_back({begin, static_cast<uint32_t>(calls_.size()), texture, clip_, box});
    }
}

void RedrawRecorder::DrawTriangles(int texture, std::span<const Vertex> vertices, std::span<const int> indices) {
    Put(static_cast<int>(kTriangles));
    Put(texture);
    Put(static_cast<int>(vertices.size()));
    Put(static_cast<int>(indices.size()));
    // The piece starts after the texture and the counts, so its words are just the vertices and
    // indices; the texture is kept in the piece for Same to compare.
    const auto begin = static_cast<uint32_t>(calls_.size());
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Vertex& v : vertices) {
        for (float f : {v.x, v.y, v.u, v.v}) Put(f);
        Put(v.color);
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    for (int i : indices) Put(i);
    PixelRect box;
    if (!vertices.empty()) {
        // A corner not a number makes the batch's bounds unknown: all of its clip.
        const bool known = std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY);
        box = known ? Intersect(Bounds(PixelFloor(minX), PixelFloor(minY), PixelCeil(maxX), PixelCeil(maxY)), clip_) : clip_;
    }
    pieces_.push_back({begin, static_cast<uint32_t>(calls_.size()), texture, clip_, box});
}

bool RedrawRecorder::Same(const Piece& now, const Piece& before) const {
    // Texture and clip are not among a piece's own words, so they are compared here. The equal
    // lengths also keep the comparison below from reading past the end of the earlier piece.
    if (now.texture != before.texture || now.clip != before.clip || now.end - now.begin != before.end - before.begin) return false;
    if (Empty(now.box) && Empty(before.box)) return true;  // neither shows
    return std::equal(calls_.begin() + now.begin, calls_.begin() + now.end, previous_.begin() + before.begin);
}

namespace {
long long Area(const PixelRect& r) { return Empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }

// Adds a rectangle to a short list, joining those that overlap or touch; past `most`, the two
// whose union adds the fewest pixels are joined.
void AddArea(std::vector<PixelRect>& list, PixelRect r, size_t most) {
    if (Empty(r)) return;
    // A join enlarges r, which may now reach rectangles already passed over, so the search starts
    // again. Each join removes one entry, so it ends, and the list is left without overlapping or
    // touching rectangles.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < list.size(); ++i) {
            const PixelRect grown{list[i].x - 1, list[i].y - 1, list[i].w + 2, list[i].h + 2};
            if (Empty(Intersect(grown, r))) continue;
            r = Union(r, list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            joined = true;
            break;
        }
    }
    list.push_back(r);
    while (list.size() > most) {
        size_t bi = 0, bj = 1;
        long long best = -1;
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                // The listed rectangles do not overlap, so this is never negative and -1 can mean
                // that no pair has been tried. Two 10 by 10 squares with a gap of 10 between them
                // in a row cost 300 - 200 = 100 extra pixels.
                const long long extra = Area(Union(list[i], list[j])) - Area(list[i]) - Area(list[j]);
                if (best < 0 || extra < best) {
                    best = extra;
                    bi = i;
                    bj = j;
                }
            }
        const PixelRect u = Union(list[bi], list[bj]);
        // bj is the larger index, so erasing it first leaves bi valid.
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(bj));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(bi));
        // The union may touch other rectangles, so it goes through the same joining. The list is
        // two shorter by now, so the recursion ends.
        AddArea(list, u, most);
    }
}
}  // namespace

std::vector<PixelRect> RedrawRecorder::Damage(size_t most) const {
    // With a limit of 0, AddArea would look for a pair to join in a list of one.
    most = std::max<size_t>(1, most);
    const PixelRect output{0, 0, OutputWidth(), OutputHeight()};
    if (calls_.size() < kHeaderWords || previous_.size() < kHeaderWords ||
        !std::equal(calls_.begin(), calls_.begin() + kHeaderWords, previous_.begin()))
        return {output};
    // A pixel outside every piece that differs is painted by the same steps in both frames. The
    // pieces equal from the start and from the end are matched as they stand; between them, pieces
    // at the same place are matched one to one when both frames have as many, else all count.
    const size_t n = pieces_.size(), m = previousPieces_.size();
    // With 5 pieces before and one inserted at index 2, head is 2 and tail is 3, so only the new
    // piece is added. The tail's limits stop it from counting pieces already matched by the head.
    size_t head = 0;
    while (head < n && head < m && Same(pieces_[head], previousPieces_[head])) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && Same(pieces_[n - 1 - tail], previousPieces_[m - 1 - tail])) ++tail;
    std::vector<PixelRect> areas;
    auto add = [&](const PixelRect& r) { AddArea(areas, Intersect(r, output), most); };
    if (n == m) {
        for (size_t i = head; i < n - tail; ++i)
            if (!Same(pieces_[i], previousPieces_[i])) {
                // Both boxes are needed: the new one to draw the piece where it is now, the old
                // one to repaint what it used to cover.
                add(pieces_[i].box);
                add(previousPieces_[i].box);
            }
    } else {
        for (size_t i = head; i < n - tail; ++i) add(pieces_[i].box);
        for (size_t i = head; i < m - tail; ++i) add(previousPieces_[i].box);
    }
    return areas;
}

void RedrawRecorder::Replay() { Play(std::nullopt); }

void RedrawRecorder::Forget() {
    // The single word is no opcode. BeginFrame moves it into the previous frame, where it is
    // shorter than a header, so Damage returns the whole output. Played before that, it draws
    // nothing and the target gets no BeginFrame or EndFrame.
    calls_.assign(1, 0xFFFFFFFFu);
    pieces_.clear();
}

bool RedrawRecorder::Replay(const PixelRect& area) { return Play(area); }

bool RedrawRecorder::Play(const std::optional<PixelRect>& area) {
    size_t at = 0;
    auto i32 = [&] { return static_cast<int>(calls_[at++]); };
    auto f32 = [&] { return std::bit_cast<float>(calls_[at++]); };
    auto color = [&] {
        Color c;
        c.r = f32();
        c.g = f32();
        c.b = f32();
        c.a = f32();
        return c;
    };
    std::vector<Quad> quads;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    bool begun = false, partial = false;
    // Counts skipped pieces too; otherwise later pieces would be tested against the wrong boxes.
    size_t piece = 0;  // pieces_ follow the calls
    while (at < calls_.size()) {
        switch (i32()) {
            case kBegin: {
                const Color clear = color();
                at += 2;  // the output size, compared only
                auto* keeps = dynamic_cast<IPartialFrames*>(&target_);
                // Stays false when no area is given, or when the target cannot or will not draw
                // over its last frame. The whole frame is then drawn, so the piece tests below
                // read area only when it is set.
                partial = area && keeps && keeps->BeginPartialFrame(clear, *area);
                if (!partial) target_.BeginFrame(clear);
                begun = true;
                break;
            }
            case kClip: {
                if (i32() == 0) {
                    target_.SetClip(std::nullopt);
                    break;
                }
                PixelRect r;
                r.x = i32();
                r.y = i32();
                r.w = i32();
                r.h = i32();
                target_.SetClip(r);
                break;
            }
            case kQuads: {
                const int texture = i32();
                const auto count = static_cast<size_t>(i32());
                quads.clear();
                for (size_t k = 0; k < count; ++k) {
                    Quad q;
                    for (float* v : {&q.x0, &q.y0, &q.x1, &q.y1}) *v = static_cast<float>(i32());
                    for (float* v : {&q.u0, &q.v0, &q.u1, &q.v1}) *v = f32();
                    for (float* v : {&q.color.r, &q.color.g, &q.color.b, &q.color.a}) *v = static_cast<float>(i32()) / 255.0f;
                    // The words have been read by this point, so skipping a quad leaves the read
                    // position right for the next one.
                    if (!partial || !Empty(Intersect(pieces_[piece].box, *area))) quads.push_back(q);
                    ++piece;
                }
                if (!quads.empty()) target_.DrawQuads(texture, quads);
                break;
            }
            case kTriangles: {
                const int texture = i32();
                // The vertex count was written before the index count, and both come before the
                // data, so the buffers have their sizes before the loops fill them.
                vertices.resize(static_cast<size_t>(i32()));
                indices.resize(static_cast<size_t>(i32()));
                for (Vertex& v : vertices) {
                    for (float* f : {&v.x, &v.y, &v.u, &v.v}) *f = f32();
                    v.color = color();
                }
                for (int& i : indices) i = i32();
                if (!partial || !Empty(Intersect(pieces_[piece].box, *area))) target_.DrawTriangles(texture, vertices, indices);
                ++piece;
                break;
            }
            default: at = calls_.size(); break;  // not written by this recorder
        }
    }
    if (begun) target_.EndFrame();
    return partial;
}

}  // namespace engine::ui
