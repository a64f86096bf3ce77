// The station's docking tube along z: an octagonal tunnel seen from inside from the launch mouth at
// z = -60 to the arrival mouth at z = +8, bulkhead rings every 8 units, docking clamps mounted on
// the ring at the origin and a hull plate framing the arrival mouth. Drawn unlit, so every texture
// carries its own lighting.
#include "tools/mediagen/assets.h"
#include "tools/mediagen/canvas.h"
#include "tools/mediagen/hull_paint.h"
#include "tools/mediagen/noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace mediagen {

namespace {

constexpr float kApothem = 7.0f;
constexpr float kFront = 8.0f, kBack = -60.0f;
// The arrival mouth narrows through a collar to a smaller opening in the hull plate, so the camera
// near the docking clamps sees the opening's rim around the approaching ship. The opening is a
// short rim standing between the collar's lip and the plate, so no two surfaces face the tube
// within a hair of each other, and the plate faces only outward.
constexpr float kMouthApothem = 4.0f, kLipZ = 10.0f, kRimDepth = 0.6f, kPlateZ = kLipZ + kRimDepth;
constexpr int kWall = 0, kFloor = 1, kFrame = 2, kClamp = 3;
constexpr float kRingDepth = 0.35f, kRingHeight = 0.6f;

// A docking clamp is a block tapering from its foot on the wall to the jaw that holds the ship:
// half-width across the face and half-length along the tube at the foot and at the jaw.
constexpr float kClampHeight = 1.6f;
constexpr float kClampFootHalfWidth = 0.8f, kClampJawHalfWidth = 0.55f;
constexpr float kClampFootHalfLength = 1.5f, kClampJawHalfLength = 1.2f;

float clampHalfWidth(float height) {
    return kClampFootHalfWidth + (kClampJawHalfWidth - kClampFootHalfWidth) * height / kClampHeight;
}

// The clamps sit on the four faces square to the axes (the odd ones), across the ring at z = 0.
bool hasClamp(int face) {
    return face % 2 == 1;
}

Vec3 octagonPoint(int i, float apothem, float z) {
    float r = apothem / std::cos(kPi / 8);
    float a = kPi / 8 + i * kPi / 4;
    return {r * std::cos(a), r * std::sin(a), z};
}

// The point of face i at `apothem` from the axis, `along` across the face from its middle (toward
// corner i + 1) and at z.
Vec3 facePoint(int i, float apothem, float along, float z) {
    float a = kPi / 4 + i * kPi / 4;
    float c = std::cos(a), s = std::sin(a);
    return {c * apothem - s * along, s * apothem + c * along, z};
}

float faceHalfWidth(float apothem) {
    return apothem * std::tan(kPi / 8);
}

// Faces with a normal along +-y are floor and ceiling; they share the floor texture so the ship,
// which arrives upside down, sees the same kind of detail above and below.
int faceMaterial(int i) {
    return (i == 1 || i == 5) ? kFloor : kWall;
}

void addQuadUv(Mesh &m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, float u0, float u1, float v0, float v1,
               int material) {
    auto ia = m.addVertex(a, u0, v0);
    auto ib = m.addVertex(b, u1, v0);
    auto ic = m.addVertex(c, u1, v1);
    auto id = m.addVertex(d, u0, v1);
    m.addQuad(ia, ib, ic, id, material);
}

Canvas wallTexture() {
    const int s = 512;
    Canvas c(s, s, {0, 0, 0, 1});
    PanelStyle style{hex(0x6c747c), hex(0x23272c, 1), 64, 0.06f, 0.1f};
    PaintPanels(c, 0, 0, s, s, style, 501);
    // The light strip runs along the tube in the middle of each face; its glow falls off across
    // the panels so the walls read as lit from within.
    c.shade([&](float x, float y) {
        Color k = c.get(static_cast<int>(x), static_cast<int>(y));
        float d = std::fabs(x - s * 0.5f) / (s * 0.5f);
        float light = 0.55f + 0.75f * std::exp(-d * 3.0f);
        // Darker band toward the face edges (corners of the octagon are in shadow).
        light *= 1.0f - 0.35f * smoothstep(0.7f, 1.0f, d);
        return rgb(k.r * light, k.g * light, k.b * light * 1.05f);
    });
    c.fillRect(s * 0.5f - 10, 0, s * 0.5f + 10, s, hex(0xe8f6ff));
    c.fillRect(s * 0.5f - 14, 0, s * 0.5f - 10, s, hex(0x8fa0b0));
    c.fillRect(s * 0.5f + 10, 0, s * 0.5f + 14, s, hex(0x8fa0b0));
    // Small windows near the face edges.
    for (int i = 0; i < 4; ++i) {
        float y = 40 + i * 128;
        for (float x : {60.0f, s - 100.0f}) {
            c.fillRect(x, y, x + 40, y + 60, hex(0x1a1f26));
            c.fillRect(x + 4, y + 4, x + 36, y + 56, hex(0x2c4a66));
            c.line(x + 8, y + 50, x + 30, y + 10, 3, {0.7f, 0.85f, 1.0f, 0.35f});
        }
    }
    return c;
}

Canvas floorTexture(const TextRenderer &text) {
    const int s = 512;
    Canvas c(s, s, {0, 0, 0, 1});
    PanelStyle style{hex(0x5a6068), hex(0x1c1f23, 1), 48, 0.05f, 0.12f};
    PaintPanels(c, 0, 0, s, s, style, 502);
    c.shade([&](float x, float y) {
        Color k = c.get(static_cast<int>(x), static_cast<int>(y));
        float d = std::fabs(x - s * 0.5f) / (s * 0.5f);
        float light = 0.75f + 0.45f * std::exp(-d * 2.0f);
        return scale(k, light);
    });
    // Guide lines along the tube and a painted bay number.
    for (float x : {s * 0.2f, s * 0.8f}) {
        c.fillRect(x - 6, 0, x + 6, s, hex(0xe0b020));
    }
    for (int i = 0; i < 8; ++i) {
        float y = i * 64 + 16;
        c.fillRect(s * 0.5f - 4, y, s * 0.5f + 4, y + 32, hex(0xdfe6ee, 0.85f));
    }
    Mask label(s, s);
    float w = text.measure(FontFace::SansBold, "BAY 04", 56);
    text.draw(label, FontFace::SansBold, "BAY 04", 56, (s - w) / 2 - 20, s * 0.35f);
    c.drawMask(label, 20, 0, {0.9f, 0.92f, 0.95f, 0.8f});
    return c;
}

Canvas frameTexture() {
    const int s = 512;
    Canvas c(s, s, {0, 0, 0, 1});
    PanelStyle style{hex(0x7a8088), hex(0x2a2e33, 1), 40, 0.05f, 0.1f};
    PaintPanels(c, 0, 0, s, s, style, 503);
    // Diagonal hazard stripes across the upper quarter (the bulkhead bands map there).
    c.shade([&](float x, float y) {
        Color k = c.get(static_cast<int>(x), static_cast<int>(y));
        if (y < s * 0.25f) {
            bool yellow = std::fmod(x + y, 64.0f) < 32.0f;
            return yellow ? hex(0xe8b818) : hex(0x1a1a1a);
        }
        return k;
    });
    return c;
}

// Tube walls, wound to face the axis.
void addTube(Mesh &m) {
    for (float z = kFront; z > kBack + 0.01f; z -= 4.0f) {
        float z1 = std::max(kBack, z - 4.0f);
        for (int i = 0; i < 8; ++i) {
            Vec3 a = octagonPoint(i, kApothem, z), b = octagonPoint(i + 1, kApothem, z);
            Vec3 c = octagonPoint(i + 1, kApothem, z1), d = octagonPoint(i, kApothem, z1);
            float v0 = (kFront - z) / 8.0f, v1 = (kFront - z1) / 8.0f;
            // Seen from the axis the corners must run clockwise: reverse them if they face out.
            Vec3 n = cross(b - a, c - a);
            if (dot(n, (a + c) * 0.5f - Vec3{0, 0, (z + z1) * 0.5f}) > 0) {
                addQuadUv(m, b, a, d, c, 1, 0, v0, v1, faceMaterial(i));
            } else {
                addQuadUv(m, a, b, c, d, 0, 1, v0, v1, faceMaterial(i));
            }
        }
    }
}

// Adds a quad wound so its front faces `toward`.
void addQuadFacing(Mesh &m, const Vec3 (&p)[4], const float (&uv)[4][2], Vec3 toward,
                   int material) {
    std::uint32_t idx[4];
    for (int k = 0; k < 4; ++k) {
        idx[k] = m.addVertex(p[k], uv[k][0], uv[k][1]);
    }
    if (dot(cross(p[1] - p[0], p[2] - p[0]), toward) > 0) {
        m.addQuad(idx[0], idx[1], idx[2], idx[3], material);
    } else {
        m.addQuad(idx[3], idx[2], idx[1], idx[0], material);
    }
}

// Bulkhead rings: an inner face toward the axis and two faces toward +z and -z, their hazard band
// running across each face. The ring at the origin stops at the clamps' sides, so the clamps stand
// on it whole and nothing of the ring shows through them.
void addBulkheads(Mesh &m) {
    const float inner = kApothem - kRingHeight;
    for (float z = kFront - 8.0f; z > kBack; z -= 8.0f) {
        const bool clamped = std::fabs(z) < kClampFootHalfLength;
        for (int i = 0; i < 8; ++i) {
            const float outerHalf = faceHalfWidth(kApothem), innerHalf = faceHalfWidth(inner);
            // Spans across the face as (outer from, outer to, inner from, inner to).
            std::vector<std::array<float, 4>> spans;
            if (clamped && hasClamp(i)) {
                const float w0 = clampHalfWidth(0), w1 = clampHalfWidth(kRingHeight);
                spans = {{-outerHalf, -w0, -innerHalf, -w1}, {w0, outerHalf, w1, innerHalf}};
            } else {
                spans = {{-outerHalf, outerHalf, -innerHalf, innerHalf}};
            }
            const Vec3 toAxis = -facePoint(i, 1, 0, 0);
            for (const auto &sp : spans) {
                // The stripes keep their place across the face wherever a span is cut.
                auto u = [](float along, float half) {
                    return 0.3f + 0.7f * (along + half) / (2 * half);
                };
                const float uo0 = u(sp[0], outerHalf), uo1 = u(sp[1], outerHalf),
                            ui0 = u(sp[2], innerHalf), ui1 = u(sp[3], innerHalf);
                Vec3 fo0 = facePoint(i, kApothem, sp[0], z + kRingDepth),
                     fo1 = facePoint(i, kApothem, sp[1], z + kRingDepth),
                     fi0 = facePoint(i, inner, sp[2], z + kRingDepth),
                     fi1 = facePoint(i, inner, sp[3], z + kRingDepth);
                Vec3 bo0 = facePoint(i, kApothem, sp[0], z - kRingDepth),
                     bo1 = facePoint(i, kApothem, sp[1], z - kRingDepth),
                     bi0 = facePoint(i, inner, sp[2], z - kRingDepth),
                     bi1 = facePoint(i, inner, sp[3], z - kRingDepth);
                addQuadFacing(m, {fi0, fi1, bi1, bi0},
                              {{ui0, 0.0f}, {ui1, 0.0f}, {ui1, 0.25f}, {ui0, 0.25f}}, toAxis,
                              kFrame);
                addQuadFacing(m, {fo0, fo1, fi1, fi0},
                              {{uo0, 0.0f}, {uo1, 0.0f}, {ui1, 0.25f}, {ui0, 0.25f}}, Vec3{0, 0, 1},
                              kFrame);
                addQuadFacing(m, {bo1, bo0, bi0, bi1},
                              {{uo1, 0.0f}, {uo0, 0.0f}, {ui0, 0.25f}, {ui1, 0.25f}},
                              Vec3{0, 0, -1}, kFrame);
            }
        }
    }
}

// Where each face of a clamp lies on the clamp texture, in texels of its 512 x 512: the jaw, the
// sides (across from the foot at x0 to the jaw at x1, along the tube down y) and the ends (across
// in x, from the jaw at y0 to the foot at y1).
constexpr float kAtlas = 512.0f;
struct AtlasRegion {
    float x0, y0, x1, y1;
};
constexpr AtlasRegion kJawRegion{8, 8, 152, 504}, kSideRegion{168, 8, 344, 504},
    kEndRegion{360, 8, 504, 248};

// The clamps' picture: painted safety yellow, worn, with the light of the tube's strips painted
// in. The jaw, facing the axis, is the brightest, a dark steel pad with a latch slot and bolts;
// the sides and ends darken toward the wall, where the light does not reach, and the sides carry
// the two rams that close the jaw.
Canvas clampTexture() {
    const int s = static_cast<int>(kAtlas);
    Canvas c(s, s, hex(0x15161a));
    const Color yellow = hex(0xc9951f), seam = hex(0x3a2a0c, 1);
    const PanelStyle body{yellow, seam, 72, 0.05f, 0.16f};
    const PanelStyle pad{hex(0x454b52), hex(0x15181c, 1), 48, 0.05f, 0.12f};
    auto panels = [&](const AtlasRegion &r, const PanelStyle &style, std::uint32_t seed) {
        PaintPanels(c, r.x0 - 8, r.y0 - 8, r.x1 + 8, r.y1 + 8, style, seed);
    };
    panels(kJawRegion, body, 511);
    panels(kSideRegion, body, 512);
    panels(kEndRegion, body, 513);

    // Jaw: a steel pad inside a yellow rim, a latch slot down its middle, bolts at its corners.
    const AtlasRegion &j = kJawRegion;
    PaintPanels(c, j.x0 + 22, j.y0 + 22, j.x1 - 22, j.y1 - 22, pad, 514);
    c.fillRect(j.x0 + 20, j.y0 + 20, j.x1 - 20, j.y0 + 23, hex(0x0d0e10));
    c.fillRect(j.x0 + 20, j.y0 + 20, j.x0 + 23, j.y1 - 20, hex(0x0d0e10));
    c.fillRect(j.x0 + 20, j.y1 - 23, j.x1 - 20, j.y1 - 20, {1, 1, 1, 0.25f});
    c.fillRect(j.x1 - 23, j.y0 + 20, j.x1 - 20, j.y1 - 20, {1, 1, 1, 0.25f});
    const float cx = (j.x0 + j.x1) / 2, cy = (j.y0 + j.y1) / 2;
    c.fillRect(cx - 12, cy - 150, cx + 12, cy + 150, hex(0x08090b));
    c.fillRect(cx - 12, cy + 146, cx + 12, cy + 150, {1, 1, 1, 0.3f});
    for (float y : {cy - 110.0f, cy, cy + 110.0f}) {
        c.fillRect(cx - 30, y - 6, cx + 30, y + 6, hex(0x22262b));
        c.fillRect(cx - 30, y + 4, cx + 30, y + 6, {1, 1, 1, 0.2f});
    }
    for (float x : {j.x0 + 36, j.x1 - 36}) {
        for (float y : {j.y0 + 36, j.y0 + 150, j.y1 - 150, j.y1 - 36}) {
            c.fillCircle(x, y, 6, hex(0x1a1c20));
            c.fillCircle(x - 1, y - 1, 4, hex(0x8a9198));
        }
    }
    // Sides: two rams from the foot to the jaw, chrome cylinders in their sleeves.
    const AtlasRegion &sd = kSideRegion;
    for (float y : {sd.y0 + 150, sd.y1 - 150}) {
        c.fillRect(sd.x0 + 10, y - 26, sd.x0 + 70, y + 26, hex(0x2b2f35));
        c.fillPolygon({{sd.x0 + 70, y - 16},
                       {sd.x1 - 24, y - 16},
                       {sd.x1 - 24, y + 16},
                       {sd.x0 + 70, y + 16}},
                      [&](float, float fy) {
                          float d = (fy - y) / 16;
                          float k = 0.35f + 0.75f * std::exp(-d * d * 6) + 0.1f * (1 - d);
                          return rgb(0.62f * k, 0.66f * k, 0.7f * k);
                      });
        c.fillRect(sd.x1 - 28, y - 22, sd.x1 - 14, y + 22, hex(0x23262b));
    }
    // Ends: a recessed service panel with a lit status lamp.
    const AtlasRegion &e = kEndRegion;
    const float ex = (e.x0 + e.x1) / 2;
    c.fillRect(ex - 44, e.y0 + 60, ex + 44, e.y1 - 50, hex(0x2a2c30));
    c.fillRect(ex - 44, e.y1 - 53, ex + 44, e.y1 - 50, {1, 1, 1, 0.2f});
    c.fillCircle(ex, e.y0 + 36, 9, hex(0x202226));
    c.fillCircle(ex, e.y0 + 36, 6, hex(0x7cff8a));

    // The light painted in: full on the jaw, falling off toward the foot on the sides and ends,
    // and a bright worn edge where each face meets the jaw.
    c.shade([&](float x, float y) {
        Color k = c.get(static_cast<int>(x), static_cast<int>(y));
        float light = 1.0f;
        if (x >= sd.x0 - 8 && x < sd.x1 + 8) {
            float t = clamp01((x - sd.x0) / (sd.x1 - sd.x0)); // 0 foot, 1 jaw
            light = 0.42f + 0.43f * t + 0.35f * smoothstep(0.93f, 1.0f, t);
        } else if (x >= e.x0 - 8 && y < e.y1 + 8) {
            float t = clamp01((e.y1 - y) / (e.y1 - e.y0));
            light = 0.36f + 0.36f * t + 0.35f * smoothstep(0.9f, 1.0f, t);
        } else if (x < j.x1 + 8) {
            float ax = std::fabs(x - cx) / ((j.x1 - j.x0) / 2);
            float ay = std::fabs(y - cy) / ((j.y1 - j.y0) / 2);
            light = 1.05f - 0.15f * ax * ax - 0.1f * ay * ay;
            light += 0.3f * smoothstep(0.93f, 1.0f, std::max(ax, ay));
        }
        return rgb(k.r * light, k.g * light, k.b * light);
    });
    return c;
}

// Docking clamps on the four faces square to the axes, holding the ship's place at the origin,
// clear of its path. Each is a block from its foot on the wall to its jaw, whose sides the ring at
// the origin meets.
void addClamps(Mesh &m) {
    const float h = kClampHeight;
    const float fw = kClampFootHalfWidth, jw = kClampJawHalfWidth;
    const float fl = kClampFootHalfLength, jl = kClampJawHalfLength;
    auto uvOf = [](const AtlasRegion &r, float across, float down) {
        return std::array<float, 2>{(r.x0 + (r.x1 - r.x0) * across) / kAtlas,
                                    (r.y0 + (r.y1 - r.y0) * down) / kAtlas};
    };
    for (int i = 0; i < 8; ++i) {
        if (!hasClamp(i)) {
            continue;
        }
        // Local (across the face, height off the wall, z) into the tube.
        auto at = [&](float across, float height, float z) {
            return facePoint(i, kApothem - height, across, z);
        };
        const Vec3 toAxis = -facePoint(i, 1, 0, 0), across = facePoint(i, 0, 1, 0);
        auto add = [&](const Vec3(&p)[4], const std::array<float, 2>(&t)[4], Vec3 toward) {
            const float uv[4][2] = {
                {t[0][0], t[0][1]}, {t[1][0], t[1][1]}, {t[2][0], t[2][1]}, {t[3][0], t[3][1]}};
            addQuadFacing(m, p, uv, toward, kClamp);
        };
        // The jaw.
        add({at(-jw, h, -jl), at(jw, h, -jl), at(jw, h, jl), at(-jw, h, jl)},
            {uvOf(kJawRegion, 0, 0), uvOf(kJawRegion, 1, 0), uvOf(kJawRegion, 1, 1),
             uvOf(kJawRegion, 0, 1)},
            toAxis);
        // The sides: along the tube by z itself, so the taper leaves the picture undistorted.
        for (float side : {-1.0f, 1.0f}) {
            auto zOf = [&](float z) { return (z + fl) / (2 * fl); };
            add({at(side * fw, 0, -fl), at(side * fw, 0, fl), at(side * jw, h, jl),
                 at(side * jw, h, -jl)},
                {uvOf(kSideRegion, 0, zOf(-fl)), uvOf(kSideRegion, 0, zOf(fl)),
                 uvOf(kSideRegion, 1, zOf(jl)), uvOf(kSideRegion, 1, zOf(-jl))},
                across * side);
        }
        // The ends: across the face by its own measure, for the same reason.
        for (float end : {-1.0f, 1.0f}) {
            auto xOf = [&](float a) { return (a + fw) / (2 * fw); };
            add({at(-fw, 0, end * fl), at(fw, 0, end * fl), at(jw, h, end * jl),
                 at(-jw, h, end * jl)},
                {uvOf(kEndRegion, xOf(-fw), 1), uvOf(kEndRegion, xOf(fw), 1),
                 uvOf(kEndRegion, xOf(jw), 0), uvOf(kEndRegion, xOf(-jw), 0)},
                Vec3{0, 0, end});
        }
    }
}

// Collar from the tube to the mouth, facing the axis: plain panels, a hazard-striped lip, then the
// rim through the plate.
void addCollar(Mesh &m) {
    struct Band {
        float apothem0, z0, apothem1, z1, v0, v1;
    };
    const Band bands[3] = {{kApothem, kFront, kMouthApothem + 0.5f, kLipZ - 0.4f, 0.35f, 0.95f},
                           {kMouthApothem + 0.5f, kLipZ - 0.4f, kMouthApothem, kLipZ, 0.0f, 0.25f},
                           {kMouthApothem, kLipZ, kMouthApothem, kPlateZ, 0.3f, 0.4f}};
    for (const Band &band : bands) {
        for (int i = 0; i < 8; ++i) {
            Vec3 a = octagonPoint(i, band.apothem0, band.z0),
                 b = octagonPoint(i + 1, band.apothem0, band.z0);
            Vec3 c = octagonPoint(i + 1, band.apothem1, band.z1),
                 d = octagonPoint(i, band.apothem1, band.z1);
            Vec3 mid = (a + c) * 0.5f;
            if (dot(cross(b - a, c - a), Vec3{-mid.x, -mid.y, 0}) > 0) {
                addQuadUv(m, a, b, c, d, 0.3f, 1.0f, band.v0, band.v1, kFrame);
            } else {
                addQuadUv(m, b, a, d, c, 1.0f, 0.3f, band.v0, band.v1, kFrame);
            }
        }
    }
}

// Hull plate around the arrival mouth, facing out (+z): from each side of the mouth's octagon out
// to the square edge of the plate.
Mesh hullPlate() {
    Mesh plate;
    const float half = 16.0f;
    auto toSquare = [&](float angle) {
        float c = std::cos(angle), s = std::sin(angle);
        float k = half / std::max(std::fabs(c), std::fabs(s));
        return Vec3{c * k, s * k, kPlateZ};
    };
    auto uvOf = [&](Vec3 p, float &u, float &v) {
        // One stretch of plain panelling below the hazard band.
        u = 0.3f + (p.x + half) / (2 * half) * 0.7f;
        v = 0.3f + (half - p.y) / (2 * half) * 0.7f;
    };
    for (int i = 0; i < 8; ++i) {
        Vec3 o0 = octagonPoint(i, kMouthApothem, kPlateZ),
             o1 = octagonPoint(i + 1, kMouthApothem, kPlateZ);
        float a0 = kPi / 8 + i * kPi / 4, a1 = a0 + kPi / 4, am = (a0 + a1) / 2;
        Vec3 s0 = toSquare(a0), s1 = toSquare(a1), sm = toSquare(am), om = (o0 + o1) * 0.5f;
        Vec3 quads[2][4] = {{o0, s0, sm, om}, {om, sm, s1, o1}};
        for (auto &q : quads) {
            std::uint32_t idx[4];
            for (int c = 0; c < 4; ++c) {
                float u, v;
                uvOf(q[c], u, v);
                idx[c] = plate.addVertex(q[c], u, v);
            }
            // Front toward +z: a viewer outside sees the corners clockwise.
            if (cross(q[1] - q[0], q[2] - q[0]).z > 0) {
                plate.addQuad(idx[0], idx[1], idx[2], idx[3], kFrame);
            } else {
                plate.addQuad(idx[0], idx[3], idx[2], idx[1], kFrame);
            }
        }
    }
    return plate;
}

} // namespace

Mesh BuildStation() {
    Mesh m;
    m.materials = {{1.0f, "station-wall.jpg"},
                   {1.0f, "station-floor.jpg"},
                   {1.0f, "station-frame.jpg"},
                   {1.0f, "station-clamp.jpg"}};
    addTube(m);
    addBulkheads(m);
    addClamps(m);
    addCollar(m);
    m.append(hullPlate());
    // The station is drawn unlit, but normals keep the file's format uniform with the other hulls.
    m.computeNormals(30.0f);
    return m;
}

void MakeStation(Output &out, const TextRenderer &text) {
    out.mesh("station.x", BuildStation());
    out.jpeg("station-wall.jpg", wallTexture());
    out.jpeg("station-floor.jpg", floorTexture(text));
    out.jpeg("station-frame.jpg", frameTexture());
    out.jpeg("station-clamp.jpg", clampTexture());
}

} // namespace mediagen
