#include "art/Sprites.h"

#include <cmath>
#include <map>

namespace art {
namespace {

constexpr float kPi = 3.14159265f;
const Rgba kInk = Hex(0x2B3350);

// ---- A stroke font for the gate captions ("x2", "/2", "+") ----

// Strokes of a glyph in a unit box (x right, y up), and its advance.
struct Glyph {
  float width;
  std::vector<std::vector<Vec>> strokes;
};

const Glyph& GlyphOf(char c) {
  static const std::map<char, Glyph> glyphs = [] {
    std::map<char, Glyph> g;
    g['x'] = {0.62f, {{{0, 0}, {0.62f, 0.62f}}, {{0, 0.62f}, {0.62f, 0}}}};
    std::vector<Vec> two = ArcPoints({0.33f, 0.68f}, 0.3f, 2.75f, -0.75f, 12);
    two.push_back({0.02f, 0.0f});
    two.push_back({0.68f, 0.0f});
    g['2'] = {0.7f, {two}};
    g['/'] = {0.5f, {{{0.0f, 0.0f}, {0.5f, 1.0f}}}};
    g['+'] = {0.7f, {{{0.35f, 0.05f}, {0.35f, 0.75f}}, {{0.0f, 0.4f}, {0.7f, 0.4f}}}};
    return g;
  }();
  return glyphs.at(c);
}

// The text's strokes, centred at `centre`, `height` pixels for a unit glyph.
Sdf Text(const std::string& text, Vec centre, float height, float radius) {
  float width = 0;
  for (char c : text) width += GlyphOf(c).width + 0.22f;
  width -= 0.22f;
  std::vector<std::vector<Vec>> strokes;
  float x = -width / 2;
  for (char c : text) {
    const Glyph& g = GlyphOf(c);
    for (const auto& s : g.strokes) {
      std::vector<Vec> pts;
      for (Vec p : s) pts.push_back(centre + Vec((x + p.x) * height, (0.5f - p.y) * height));
      strokes.push_back(pts);
    }
    x += g.width + 0.22f;
  }
  return [strokes, radius](Vec q) {
    float d = 1e9f;
    for (const auto& s : strokes) d = std::min(d, Stroke(q, s, radius));
    return d;
  };
}

// ---- Gate icons ----

// A bullet pointing along `angle` (0 = up) from its base: a round-nosed body with a notch
// between the head and the casing.
float Bullet(Vec q, Vec base, float length, float radius, float angle) {
  Vec local = Rotate(q - base, -angle);  // base at the origin, pointing to -y
  float body = Union(Capsule(local, {0, -length + radius}, {0, -radius * 0.6f}, radius),
                     RoundBox(local, {0, -radius * 0.6f}, {radius, radius * 0.6f}, 2));
  float notch = RoundBox(local, {0, -length * 0.36f}, {radius + 2, 2.2f}, 1);
  return Subtract(body, notch);
}

float SmallArrow(Vec q, Vec centre, float size, bool up) {
  Vec local = (q - centre) / size;
  if (!up) local.y = -local.y;
  std::vector<Vec> pts = {{0, -1}, {0.9f, 0}, {0.38f, 0}, {0.38f, 0.9f}, {-0.38f, 0.9f}, {-0.38f, 0}, {-0.9f, 0}};
  return (Polygon(local, pts) - 0.08f) * size;
}

float Crosshair(Vec q, Vec c) {
  float d = Ring(q, c, 36, 6);
  for (int i = 0; i < 4; ++i) {
    Vec dir = Rotate({1, 0}, static_cast<float>(i) * kPi / 2);
    d = Union(d, Capsule(q, c + dir * 24.0f, c + dir * 52.0f, 5.5f));
  }
  return Union(d, Circle(q, c, 7));
}

SpriteDef Gate(const std::string& name, bool good, std::function<float(Vec)> symbol) {
  return {"Gates/" + name, 192, 192, [=](Image& img) {
            Style s = good ? Style{Hex(0x63CEFF), Hex(0x1E78DE)} : Style{Hex(0xFF806E), Hex(0xDC3038)};
            s.outlineWidth = 6;
            s.shadowOffset = 6;
            s.shadowBlur = 7;
            s.gloss = 0.25f;
            Badge(img, [](Vec q) { return Circle(q, {96, 92}, 82); }, s, 10, 174);
            img.Fill([&](Vec q) { return symbol(q - Vec(0, 4)) - 5; }, Solid(Shade(s.bottom, 0.45f)));
            img.Fill([&](Vec q) { return symbol(q) - 5; }, Solid(kInk));
            img.Fill(symbol, Vertical(Hex(0xFFFFFF), Hex(0xE4EAF3), 40, 150));
          }};
}

// ---- Gun cards ----

struct Gun {
  float body, barrel;
  bool scope, stock;
  Rgba accent;
};

Sdf GunShape(const Gun& g) {
  return [g](Vec q) {
    float bodyRight = 70 + g.body;
    float d = RoundBox(q, {70 + g.body / 2, 72}, {g.body / 2, 22}, 10);
    d = Union(d, RoundBox(q, {bodyRight + g.barrel / 2, 64}, {g.barrel / 2 + 4, 9}, 4));
    d = Union(d, Polygon(q, {{86, 84}, {112, 84}, {102, 138}, {76, 134}}) - 4);
    if (g.stock) d = Union(d, Polygon(q, {{20, 62}, {72, 58}, {72, 90}, {20, 104}}) - 5);
    if (g.scope) d = Union(d, RoundBox(q, {70 + g.body * 0.55f, 42}, {28, 9}, 7));
    return d;
  };
}

// Maps a gun's design space onto the card picture: scaled and centred to fill it.
std::function<Sdf(Sdf)> GunFit(const Gun& g, float width, float height) {
  float left = g.stock ? 15.0f : 72.0f, right = 70 + g.body + g.barrel + 8;
  float top = g.scope ? 30.0f : 46.0f, bottom = 140;
  float scale = std::min((width - 28) / (right - left), (height - 28) / (bottom - top));
  Vec designCentre((left + right) / 2, (top + bottom) / 2), centre(width / 2, height / 2 - 2);
  return [=](Sdf design) -> Sdf {
    return [=](Vec q) { return design((q - centre) / scale + designCentre) * scale; };
  };
}

SpriteDef GunSprite(int index, const Gun& g, bool locked) {
  std::string name = (locked ? "Cards/GunLocked" : "Cards/Gun") + std::to_string(index);
  return {name, 256, 160, [g, locked](Image& img) {
            auto fit = GunFit(g, 256, 160);
            Sdf shape = fit(GunShape(g));
            if (locked) {
              img.Fill([&](Vec q) { return shape(q) - 4; }, Solid(Hex(0x4A546E)));
              img.Fill(shape, Solid(Hex(0x1C2130, 0.95f)));
              return;
            }
            img.Shadow(shape, {4, 6}, 6, {0, 0, 0, 0.35f});
            img.Fill([&](Vec q) { return shape(q) - 4; }, Solid(kInk));
            img.Fill(shape, Vertical(Hex(0x8A97B4), Hex(0x3E4763), 20, 140));
            float bodyRight = 70 + g.body;
            Sdf stripe = fit([g](Vec q) { return RoundBox(q, {70 + g.body / 2, 76}, {g.body / 2 - 8, 6}, 3); });
            Sdf muzzle = fit([g, bodyRight](Vec q) { return RoundBox(q, {bodyRight + g.barrel + 2, 64}, {5, 11}, 3); });
            img.Fill([&](Vec q) { return Intersect(shape(q) + 3, stripe(q)); }, Solid(g.accent));
            img.Fill(muzzle, Solid(g.accent));
            img.Fill([&](Vec q) { return Intersect(shape(q) + 4, q.y - 62); }, Solid({1, 1, 1, 0.22f}));
          }};
}

SpriteDef CardFrame(const std::string& name, Rgba top, Rgba bottom) {
  return {"Cards/" + name, 256, 320,
          [=](Image& img) {
            auto outer = [](Vec q) { return RoundBox(q, {128, 158}, {118, 150}, 30); };
            auto frame = [&](Vec q) { return Subtract(outer(q), RoundBox(q, {128, 158}, {102, 134}, 18)); };
            img.Shadow(outer, {0, 6}, 7, {0, 0, 0, 0.3f});
            Style s{top, bottom};
            s.outlineWidth = 4;
            s.shadowAlpha = 0;
            s.gloss = 0.3f;
            Badge(img, frame, s, 8, 308);
          },
          {48, 52, 48, 48}};
}

SpriteDef CardBackground(const std::string& name, Rgba top, Rgba bottom) {
  return {"Cards/" + name, 256, 320, [=](Image& img) {
            auto card = [](Vec q) { return RoundBox(q, {128, 158}, {110, 142}, 22); };
            img.Fill(card, Vertical(top, bottom, 16, 300));
            // Soft rays from the centre and a glow behind the gun.
            img.Fill([&](Vec q) {
                       Vec d = q - Vec(128, 150);
                       float a = std::atan2(d.y, d.x);
                       float ray = std::fabs(std::sin(a * 6)) - 0.55f;
                       return Intersect(card(q), -ray * 40);
                     },
                     Solid({1, 1, 1, 0.08f}));
            img.Fill([&](Vec q) { return Intersect(card(q), Circle(q, {128, 150}, 96)); },
                     Radial({128, 150}, 96, {1, 1, 1, 0.35f}, {1, 1, 1, 0.0f}));
          }};
}

// The name plate of an unlocked card: a gold ribbon with folded ends and three stars.
void NameRibbon(Image& img) {
  auto band = [](Vec q) { return RoundBox(q, {90, 26}, {62, 18}, 6); };
  auto ends = [](Vec q) {
    return Union(Polygon(q, {{4, 14}, {40, 14}, {40, 46}, {4, 46}, {16, 30}}),
                 Polygon(q, {{176, 14}, {140, 14}, {140, 46}, {176, 46}, {164, 30}}));
  };
  img.Shadow([&](Vec q) { return Union(band(q), ends(q)); }, {0, 3}, 4, {0, 0, 0, 0.3f});
  img.Fill([&](Vec q) { return ends(q) - 3; }, Solid(Hex(0x7A3A05)));
  img.Fill(ends, Vertical(Hex(0xE08A10), Hex(0xB0600A), 14, 46));
  Style s{Hex(0xFFE27A), Hex(0xF59F00), Hex(0x8A4D05)};
  s.outlineWidth = 3;
  s.shadowAlpha = 0;
  Badge(img, band, s, 8, 44);
  for (float x : {62.0f, 90.0f, 118.0f}) {
    auto star = StarPoints({x, 25}, 11, 5, 5);
    img.Fill([star](Vec q) { return Polygon(q, star) - 0.5f; }, Solid(Hex(0xFFFFFF)));
  }
}

}  // namespace

void AddGameSprites(std::vector<SpriteDef>& out) {
  // Gate kinds, by their names in the tuning record.
  out.push_back(Gate("Lvx2", true, Text("x2", {96, 92}, 70, 10)));
  out.push_back(Gate("LvDiv2", false, Text("/2", {96, 92}, 70, 10)));
  out.push_back(Gate("MultiShot", true, [](Vec q) {
    return Union(Bullet(q, {74, 134}, 64, 13, 0), Bullet(q, {118, 134}, 64, 13, 0));
  }));
  out.push_back(Gate("SpreadShot", true, [](Vec q) {
    // Three bullets fanning out from a point below the icon.
    Vec origin(96, 168);
    float d = 1e9f;
    for (float angle : {-0.55f, 0.0f, 0.55f}) d = Union(d, Bullet(q, origin + Rotate({0, -44}, angle), 62, 12, angle));
    return d;
  }));
  out.push_back(Gate("FireRateUp", true, [](Vec q) {
    return Union(Bullet(q, {74, 138}, 72, 14, 0), SmallArrow(q, {128, 92}, 34, true));
  }));
  out.push_back(Gate("FireRateDown", false, [](Vec q) {
    return Union(Bullet(q, {74, 138}, 72, 14, 0), SmallArrow(q, {128, 96}, 34, false));
  }));
  out.push_back(Gate("AddChar", true, [](Vec q) {
    float person = Union(Circle(q, {84, 70}, 22), Intersect(RoundBox(q, {84, 128}, {36, 32}, 24), q.y - 146));
    float plus = Union(Capsule(q, {136, 58}, {136, 98}, 8), Capsule(q, {116, 78}, {156, 78}, 8));
    return Union(person, plus);
  }));
  out.push_back(Gate("AddRange", true, [](Vec q) { return Union(Crosshair(q, {86, 100}), SmallArrow(q, {144, 64}, 24, true)); }));
  out.push_back(Gate("MinusRange", false, [](Vec q) { return Union(Crosshair(q, {86, 100}), SmallArrow(q, {144, 66}, 24, false)); }));

  // Gun cards: frames, backgrounds by rarity, and the guns (unlocked and locked looks).
  out.push_back(CardFrame("Frame", Hex(0xFFE27A), Hex(0xF59F00)));
  out.push_back(CardFrame("FrameLocked", Hex(0xC3CBD8), Hex(0x7D889C)));
  out.push_back(CardBackground("BgBlue", Hex(0x5EB6FF), Hex(0x2A55D0)));
  out.push_back(CardBackground("BgGreen", Hex(0x7EE081), Hex(0x1F9C57)));
  out.push_back(CardBackground("BgPurple", Hex(0xC08BFF), Hex(0x6436CF)));
  out.push_back(CardBackground("BgOrange", Hex(0xFFC15A), Hex(0xEF5B2B)));
  out.push_back({"Cards/NameRibbon", 180, 52, NameRibbon});
  out.push_back(CardBackground("BgRed", Hex(0xFF8A7A), Hex(0xC82445)));
  out.push_back(CardBackground("BgLocked", Hex(0x5B6680), Hex(0x2B3247)));
  const Gun guns[] = {
      {70, 40, false, false, Hex(0x63CEFF)},  // pistol
      {96, 56, false, false, Hex(0x86EA5C)},  // compact
      {110, 76, true, true, Hex(0xC993FF)},   // rifle
      {96, 96, false, true, Hex(0xFFC94D)},   // shotgun
      {124, 90, true, true, Hex(0xFF806E)},   // heavy
  };
  for (int i = 0; i < 5; ++i) {
    out.push_back(GunSprite(i, guns[i], false));
    out.push_back(GunSprite(i, guns[i], true));
  }

  // Particles.
  out.push_back({"FX/Dot", 64, 64, [](Image& img) {
                   img.Fill([](Vec q) { return Circle(q, {32, 32}, 31); }, [](Vec q) {
                     float t = std::clamp(glm::length(q - Vec(32, 32)) / 31.0f, 0.0f, 1.0f);
                     return Rgba{1, 1, 1, (1 - t) * (1 - t)};
                   });
                 }});
  out.push_back({"FX/Sparkle", 64, 64, [](Image& img) {
                   auto star = StarPoints({32, 32}, 30, 7, 4);
                   img.Fill([star](Vec q) { return Polygon(q, star); }, Radial({32, 32}, 30, {1, 1, 1, 1}, {1, 1, 1, 0.5f}));
                 }});

  // Track textures: the slope's chevrons, one per tile, pointing up the picture; the picture
  // tiles in both directions (the strokes leave and enter the sides at the same height).
  out.push_back({"Track/Chevron", 128, 128, [](Image& img) {
                   img.Fill([](Vec) { return -1.0f; }, Vertical(Hex(0x2F80D0), Hex(0x2A6FB8), 0, 128));
                   std::vector<Vec> arrow = {{-8, 104}, {64, 32}, {136, 104}};
                   img.Fill([arrow](Vec q) { return Stroke(q, arrow, 13); }, Solid(Hex(0xFFD54A)));
                 }});
}

}  // namespace art
