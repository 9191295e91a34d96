#include "art/Sprites.h"

#include <cmath>

namespace art {
namespace {

constexpr float kPi = 3.14159265f;

struct Palette {
  Rgba top, bottom;
};
const Palette kGreen{Hex(0x86EA5C), Hex(0x27A83A)};
const Palette kBlue{Hex(0x63CEFF), Hex(0x1E78DE)};
const Palette kOrange{Hex(0xFFC94D), Hex(0xFF7F1A)};
const Palette kRed{Hex(0xFF806E), Hex(0xDC3038)};
const Palette kPurple{Hex(0xC993FF), Hex(0x7645DC)};
const Palette kGrey{Hex(0xD3DAE3), Hex(0x8D98AA)};
const Palette kWhite{Hex(0xFFFFFF), Hex(0xE3E9F2)};
const Rgba kInk = Hex(0x2B3350);

// A chunky button: a rounded body over a darker lip, outlined, glossy. Nine-sliced.
SpriteDef Button(const std::string& name, Palette p) {
  return {"UI/" + name, 160, 128,
          [p](Image& img) {
            auto body = [](Vec q) { return RoundBox(q, {80, 56}, {70, 48}, 36); };
            auto lip = [](Vec q) { return RoundBox(q, {80, 66}, {70, 48}, 36); };
            auto both = [&](Vec q) { return Union(body(q), lip(q)); };
            img.Shadow(both, {0, 4}, 5, {0, 0, 0, 0.3f});
            img.Fill([&](Vec q) { return both(q) - 4; }, Solid(Shade(p.bottom, 0.5f)));
            img.Fill(lip, Solid(Shade(p.bottom, 0.72f)));
            Style s{p.top, p.bottom};
            s.outlineWidth = 0;
            s.shadowAlpha = 0;
            s.gloss = 0.32f;
            Badge(img, body, s, 8, 104);
          },
          {48, 58, 48, 46}};
}

SpriteDef Panel(const std::string& name, Rgba top, Rgba bottom, Rgba outline) {
  return {"UI/" + name, 128, 128,
          [=](Image& img) {
            Style s{top, bottom, outline};
            s.outlineWidth = 3;
            s.shadowOffset = 5;
            s.shadowBlur = 6;
            s.shadowAlpha = 0.25f;
            s.gloss = 0;
            Badge(img, [](Vec q) { return RoundBox(q, {64, 61}, {55, 53}, 30); }, s, 8, 114);
          },
          {42, 46, 42, 40}};
}

void Coin(Image& img) {
  Vec c(64, 62);
  auto disc = [c](Vec q) { return Circle(q, c, 54); };
  Style s{Hex(0xFFE27A), Hex(0xF59F00), Hex(0xB25E05)};
  s.outlineWidth = 5;
  s.gloss = 0;
  Badge(img, disc, s, 8, 116);
  img.Fill([c](Vec q) { return Ring(q, c, 41, 3); }, Solid(Hex(0xD98300, 0.8f)));
  auto star = StarPoints(c + Vec(0, 2), 27, 12, 5);
  img.Fill([&](Vec q) { return Polygon(q - Vec(0, 2), star) - 1; }, Solid(Hex(0xC87200, 0.7f)));
  img.Fill([&](Vec q) { return Polygon(q, star) - 1; }, Vertical(Hex(0xFFF6C2), Hex(0xFFD34D), 36, 90));
  // A shine along the upper-left rim.
  auto shine = ArcPoints(c, 47, kPi * 1.08f, kPi * 1.42f, 10);
  img.Fill([shine](Vec q) { return Stroke(q, shine, 3); }, Solid({1, 1, 1, 0.7f}));
}

// The tutorial pointer: a white hand with the index finger up, a blue cuff.
void Hand(Image& img) {
  auto palm = [](Vec q) { return RoundBox(q, {86, 124}, {40, 36}, 22); };
  auto index = [](Vec q) { return Capsule(q, {66, 34}, {66, 112}, 15); };
  auto fingers = [](Vec q) {
    return Union(Union(Capsule(q, {93, 88}, {93, 104}, 14), Capsule(q, {116, 94}, {116, 110}, 13)),
                 Capsule(q, {134, 104}, {132, 118}, 11));
  };
  auto thumb = [](Vec q) { return Capsule(q, {52, 136}, {34, 104}, 13); };
  auto hand = [&](Vec q) { return Union(Union(palm(q), index(q)), Union(fingers(q), thumb(q))); };
  auto cuff = [](Vec q) { return RoundBox(q, {88, 174}, {38, 14}, 8); };
  auto all = [&](Vec q) { return Union(hand(q), cuff(q)); };
  img.Shadow(all, {5, 6}, 6, {0, 0, 0, 0.3f});
  img.Fill([&](Vec q) { return all(q) - 5; }, Solid(kInk));
  img.Fill(cuff, Vertical(Hex(0x63CEFF), Hex(0x1E78DE), 160, 188));
  img.Fill(hand, Vertical(Hex(0xFFFFFF), Hex(0xE6EBF3), 20, 160));
  // Finger creases and a nail.
  img.Fill([](Vec q) { return Capsule(q, {84, 104}, {84, 112}, 1.6f); }, Solid(Hex(0xB7C0D0)));
  img.Fill([](Vec q) { return Capsule(q, {106, 108}, {106, 116}, 1.6f); }, Solid(Hex(0xB7C0D0)));
  img.Fill([](Vec q) { return RoundBox(q, {66, 36}, {7, 8}, 6); }, Solid(Hex(0xF2D8D8)));
}

std::vector<Vec> ArrowPoints() {
  return {{64, 12}, {114, 62}, {86, 62}, {86, 114}, {42, 114}, {42, 62}, {14, 62}};
}

SpriteDef Arrow(const std::string& name, Palette p, bool down) {
  return {"UI/" + name, 128, 128, [=](Image& img) {
            auto pts = ArrowPoints();
            auto shape = [pts, down](Vec q) {
              if (down) q = Vec(q.x, 128 - q.y);
              return Polygon(q, pts) - 4;
            };
            Style s{p.top, p.bottom};
            s.outlineWidth = 5;
            Badge(img, shape, s, 8, 120);
          }};
}

void JoystickBase(Image& img) {
  Vec c(128, 128);
  img.Fill([c](Vec q) { return Circle(q, c, 120); }, Radial(c, 120, {1, 1, 1, 0.10f}, {1, 1, 1, 0.22f}));
  img.Fill([c](Vec q) { return Ring(q, c, 116, 4); }, Solid({1, 1, 1, 0.65f}));
  img.Fill([c](Vec q) { return Ring(q, c, 70, 2); }, Solid({1, 1, 1, 0.25f}));
  for (int i = 0; i < 4; ++i) {  // chevrons towards the four directions
    float a = static_cast<float>(i) * kPi / 2;
    Vec dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
    Vec tip = c + dir * 100.0f;
    std::vector<Vec> chevron = {tip - dir * 14.0f + side * 14.0f, tip, tip - dir * 14.0f - side * 14.0f};
    img.Fill([chevron](Vec q) { return Stroke(q, chevron, 4); }, Solid({1, 1, 1, 0.6f}));
  }
}

void JoystickKnob(Image& img) {
  Style s{Hex(0xFFFFFF), Hex(0xCBD3E1), Hex(0x7A849A)};
  s.outlineWidth = 4;
  s.shadowOffset = 6;
  s.shadowBlur = 7;
  Badge(img, [](Vec q) { return Circle(q, {64, 60}, 50); }, s, 10, 110);
  img.Fill([](Vec q) { return Ring(q, {64, 60}, 30, 2.5f); }, Solid(Hex(0xAEB8CA, 0.8f)));
}

void Spinner(Image& img) {
  Vec c(64, 64);
  for (int i = 0; i < 8; ++i) {
    float a = -kPi / 2 + static_cast<float>(i) * kPi / 4;
    Vec dot = c + Vec(std::cos(a), std::sin(a)) * 44.0f;
    float radius = 12 - static_cast<float>(i) * 0.6f;
    img.Fill([dot, radius](Vec q) { return Circle(q, dot, radius); }, Solid({1, 1, 1, 1.0f - static_cast<float>(i) * 0.11f}));
  }
}

// Round icons: a coloured disc with a white symbol.
SpriteDef Icon(const std::string& name, Palette p, std::function<float(Vec)> symbol) {
  return {"UI/" + name, 96, 96, [=](Image& img) {
            Style s{p.top, p.bottom};
            s.outlineWidth = 4;
            s.gloss = 0.22f;
            Badge(img, [](Vec q) { return Circle(q, {48, 46}, 40); }, s, 6, 86);
            img.Fill([&](Vec q) { return symbol(q - Vec(0, 2)) - 0; }, Solid(Shade(p.bottom, 0.55f)));
            img.Fill(symbol, Solid({1, 1, 1, 1}));
          }};
}

void Gear(Image& img) {
  Vec c(48, 48);
  auto gear = [c](Vec q) {
    float d = Circle(q, c, 26);
    for (int i = 0; i < 8; ++i) {
      float a = static_cast<float>(i) * kPi / 4;
      Vec local = Rotate(q - c, -a);
      d = Union(d, RoundBox(local, {30, 0}, {9, 7}, 3));
    }
    return Subtract(d, Circle(q, c, 11));
  };
  Style s{Hex(0xE9EEF5), Hex(0x9AA6B8), kInk};
  s.outlineWidth = 4;
  Badge(img, gear, s, 6, 90);
}

void Lock(Image& img) {
  auto body = [](Vec q) { return RoundBox(q, {48, 62}, {30, 24}, 8); };
  auto shackle = [](Vec q) { return Intersect(Ring(q, {48, 38}, 18, 6), q.y - 44); };
  auto all = [&](Vec q) { return Union(body(q), Union(shackle(q), Capsule(q, {30, 38}, {30, 46}, 6))); };
  auto full = [&](Vec q) { return Union(all(q), Capsule(q, {66, 38}, {66, 46}, 6)); };
  Style s{Hex(0xFFD86B), Hex(0xF29A0E), Hex(0x8A4D05)};
  s.outlineWidth = 4;
  Badge(img, full, s, 16, 88);
  img.Fill([](Vec q) { return Union(Circle(q, {48, 58}, 6), Capsule(q, {48, 60}, {48, 72}, 3)); }, Solid(Hex(0x8A4D05)));
}

void Gift(Image& img) {
  auto box = [](Vec q) { return RoundBox(q, {48, 60}, {32, 26}, 6); };
  auto lid = [](Vec q) { return RoundBox(q, {48, 36}, {36, 9}, 5); };
  auto bow = [](Vec q) { return Union(Circle(q, {38, 20}, 10), Circle(q, {58, 20}, 10)); };
  auto all = [&](Vec q) { return Union(Union(box(q), lid(q)), bow(q)); };
  img.Shadow(all, {0, 4}, 5, {0, 0, 0, 0.3f});
  img.Fill([&](Vec q) { return all(q) - 4; }, Solid(Hex(0x6B1E4A)));
  img.Fill(bow, Solid(Hex(0xFFD34D)));
  img.Fill(box, Vertical(Hex(0xFF6FA8), Hex(0xD62E6E), 34, 86));
  img.Fill(lid, Vertical(Hex(0xFF8FBE), Hex(0xE2407E), 27, 45));
  img.Fill([](Vec q) { return RoundBox(q, {48, 58}, {7, 30}, 2); }, Vertical(Hex(0xFFE27A), Hex(0xF5A300), 28, 88));
}

// Shop icons: a bullet with speed lines (fire rate), a burst (damage), a fan of cards (collection).
void IconFireRate(Image& img) {
  auto bullet = [](Vec q) {
    return Union(Capsule(q, {70, 64}, {104, 64}, 17), RoundBox(q, {62, 64}, {18, 17}, 3));
  };
  auto lines = [](Vec q) {
    return Union(Union(Capsule(q, {14, 44}, {34, 44}, 5), Capsule(q, {8, 64}, {36, 64}, 5)), Capsule(q, {14, 84}, {34, 84}, 5));
  };
  auto all = [&](Vec q) { return Union(bullet(q), lines(q)); };
  img.Shadow(all, {0, 4}, 5, {0, 0, 0, 0.3f});
  img.Fill([&](Vec q) { return all(q) - 4; }, Solid(kInk));
  img.Fill(lines, Solid(Hex(0xFFFFFF)));
  img.Fill(bullet, Vertical(Hex(0xFFE27A), Hex(0xF59F00), 46, 82));
  img.Fill([](Vec q) { return RoundBox(q, {52, 64}, {6, 17}, 2); }, Solid(Hex(0xB25E05)));
  img.Fill([](Vec q) { return Capsule(q, {70, 55}, {98, 55}, 4); }, Solid({1, 1, 1, 0.6f}));
}

void IconDamage(Image& img) {
  auto burst = StarPoints({64, 64}, 58, 30, 9, 0.2f);
  auto shape = [burst](Vec q) { return Polygon(q, burst) - 2; };
  Style s{Hex(0xFFE27A), Hex(0xFF5A1F), Hex(0x8A1E05)};
  s.outlineWidth = 5;
  Badge(img, shape, s, 8, 120);
  auto core = StarPoints({64, 66}, 30, 16, 9, 0.5f);
  img.Fill([core](Vec q) { return Polygon(q, core) - 1; }, Solid(Hex(0xFFF6C2)));
}

void IconCards(Image& img) {
  auto card = [](Vec q, Vec c, float angle) { return RoundBox(Rotate(q - c, -angle), {0, 0}, {26, 36}, 7); };
  const float angles[] = {-0.35f, 0.0f, 0.35f};
  const Vec centres[] = {{40, 70}, {64, 62}, {88, 70}};
  const uint32_t tops[] = {0x63CEFF, 0xC993FF, 0xFFC94D}, bottoms[] = {0x1E78DE, 0x7645DC, 0xFF7F1A};
  auto all = [&](Vec q) {
    float d = 1e9f;
    for (int i = 0; i < 3; ++i) d = Union(d, card(q, centres[i], angles[i]));
    return d;
  };
  img.Shadow(all, {0, 4}, 5, {0, 0, 0, 0.3f});
  for (int i = 0; i < 3; ++i) {
    auto one = [&, i](Vec q) { return card(q, centres[i], angles[i]); };
    img.Fill([&](Vec q) { return one(q) - 4; }, Solid(kInk));
    img.Fill(one, Vertical(Hex(tops[i]), Hex(bottoms[i]), centres[i].y - 36, centres[i].y + 36));
  }
  auto star = StarPoints({64, 60}, 16, 7, 5);
  img.Fill([star](Vec q) { return Polygon(q, star) - 1; }, Solid({1, 1, 1, 0.95f}));
}

}  // namespace

void AddInterfaceSprites(std::vector<SpriteDef>& out) {
  out.push_back({"UI/White", 4, 4, [](Image& img) { img.Fill([](Vec) { return -10.0f; }, Solid({1, 1, 1, 1})); }});
  out.push_back(Panel("Panel", kWhite.top, kWhite.bottom, Hex(0xC3CDDB)));
  out.push_back(Panel("PanelDark", Hex(0x34416A, 0.94f), Hex(0x1F2846, 0.94f), Hex(0x121A33)));
  out.push_back(Button("Button", kWhite));
  out.push_back(Button("ButtonGreen", kGreen));
  out.push_back(Button("ButtonBlue", kBlue));
  out.push_back(Button("ButtonOrange", kOrange));
  out.push_back(Button("ButtonRed", kRed));
  out.push_back(Button("ButtonPurple", kPurple));
  out.push_back(Button("ButtonGrey", kGrey));
  out.push_back({"UI/BarBg", 128, 48,
                 [](Image& img) {
                   img.Fill([](Vec q) { return Capsule(q, {24, 24}, {104, 24}, 20); }, Solid(Hex(0x141B33, 0.8f)));
                   img.Fill([](Vec q) { return Capsule(q, {24, 25}, {104, 25}, 16); }, Solid(Hex(0x2A3458, 0.9f)));
                 },
                 {24, 22, 24, 22}});
  out.push_back({"UI/BarFill", 128, 48,
                 [](Image& img) {
                   Style s{kGreen.top, kGreen.bottom};
                   s.outlineWidth = 0;
                   s.shadowAlpha = 0;
                   s.gloss = 0.35f;
                   Badge(img, [](Vec q) { return Capsule(q, {24, 24}, {104, 24}, 16); }, s, 8, 40);
                 },
                 {24, 22, 24, 22}});
  out.push_back({"UI/Circle", 128, 128, [](Image& img) { img.Fill([](Vec q) { return Circle(q, {64, 64}, 60); }, Solid({1, 1, 1, 1})); }});
  out.push_back({"UI/Ring", 256, 256, [](Image& img) { img.Fill([](Vec q) { return Ring(q, {128, 128}, 108, 18); }, Solid({1, 1, 1, 1})); }});
  out.push_back({"UI/Spinner", 128, 128, Spinner});
  out.push_back({"UI/Coin", 128, 128, Coin});
  out.push_back({"UI/Hand", 160, 192, Hand});
  out.push_back(Arrow("Arrow", kWhite, false));
  out.push_back(Arrow("ArrowUp", kGreen, false));
  out.push_back(Arrow("ArrowDown", kRed, true));
  out.push_back({"UI/JoystickBase", 256, 256, JoystickBase});
  out.push_back({"UI/JoystickKnob", 128, 128, JoystickKnob});
  out.push_back(Icon("Video", kOrange, [](Vec q) { return Polygon(q, {{38, 28}, {66, 46}, {38, 64}}) - 3; }));
  out.push_back(Icon("Close", kRed, [](Vec q) { return Union(Capsule(q, {34, 32}, {62, 60}, 6), Capsule(q, {62, 32}, {34, 60}, 6)); }));
  out.push_back(Icon("Check", kGreen, [](Vec q) { return Stroke(q, {{30, 48}, {43, 60}, {66, 34}}, 6); }));
  out.push_back(Icon("Plus", kBlue, [](Vec q) { return Union(Capsule(q, {48, 28}, {48, 64}, 6), Capsule(q, {30, 46}, {66, 46}, 6)); }));
  out.push_back(Icon("Music", kPurple, [](Vec q) {
    return Union(Union(Circle(q, {38, 62}, 8), Circle(q, {60, 56}, 8)),
                 Union(Capsule(q, {45, 62}, {45, 30}, 3), Union(Capsule(q, {67, 56}, {67, 26}, 3), Capsule(q, {45, 30}, {67, 25}, 4))));
  }));
  out.push_back(Icon("Sound", kBlue, [](Vec q) {
    float speaker = Polygon(q, {{26, 40}, {36, 40}, {50, 28}, {50, 66}, {36, 54}, {26, 54}}) - 2;
    float waves = Intersect(Union(Ring(q, {50, 47}, 12, 3), Ring(q, {50, 47}, 22, 3)), -(q.x - 56));
    return Union(speaker, waves);
  }));
  out.push_back(Icon("Vibrate", kOrange, [](Vec q) {
    float phone = Subtract(RoundBox(q, {48, 47}, {12, 20}, 4), RoundBox(q, {48, 45}, {7, 13}, 1));
    float left = Stroke(q, {{28, 34}, {24, 40}, {28, 46}, {24, 52}, {28, 58}}, 2.5f);
    float right = Stroke(q, {{68, 34}, {72, 40}, {68, 46}, {72, 52}, {68, 58}}, 2.5f);
    return Union(phone, Union(left, right));
  }));
  out.push_back({"UI/Gear", 96, 96, Gear});
  out.push_back({"UI/Lock", 96, 96, Lock});
  out.push_back({"UI/Gift", 96, 96, Gift});
  out.push_back({"UI/IconFireRate", 128, 128, IconFireRate});
  out.push_back({"UI/IconDamage", 128, 128, IconDamage});
  out.push_back({"UI/IconCards", 128, 128, IconCards});
  out.push_back({"UI/Star", 96, 96, [](Image& img) {
                   Style s{Hex(0xFFE680), Hex(0xFFA800), Hex(0xA85A00)};
                   s.outlineWidth = 4;
                   auto star = StarPoints({48, 50}, 40, 18, 5);
                   Badge(img, [star](Vec q) { return Polygon(q, star) - 3; }, s, 10, 88);
                 }});
}

}  // namespace art
