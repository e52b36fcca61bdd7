// The screen plan: the composed frame's changes and text runs in a device's pixels, and the one
// way of carrying a plan out in memory.
#include "platform/screen_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pondrun {

namespace {

constexpr int kW = Composer::kWidth, kH = Composer::kHeight;
constexpr FieldBox kWholeField{0, 0, kW, kH};

DeviceRect intersect(const DeviceRect& a, const DeviceRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool empty(const DeviceRect& r) { return r.w <= 0 || r.h <= 0; }

// The same area as `rects` (which may overlap), as disjoint rectangles: bands between the
// rectangles' top and bottom edges, and in each band the runs of columns that any covers.
std::vector<DeviceRect> disjoint(const std::vector<DeviceRect>& rects) {
  std::vector<int> edges;
  for (const DeviceRect& r : rects) {
    edges.push_back(r.y);
    edges.push_back(r.y + r.h);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<DeviceRect> out;
  std::vector<std::pair<int, int>> spans;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const int y0 = edges[e], y1 = edges[e + 1];
    spans.clear();
    for (const DeviceRect& r : rects) {
      if (r.y <= y0 && r.y + r.h >= y1) spans.emplace_back(r.x, r.x + r.w);
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 0; i < spans.size();) {
      int x0 = spans[i].first, x1 = spans[i].second;
      for (++i; i < spans.size() && spans[i].first <= x1; ++i) x1 = std::max(x1, spans[i].second);
      // A band like the one above it, column for column, extends it.
      bool joined = false;
      for (DeviceRect& o : out) {
        if (o.x == x0 && o.w == x1 - x0 && o.y + o.h == y0) {
          o.h += y1 - y0;
          joined = true;
          break;
        }
      }
      if (!joined) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }
  return out;
}

// For every source pixel, the first and last-plus-one target pixels whose taps read it.
void reach(const std::vector<Tap>& taps, int source, std::vector<int>& lo, std::vector<int>& hi) {
  lo.assign(static_cast<size_t>(source), static_cast<int>(taps.size()));
  hi.assign(static_cast<size_t>(source), 0);
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    const Tap& t = taps[static_cast<size_t>(i)];
    for (int s = t.first; s <= t.first + (t.next ? 1 : 0); ++s) {
      lo[static_cast<size_t>(s)] = std::min(lo[static_cast<size_t>(s)], i);
      hi[static_cast<size_t>(s)] = std::max(hi[static_cast<size_t>(s)], i + 1);
    }
  }
  // Shrunk below 1x, some source pixels are read by none: a span of them reaches from the
  // next one read to the last one read before (nothing, when only they change).
  for (int s = source - 2; s >= 0; --s) {
    lo[static_cast<size_t>(s)] = std::min(lo[static_cast<size_t>(s)], lo[static_cast<size_t>(s) + 1]);
  }
  for (int s = 1; s < source; ++s) {
    hi[static_cast<size_t>(s)] = std::max(hi[static_cast<size_t>(s)], hi[static_cast<size_t>(s) - 1]);
  }
}

// A 0xAARRGGBB word in the device's order.
template <PixelOrder O>
uint32_t in_order(uint32_t argb) {
  if constexpr (O == PixelOrder::Argb) {
    return argb;
  } else {  // R, G, B, A bytes: the word 0xAABBGGRR on a little-endian machine
    return (argb & 0xff00ff00u) | (argb >> 16 & 0xffu) | (argb & 0xffu) << 16;
  }
}

// Columns [x0, x1) of a field row enlarged k times: each device column x shows source pixel
// x / k. k known to the compiler for the usual factors.
template <int K, PixelOrder O>
void repeat_span(const uint32_t* source, int x0, int x1, uint32_t* out) {
  int x = x0;
  for (; x < x1 && x % K != 0; ++x) *out++ = in_order<O>(source[x / K]);  // a pixel cut by x0
  for (; x + K <= x1; x += K, out += K) {
    const uint32_t c = in_order<O>(source[x / K]);
    for (int i = 0; i < K; ++i) out[i] = c;
  }
  for (; x < x1; ++x) *out++ = in_order<O>(source[x / K]);  // the start of a pixel cut by x1
}

// Device column x of a field row: its tap's pixel, mixed with the next where x straddles them.
inline uint32_t tapped(const uint32_t* source, const Tap& t) {
  return t.next ? mix(source[t.first + 1], source[t.first], static_cast<uint32_t>(t.next)) : source[t.first];
}

// Columns [x0, x1) of one field row enlarged to the placement's width, into out[0, x1 - x0).
template <PixelOrder O>
void scale_span(const ScreenPlan& plan, const uint32_t* source, int x0, int x1, uint32_t* out) {
  const Placement& p = plan.placement;
  if (p.whole) {
    const int k = static_cast<int>(p.scale);
    switch (k) {
      case 1:
        if constexpr (O == PixelOrder::Argb) {
          std::memcpy(out, source + x0, static_cast<size_t>(x1 - x0) * 4);
          return;
        }
        break;
      case 2: repeat_span<2, O>(source, x0, x1, out); return;
      case 3: repeat_span<3, O>(source, x0, x1, out); return;
      case 4: repeat_span<4, O>(source, x0, x1, out); return;
      default: break;
    }
    for (int x = x0; x < x1; ++x) *out++ = in_order<O>(source[x / k]);
    return;
  }
  for (int x = x0; x < x1; ++x) *out++ = in_order<O>(tapped(source, plan.xs[static_cast<size_t>(x)]));
}

// Columns [x0, x1) of a device row that straddles field rows a and b (below it), mixed by
// next/256 towards b.
template <PixelOrder O>
void mixed_span(const ScreenPlan& plan, const uint32_t* a, const uint32_t* b, uint32_t next, int x0,
                int x1, uint32_t* out) {
  for (int x = x0; x < x1; ++x) {
    const Tap& t = plan.xs[static_cast<size_t>(x)];
    *out++ = in_order<O>(mix(tapped(b, t), tapped(a, t), next));
  }
}

template <PixelOrder O>
void enlarge_in(const ScreenPlan& plan, const std::vector<uint32_t>& frame, const DeviceRect& r,
                uint32_t* out, int pitch) {
  // Row by row of the rectangle: a device row made from the same field rows, mixed alike, as
  // the row above it is a copy of that row.
  const Placement& p = plan.placement;
  const int x0 = r.x - p.x, x1 = x0 + r.w;
  const uint32_t* made = nullptr;
  Tap made_from{-1, 0};
  for (int y = r.y - p.y; y < r.y - p.y + r.h; ++y, out += pitch) {
    const Tap& t = plan.ys[static_cast<size_t>(y)];
    if (made && t.first == made_from.first && t.next == made_from.next) {
      std::memcpy(out, made, static_cast<size_t>(r.w) * 4);
      continue;
    }
    const uint32_t* row = &frame[static_cast<size_t>(t.first) * kW];
    if (t.next) {
      mixed_span<O>(plan, row, row + kW, static_cast<uint32_t>(t.next), x0, x1, out);
    } else {
      scale_span<O>(plan, row, x0, x1, out);
    }
    made = out;
    made_from = t;
  }
}

}  // namespace

std::vector<Tap> sharp_taps(int source, int target, double scale) {
  std::vector<Tap> taps(static_cast<size_t>(std::max(target, 0)));
  for (int i = 0; i < target; ++i) {
    Tap& t = taps[static_cast<size_t>(i)];
    t.first = std::min(source - 1, static_cast<int>(std::floor(i / scale + 1e-9)));
    // The share of pixel i that lies past the end of field pixel `first`.
    const double past = (i + 1) - (t.first + 1) * scale;
    if (scale >= 1 && past > 0 && t.first + 1 < source) {
      t.next = std::clamp(static_cast<int>(std::lround(past * 256)), 0, 255);
    }
  }
  return taps;
}

void enlarge(const ScreenPlan& plan, const std::vector<uint32_t>& frame, const DeviceRect& r,
             uint32_t* out, int pitch, PixelOrder order) {
  if (order == PixelOrder::Argb) {
    enlarge_in<PixelOrder::Argb>(plan, frame, r, out, pitch);
  } else {
    enlarge_in<PixelOrder::Rgba>(plan, frame, r, out, pitch);
  }
}

void ScreenPlanner::place(const Placement& p, int room_w, int room_h) {
  plan_.placement = p;
  plan_.room_w = room_w;
  plan_.room_h = room_h;
  plan_.xs = sharp_taps(kW, p.w, p.scale);
  plan_.ys = sharp_taps(kH, p.h, p.scale);
  reach(plan_.xs, kW, x_lo_, x_hi_);
  reach(plan_.ys, kH, y_lo_, y_hi_);
  placed_ = true;
}

DeviceRect ScreenPlanner::device(const FieldBox& b) const {
  const int x0 = std::clamp(b.x0, 0, kW), x1 = std::clamp(b.x1, 0, kW);
  const int y0 = std::clamp(b.y0, 0, kH), y1 = std::clamp(b.y1, 0, kH);
  if (x0 >= x1 || y0 >= y1) return {};
  const Placement& p = plan_.placement;
  const int dx0 = x_lo_[static_cast<size_t>(x0)], dx1 = x_hi_[static_cast<size_t>(x1 - 1)];
  const int dy0 = y_lo_[static_cast<size_t>(y0)], dy1 = y_hi_[static_cast<size_t>(y1 - 1)];
  if (dx0 >= dx1 || dy0 >= dy1) return {};  // shrunk below 1x: a pixel no tap reads
  return {p.x + dx0, p.y + dy0, dx1 - dx0, dy1 - dy0};
}

const ScreenPlan& ScreenPlanner::plan(const Composer& composer, const Placement& placement,
                                      int room_w, int room_h) {
  const bool moved = !(placement == plan_.placement) || room_w != plan_.room_w ||
                     room_h != plan_.room_h || !placed_;
  if (moved) place(placement, room_w, room_h);
  plan_.clear = full_ || moved;
  full_ = false;
  const Placement& p = plan_.placement;
  // The field rectangles to show again: those the composer drew again, and the labels of runs
  // that changed, came or went.
  std::vector<FieldBox> changed;
  if (plan_.clear) {
    changed.push_back(kWholeField);
  } else {
    changed = composer.changed();
    const std::vector<TextRun>& runs = composer.runs();
    for (size_t i = 0; i < std::max(runs.size(), shown_runs_.size()); ++i) {
      const bool same = i < runs.size() && i < shown_runs_.size() && runs[i] == shown_runs_[i];
      if (same) continue;
      if (i < runs.size()) changed.push_back(runs[i].box);
      if (i < shown_runs_.size()) changed.push_back(shown_runs_[i].box);
    }
  }
  shown_runs_ = composer.runs();
  std::vector<DeviceRect> rects;
  for (const FieldBox& b : changed) {
    const DeviceRect d = intersect(device(b), {0, 0, room_w, room_h});
    if (!empty(d)) rects.push_back(d);
  }
  plan_.copies = disjoint(rects);
  // The runs, each where its label shows within what is copied again.
  plan_.runs.clear();
  const std::vector<TextRun>& runs = composer.runs();
  for (size_t i = 0; i < runs.size(); ++i) {
    const TextRun& run = runs[i];
    const DeviceRect box = device(run.box);
    bool touched = false;
    for (const DeviceRect& c : plan_.copies) touched = touched || !empty(intersect(box, c));
    if (!touched) continue;
    RunDraw draw;
    draw.run = static_cast<int>(i);
    draw.x = p.x + static_cast<int>(std::lround(run.x * p.scale));
    draw.y = p.y + static_cast<int>(std::lround(run.y * p.scale));
    draw.size = static_cast<float>(run.size * p.scale);
    draw.fitted = static_cast<float>(run.fitted * p.scale);
    // A line the label's width did not narrow may come out of the device's font a pixel or two
    // wider than measured (hinting): it keeps its own glyphs while it ends within its label,
    // rather than being squeezed by a pixel and blurred.
    if (!run.narrowed()) draw.fitted = std::max(draw.fitted, static_cast<float>(box.x + box.w - draw.x));
    add_shows(composer, run, draw);
    if (!draw.shows.empty()) plan_.runs.push_back(std::move(draw));
  }
  return plan_;
}

void ScreenPlanner::add_shows(const Composer& composer, const TextRun& run, RunDraw& draw) const {
  // A device pixel shows the run when the field pixel its taps start from is the label's own:
  // row by row of the field, the spans where the label shows, as device rectangles; rows with
  // the same spans as the row above extend its rectangles.
  const Placement& p = plan_.placement;
  const std::vector<uint8_t>& owner = composer.owner();
  const int x0 = std::clamp(run.box.x0, 0, kW), x1 = std::clamp(run.box.x1, 0, kW);
  const int y0 = std::clamp(run.box.y0, 0, kH), y1 = std::clamp(run.box.y1, 0, kH);
  // The device pixels whose taps start from field pixel c (or row): [first_lo, first_hi).
  const auto first_range = [](const std::vector<Tap>& taps, const std::vector<int>& lo, int c) {
    int a = lo[static_cast<size_t>(c)];
    const int n = static_cast<int>(taps.size());
    while (a < n && taps[static_cast<size_t>(a)].first < c) ++a;
    int b = a;
    while (b < n && taps[static_cast<size_t>(b)].first == c) ++b;
    return std::make_pair(a, b);
  };
  std::vector<DeviceRect> shows, open;
  std::vector<std::pair<int, int>> spans, last;
  for (int fy = y0; fy < y1; ++fy) {
    spans.clear();
    const size_t row = static_cast<size_t>(fy) * kW;
    for (int fx = x0; fx < x1;) {
      if (owner[row + static_cast<size_t>(fx)] != run.label) {
        ++fx;
        continue;
      }
      int end = fx;
      while (end < x1 && owner[row + static_cast<size_t>(end)] == run.label) ++end;
      spans.emplace_back(fx, end);
      fx = end;
    }
    const auto [dy0, dy1] = first_range(plan_.ys, y_lo_, fy);
    if (dy0 >= dy1) continue;
    if (spans == last && !open.empty()) {
      for (DeviceRect& r : open) r.h = p.y + dy1 - r.y;
      continue;
    }
    shows.insert(shows.end(), open.begin(), open.end());
    open.clear();
    last = spans;
    for (const auto& [a, b] : spans) {
      const int dx0 = first_range(plan_.xs, x_lo_, a).first, dx1 = first_range(plan_.xs, x_lo_, b - 1).second;
      if (dx0 < dx1) open.push_back({p.x + dx0, p.y + dy0, dx1 - dx0, dy1 - dy0});
    }
  }
  shows.insert(shows.end(), open.begin(), open.end());
  for (const DeviceRect& s : shows) {
    for (const DeviceRect& c : plan_.copies) {
      const DeviceRect d = intersect(s, c);
      if (!empty(d)) draw.shows.push_back(d);
    }
  }
}

Pixels fit_to_width(Pixels line, float fitted) {
  const int w = std::max(1, static_cast<int>(std::lround(fitted)));
  if (line.width <= w || line.height <= 0) return line;
  return area_resize(line, w, line.height);
}

void carry_out(const ScreenPlan& plan, const std::vector<uint32_t>& frame,
               const std::vector<TextRun>& runs, const RunPixels& text, uint32_t* room, int pitch) {
  if (plan.clear) {
    for (int y = 0; y < plan.room_h; ++y) {
      std::fill(room + static_cast<ptrdiff_t>(y) * pitch, room + static_cast<ptrdiff_t>(y) * pitch + plan.room_w,
                0xff000000u);
    }
  }
  for (const DeviceRect& r : plan.copies) {
    enlarge(plan, frame, r, room + static_cast<ptrdiff_t>(r.y) * pitch + r.x, pitch);
  }
  for (const RunDraw& draw : plan.runs) {
    const Pixels& t = text(runs[static_cast<size_t>(draw.run)], draw);
    for (const DeviceRect& s : draw.shows) {
      const int y0 = std::max(s.y, draw.y), y1 = std::min(s.y + s.h, draw.y + t.height);
      const int x0 = std::max(s.x, draw.x), x1 = std::min(s.x + s.w, draw.x + t.width);
      for (int y = y0; y < y1; ++y) {
        uint32_t* out = room + static_cast<ptrdiff_t>(y) * pitch;
        const uint32_t* from = &t.argb[static_cast<size_t>(y - draw.y) * static_cast<size_t>(t.width)];
        for (int x = x0; x < x1; ++x) {
          const uint32_t c = from[x - draw.x];
          if (c >> 24) out[x] = mix(c, out[x], c >> 24);
        }
      }
    }
  }
}

}  // namespace pondrun
