/*
 * Draws the game's walkabout pictures in code and gives each a palette of 16 colours. A picture is
 * a set of eight frames of 20 x 20 pixels, two steps for each of four facings, so facing d at step
 * f is frame d * 2 + f. The drawing code writes palette slots rather than colours:
 * walkabout_sets() supplies the shapes, walkabout_palettes() the colours, and the two must agree
 * on the picture number. Within a frame later calls paint over earlier ones, so the order of the
 * drawing steps is part of the picture.
 */
#include "demo/sprites.hpp"

#include "demo/art.hpp"

namespace demo {

namespace {

// The coordinates below are plain numbers chosen for a 20 pixel frame, so a change here does not
// scale the pictures.
constexpr int kFrame = 20;
// The frame loops count through these values from 0 to 3, which fixes the order of the frames in a
// set.
enum Facing { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

// ---- people ------------------------------------------------------------------

struct Person {
    bool long_hair = false;
    // Painted in the shine slot, which stays white for the people here because none of their looks
    // sets another shine.
    bool beard = false;
    bool skirt = false;
    // Shows from the front and the side, but not from behind.
    bool apron = false;
    bool pointed_hat = false;
    bool helmet = false;
    bool hood = false;
    bool spear = false;
    bool staff = false;
    bool cape = false;
    int shorter = 0;  // rows a child is shorter by
};

// Body, arms and legs of someone facing the viewer (or facing away: `back`),
// walking frame f.
void person_front(Canvas& c, const Person& p, bool back, int f) {
    // Only the upper edge moves for a shorter person. With s = 2 the body starts at row 11 instead
    // of 9 and is 4 rows high instead of 6, while legs, belt and hands keep their rows, so the
    // feet stay on the same ground line.
    const int s = p.shorter;
    const int body_top = 9 + s;
    const int legs_top = 15;
    // Legs and shoes: the foot that steps forward reaches one row lower.
    const int left_foot = f == 0 ? 18 : 17, right_foot = f == 0 ? 17 : 18;
    // At f = 0 the left leg fills rows 15 to 17 with its shoe on row 18, and the right leg rows 15
    // and 16 with its shoe on 17. At f = 1 the two change places.
    c.rect(7, legs_top, 2, left_foot - legs_top, kLegs);
    c.rect(11, legs_top, 2, right_foot - legs_top, kLegs);
    c.rect(7, left_foot, 2, 1, kShoes);
    c.rect(11, right_foot, 2, 1, kShoes);
    if (p.cape && back) {
        c.rect(5, body_top, 10, 16 - body_top, kHat);
        c.rect(5, body_top, 1, 16 - body_top, kHatShade);
        c.rect(14, body_top, 1, 16 - body_top, kHatShade);
    }
    // Body.
    c.rect(6, body_top, 8, 15 - body_top, kCloth);
    c.rect(6, body_top, 1, 15 - body_top, kClothShade);
    c.rect(13, body_top, 1, 15 - body_top, kClothShade);
    if (!back) c.rect(9, body_top, 2, 1, kClothLight);
    // The skirt is one column wider than the body on either side and comes after the legs, so it
    // hides their top row, 15.
    if (p.skirt) {
        c.rect(5, 13, 10, 3, kCloth);
        c.rect(5, 15, 10, 1, kClothShade);
        c.rect(5, 13, 1, 3, kClothShade);
        c.rect(14, 13, 1, 3, kClothShade);
    }
    // For an adult the apron covers rows 11 to 15, and its last row is then recoloured as a hem.
    if (p.apron && !back) {
        c.rect(8, body_top + 2, 4, 16 - body_top - 2, kShine);
        c.rect(8, 15, 4, 1, kAccent);
    }
    // Left out with a skirt, whose top row is this same row 13.
    if (!p.skirt) c.rect(6, 13, 8, 1, kAccent);  // belt
    // Arms swing opposite to the legs.
    const int left_hand = f == 0 ? 12 : 13, right_hand = f == 0 ? 13 : 12;
    // An adult's left arm covers rows 9 to 11 at f = 0 with the hand on row 12, just when the left
    // foot is the lower one. The arms come after the skirt because both use columns 5 and 14, and
    // the hands must stay visible.
    c.rect(5, body_top, 1, left_hand - body_top, kClothShade);
    c.rect(14, body_top, 1, right_hand - body_top, kClothShade);
    c.set(5, left_hand, kSkinShade);
    c.set(14, right_hand, kSkinShade);
    if (p.spear) {
        c.vline(16, 1, 18, kAccent);
        c.rect(15, 0, 3, 2, kShine);
        c.set(16, 0, kShine);
        // Two pixels carry the hand from the arm in column 14 across the shaft in column 16, at
        // the height of the swinging hand, so the grip moves with the step.
        c.rect(15, right_hand, 2, 1, kSkinShade);
    }
    if (p.staff) {
        c.vline(16, 3, 16, kAccent);
        c.rect(15, 1, 3, 3, kHat);
        c.set(16, 2, kShine);
        // One pixel only: the hand ends beside the staff in column 16 instead of closing over it.
        c.rect(15, right_hand, 1, 1, kSkinShade);
    }
}

// Has to run after person_front(), since a beard reaches down to row 10 + t and long hair at least
// to row 9 + t, where the body begins.
void person_head_front(Canvas& c, const Person& p, bool back) {
    const int t = p.shorter;
    // The skin is laid down first as a full oval; hair, face and headgear then cover parts of it.
    c.ellipse(5, 1 + t, 10, 8, kSkinLight);
    // Hair: the crown, and the sides down to the ears.
    c.rect(5, 1 + t, 10, 3, kHairLight);
    c.ellipse(5, 1 + t, 10, 5, kHairLight);
    // Short hair ends at row 5 + t, long hair at row 9 + t, beside the top of the body.
    c.rect(5, 4 + t, 1, p.long_hair ? 6 : 2, kHairShade);
    c.rect(14, 4 + t, 1, p.long_hair ? 6 : 2, kHairShade);
    if (p.long_hair) {
        c.rect(6, 4 + t, 1, 5, kHairLight);
        c.rect(13, 4 + t, 1, 5, kHairLight);
    }
    c.rect(6, 3 + t, 8, 1, kHairShade);
    if (back) {
        // From behind, hair replaces the face, and one skin pixel is put back on either side
        // afterwards because the oval has just covered that area.
        c.ellipse(5, 1 + t, 10, 8, kHairLight);
        c.rect(5, 6 + t, 10, 2, kHairShade);
        c.ellipse(6, 2 + t, 8, 5, kHairLight);
        c.set(5, 5 + t, kSkinShade);
        c.set(14, 5 + t, kSkinShade);
        if (p.long_hair) c.rect(6, 8 + t, 8, 3, kHairShade);
    } else {
        c.rect(8, 5 + t, 1, 2, kEyes);
        c.rect(11, 5 + t, 1, 2, kEyes);
        c.rect(6, 8 + t, 8, 1, kSkinShade);
        // The beard starts a row above the chin shade and covers it, so it must be drawn after
        // that line.
        if (p.beard) {
            c.rect(7, 7 + t, 6, 3, kShine);
            c.rect(8, 10 + t, 4, 1, kShine);
            c.rect(9, 7 + t, 2, 1, kSkinShade);
        }
    }
    if (p.pointed_hat) {
        c.rect(3, 3 + t, 14, 1, kHatShade);
        c.rect(5, 2 + t, 10, 1, kHat);
        c.rect(6, 1 + t, 8, 1, kHat);
        // The crown is fixed to row 0 and grows with t, so it always meets the row below it: one
        // row high for t = 0, three for t = 2.
        c.rect(7, 0, 6, 1 + t, kHat);
        c.set(9, 0, kAccent);
        c.set(10, 1, kAccent);
    }
    if (p.helmet) {
        c.rect(5, 1 + t, 10, 3, kHat);
        c.rect(5, 3 + t, 10, 1, kHatShade);
        c.rect(7, 1 + t, 3, 1, kShine);
        c.rect(9, 0, 2, 1, kAccent);
    }
    // From the front the hood is a frame around the face: two columns on either side and a few
    // rows on top. The face inside is left as it was drawn.
    if (p.hood) {
        c.rect(4, 2 + t, 1, 7, kHat);
        c.rect(15, 2 + t, 1, 7, kHat);
        c.rect(5, 1 + t, 10, 2, kHat);
        c.rect(6, 0 + t, 8, 1, kHat);
        c.rect(5, 3 + t, 1, 6, kHatShade);
        c.rect(14, 3 + t, 1, 6, kHatShade);
        // From behind the hood is filled in over the hair. Long hair still hangs out below it, at
        // row 10 + t.
        if (back) c.ellipse(5, 1 + t, 10, 9, kHat);
    }
}

// Facing right; the left-facing frames are these mirrored.
void person_side(Canvas& c, const Person& p, int f) {
    // Follows the same rule as the front view: the upper body and the head move down by t, the
    // legs stay where they are.
    const int t = p.shorter;
    const int body_top = 9 + t;
    // Drawn before the body, which starts at column 7, so the cape is left showing in columns 5
    // and 6 behind the back.
    if (p.cape) c.rect(5, body_top, 3, 16 - body_top, kHat);
    // Legs: a stride, or passing each other.
    if (f == 0) {
        c.rect(6, 15, 2, 3, kLegs);
        c.rect(12, 15, 2, 3, kLegs);
        c.rect(5, 18, 3, 1, kShoes);
        c.rect(12, 18, 3, 1, kShoes);
    } else {
        // With the legs passing each other, one block of three columns stands for both, and the
        // longer shoe points the way the person walks.
        c.rect(9, 15, 3, 3, kLegs);
        c.rect(9, 18, 4, 1, kShoes);
    }
    c.rect(7, body_top, 6, 15 - body_top, kCloth);
    c.rect(7, body_top, 1, 15 - body_top, kClothShade);
    if (p.skirt) {
        c.rect(6, 13, 8, 3, kCloth);
        c.rect(6, 15, 8, 1, kClothShade);
    }
    // Reaches column 13, one past the front of the body, so that the apron stands out in profile.
    if (p.apron) c.rect(12, body_top + 2, 2, 16 - body_top - 2, kShine);
    if (!p.skirt) c.rect(7, 13, 6, 1, kAccent);
    // The near arm swings forward or back.
    if (f == 0) {
        // For an adult the forward arm is 3 rows long with its hand ahead in column 12, row 12. At
        // the other step the arm hangs straight, 4 rows long, with the hand below it on row 13.
        c.rect(10, body_top, 2, 3, kClothShade);
        c.rect(12, body_top + 3, 1, 1, kSkinShade);
    } else {
        c.rect(9, body_top, 2, 4, kClothShade);
        c.rect(9, body_top + 4, 2, 1, kSkinShade);
    }
    // Spear and staff stand in column 14, which is also the last column of the head's oval. The
    // head is drawn after them, so where they meet the face is in front.
    if (p.spear) {
        c.vline(14, 1, 18, kAccent);
        c.rect(13, 0, 3, 2, kShine);
    }
    if (p.staff) {
        c.vline(14, 3, 16, kAccent);
        c.rect(13, 1, 3, 3, kHat);
        c.set(14, 2, kShine);
    }
    // Head in profile: hair at the back, the face to the right.
    c.ellipse(5, 1 + t, 10, 8, kSkinLight);
    c.ellipse(5, 1 + t, 9, 5, kHairLight);
    // Counted from row 3 + t, the hair at the back of the head ends at row 6 + t when short and at
    // row 10 + t when long.
    c.rect(5, 3 + t, 4, p.long_hair ? 8 : 4, kHairLight);
    c.rect(5, 3 + t, 1, p.long_hair ? 8 : 4, kHairShade);
    c.set(8, 5 + t, kSkinShade);  // ear
    c.rect(12, 5 + t, 1, 2, kEyes);
    // One column beyond the head's oval, so the nose shows in the outline of the profile.
    c.set(15, 6 + t, kSkinLight);  // nose
    c.rect(9, 8 + t, 5, 1, kSkinShade);
    if (p.beard) {
        c.rect(10, 7 + t, 5, 3, kShine);
        c.rect(11, 10 + t, 3, 1, kShine);
    }
    if (p.pointed_hat) {
        c.rect(3, 3 + t, 14, 1, kHatShade);
        c.rect(5, 2 + t, 10, 1, kHat);
        c.rect(6, 1 + t, 7, 1, kHat);
        // The crown lies further left than in the front view, and its tip pixel in column 5
        // further still, so the hat leans backwards as the person walks.
        c.rect(6, 0, 5, 1 + t, kHat);
        c.set(5, 0, kAccent);
    }
    if (p.helmet) {
        c.rect(5, 1 + t, 10, 3, kHat);
        c.rect(5, 3 + t, 10, 1, kHatShade);
        c.rect(13, 4 + t, 1, 2, kHatShade);
        c.rect(9, 0, 2, 1, kAccent);
    }
    if (p.hood) {
        c.ellipse(4, 0 + t, 11, 7, kHat);
        c.rect(4, 3 + t, 5, 7, kHat);
        c.rect(4, 3 + t, 1, 7, kHatShade);
        // The hood's oval has covered part of the face, so a smaller face and the eye are painted
        // again on top of it.
        c.ellipse(9, 3 + t, 6, 6, kSkinLight);
        c.rect(12, 5 + t, 1, 2, kEyes);
    }
}

// Builds a full set by running the painters for each facing and step: body, then head for the
// front and back views, the single side painter for the others.
std::vector<gamekit::Pixels> person(const Person& p) {
    std::vector<gamekit::Pixels> frames;
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 2; ++f) {
            Canvas c(kFrame, kFrame);
            if (d == kUp || d == kDown) {
                person_front(c, p, d == kUp, f);
                person_head_front(c, p, d == kUp);
            } else {
                person_side(c, p, f);
            }
            // The outline waits until the figure is complete, so that it also goes round hats,
            // spears and staffs.
            c.outline(kInk);
            // Mirroring turns column x into 19 - x, so a staff held in column 14 ends up in column
            // 5. person_side() therefore never needs to know about the left.
            if (d == kLeft) c = c.flipped();
            frames.push_back(c.pixels);
        }
    return frames;
}

// ---- objects -------------------------------------------------------------------

std::vector<gamekit::Pixels> same_frames(const Canvas& c) { return std::vector<gamekit::Pixels>(8, c.pixels); }

Canvas crate() {
    Canvas c(kFrame, kFrame);
    // The box covers columns 2 to 17 and rows 3 to 18, which leaves one free pixel on every side
    // for the outline.
    c.rect(2, 3, 16, 16, kCloth);
    c.rect(2, 3, 16, 2, kClothLight);
    c.rect(2, 17, 16, 2, kClothShade);
    for (int y : {8, 13}) c.hline(3, y, 14, kClothShade);
    c.rect(2, 3, 2, 16, kClothShade);
    c.rect(16, 3, 2, 16, kClothShade);
    // The cross brace and its nails.
    for (int i = 0; i < 12; ++i) {
        // Two pixels a row make the brace, from (4, 5) down to (16, 16), where it runs into the
        // right-hand edge.
        c.set(4 + i, 5 + i, kClothShade);
        c.set(5 + i, 5 + i, kClothShade);
    }
    for (int x : {3, 16})
        for (int y : {4, 17}) c.set(x, y, kShine);
    c.outline(kInk);
    return c;
}

// The box sits in the same place in both states. The town puts the closed and the open chest on
// one tile, so the chest does not jump when one picture takes over from the other.
Canvas chest(bool open) {
    Canvas c(kFrame, kFrame);
    // The box, its lid and the gold bands.
    c.rect(2, 10, 16, 8, kCloth);
    c.rect(2, 16, 16, 2, kClothShade);
    if (open) {
        // The raised lid takes rows 3 to 7. The dark inside below it also covers the top row of
        // the box, row 10, and the contents are then dotted onto the dark.
        c.rect(2, 3, 16, 5, kClothShade);
        c.rect(3, 4, 14, 3, kCloth);
        c.rect(3, 8, 14, 3, kInk);
        c.rect(5, 8, 3, 2, kAccent);
        c.rect(10, 8, 4, 2, kShine);
        c.set(12, 7, kShine);
        c.rect(8, 9, 2, 1, kHat);
    } else {
        // The closed lid overlaps the box by one row, and the shaded line on that row 10 marks the
        // seam.
        c.rect(2, 5, 16, 6, kCloth);
        c.rect(2, 5, 16, 2, kClothLight);
        c.rect(2, 10, 16, 1, kClothShade);
    }
    // Closed, the bands run unbroken from row 5 to 17. Open, they cover the lid on rows 3 to 7 and
    // the box from row 10, leaving the dark gap between them free.
    for (int x : {4, 14}) c.rect(x, open ? 3 : 5, 2, open ? 5 : 13, kAccent);
    if (open)
        for (int x : {4, 14}) c.rect(x, 10, 2, 8, kAccent);
    c.rect(9, 11, 2, 3, kShine);
    c.set(9, 13, kInk);
    c.outline(kInk);
    return c;
}

Canvas gate() {
    Canvas c(kFrame, kFrame);
    // A barred wooden gate that fills its opening in the wall.
    c.rect(0, 0, 20, 20, kClothShade);
    // Boards three columns wide start at 1, 5, 9, 13 and 17. The columns left between them, such
    // as 4 and 8, keep the shaded ground and read as gaps.
    for (int x = 1; x < 20; x += 4) c.rect(x, 0, 3, 20, kCloth);
    for (int x = 1; x < 20; x += 4) c.vline(x, 0, 20, kClothLight);
    for (int y : {3, 15}) {
        c.rect(0, y, 20, 2, kAccent);
        // Starting at 2 in steps of 4 puts one rivet on the middle column of each board.
        for (int x = 2; x < 20; x += 4) c.set(x, y, kShine);
    }
    c.rect(8, 8, 4, 4, kAccent);
    c.rect(9, 9, 2, 2, kInk);
    // No outline is added, because the gate fills the frame right to its edges.
    return c;
}

// The facing changes nothing here; the two flame frames are repeated for each of the four so that
// the set has the usual eight.
std::vector<gamekit::Pixels> brazier() {
    std::vector<gamekit::Pixels> frames;
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 2; ++f) {
            Canvas c(kFrame, kFrame);
            c.rect(5, 12, 10, 3, kCloth);
            c.rect(5, 12, 10, 1, kClothLight);
            c.rect(6, 15, 8, 1, kClothShade);
            c.rect(7, 16, 2, 3, kClothShade);
            c.rect(11, 16, 2, 3, kClothShade);
            // Flames that lean one way and then the other.
            int lean = f == 0 ? -1 : 1;
            c.ellipse(6, 5, 8, 8, kAccent);
            // The upper flame starts at column 6 and then 8, while the inner one moves the other
            // way, from 9 to 7. The opposite motion makes the fire flicker rather than slide.
            c.ellipse(7 + lean, 2, 6, 9, kAccent);
            c.ellipse(8, 6, 4, 6, kHat);
            c.ellipse(8 - lean, 4, 3, 5, kHat);
            c.rect(9, 9, 2, 3, kShine);
            c.outline(kInk);
            frames.push_back(c.pixels);
        }
    return frames;
}

std::vector<gamekit::Pixels> coin() {
    std::vector<gamekit::Pixels> frames;
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 2; ++f) {
            Canvas c(kFrame, kFrame);
            // The coin is 8 and then 4 pixels wide, starting at column 6 and then 8, so it stays
            // centred while it seems to spin.
            int w = f == 0 ? 8 : 4;
            c.ellipse(10 - w / 2, 8, w, 8, kAccent);
            c.ellipse(10 - w / 2 + 1, 9, w - 2, 6, kCloth);
            c.vline(10 - w / 2 + 1, 10, 3, kShine);
            c.outline(kInk);
            // Drawn after the outline, so this line under the coin gets no ink edge of its own.
            c.hline(7, 17, 6, kClothShade);
            frames.push_back(c.pixels);
        }
    return frames;
}

// ---- animals -------------------------------------------------------------------

// Pixel art for a picture: '.' see-through, C body, S body shade, L body
// light, d ear (shade), e eye, n nose, t tail.
Canvas from_art(const std::vector<const char*>& rows) {
    // Rows may be short or missing: reading stops at the end of a string or at the frame's edge,
    // and what is not drawn stays see-through. This lets the art leave out trailing dots and begin
    // with empty strings.
    Canvas c(kFrame, kFrame);
    for (int y = 0; y < kFrame && y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < kFrame && rows[static_cast<std::size_t>(y)][x]; ++x) {
            switch (rows[static_cast<std::size_t>(y)][x]) {
                case 'C':
                case 't': c.set(x, y, kCloth); break;
                case 'S':
                case 'd': c.set(x, y, kClothShade); break;
                case 'L': c.set(x, y, kClothLight); break;
                case 'e': c.set(x, y, kEyes); break;
                case 'n': c.set(x, y, kAccent); break;
                default: break;
            }
        }
    return c;
}

std::vector<gamekit::Pixels> dog() {
    // Only the side view has separate art for its two steps, picked by f; the front and back have
    // one drawing each.
    const std::vector<const char*> side[2] = {
        {"", "", "", "", "", "............dd", "...........dCCC", "...........CCeCC", ".t.........CCCCLLn",
         ".t.........CCCCLL", "..t..CCCCCCCCCC", "...CCCCCCCCCCCC", "...CCCCCCCCCCC", "...SSSSSSSSSSS",
         "...S.S.....S.S", "...S.S.....S.S", "...S.S.....S.S", "..SS.SS...SS.SS"},
        {"", "", "", "", "", "............dd", "...........dCCC", "...........CCeCC", "t..........CCCCLLn",
         ".t.........CCCCLL", "..t..CCCCCCCCCC", "...CCCCCCCCCCCC", "...CCCCCCCCCCC", "...SSSSSSSSSSS",
         "....SS.....SS", "....SS.....SS", "....SS.....SS", "...SSS....SSS"},
    };
    const std::vector<const char*> front = {
        "", "", "", "", "......dd....dd", "......dCCCCCCd", ".......CCCCCC", ".......CeCCeC", ".......CLLLLC",
        "........LnnL", "........CCCC", ".......CCCCCC", "......CCCCCCCC", "......CCCCCCCC", "......CSSSSSSC",
        "......S.S..S.S", "......S.S..S.S", "......S.S..S.S", ".....SS.SS.SS.SS"};
    const std::vector<const char*> back = {
        "", "", "", "", "......dd....dd", "......dCCCCCCd", ".......CCCCCC", ".......CCCCCC", ".......CCCCCC",
        "........CCCC", "........CCCC...t", ".......CCCCCC.t", "......CCCCCCCCt", "......CCCCCCCC",
        "......CSSSSSSC", "......S.S..S.S", "......S.S..S.S", "......S.S..S.S", ".....SS.SS.SS.SS"};
    std::vector<gamekit::Pixels> frames;
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 2; ++f) {
            Canvas c = from_art(d == kUp ? back : d == kDown ? front : side[f]);
            // Row 18 holds the paws, and clearing columns 0 to 9 removes the left two, at columns
            // 5 to 6 and 8 to 9. It happens before the outline, which then closes around the
            // shortened legs.
            if ((d == kUp || d == kDown) && f == 1)
                for (int x = 0; x < 10; ++x) c.set(x, 18, 0);  // one pair of paws lifted
            c.outline(kInk);
            if (d == kLeft) c = c.flipped();
            frames.push_back(c.pixels);
        }
    return frames;
}

// A four-legged animal seen from the side (facing right), with the body's
// colours, walking frame f.
Canvas quadruped_side(int f, int body_w, int body_h, int head, bool long_tail, bool ears_up) {
    Canvas c(kFrame, kFrame);
    // For the cat, with a body of 10 x 6, this gives bx = 4 and by = 8. The body's height cancels
    // out at its lower edge, which is at row 13 for any body_h, so the feet always end on row 17.
    const int bx = 10 - body_w / 2 - 1, by = 17 - 3 - body_h;
    // Legs, the pairs apart or together.
    int spread = f == 0 ? 1 : 0;
    // With the cat's bx = 4 the legs stand in columns 4, 7, 10 and 13 at f = 0, and in 5, 6, 11
    // and 12 at f = 1.
    for (int lx : {bx + 1 - spread, bx + 2 + spread, bx + body_w - 3 - spread, bx + body_w - 2 + spread})
        c.rect(lx, by + body_h - 1, 1, 18 - (by + body_h - 1), kClothShade);
    c.ellipse(bx, by, body_w, body_h, kCloth);
    c.hline(bx + 2, by + body_h - 2, body_w - 4, kClothShade);
    c.hline(bx + 2, by + 1, body_w - 5, kClothLight);
    // Head at the front, a little higher.
    const int hx = bx + body_w - head / 2 - 1, hy = by - head / 2;
    c.ellipse(hx, hy, head, head, kCloth);
    c.set(hx + head - 2, hy + head / 2 - 1, kEyes);
    c.set(hx + head, hy + head / 2 + 1, kAccent);  // nose
    if (ears_up) {
        c.rect(hx + 1, hy - 2, 1, 3, kCloth);
        c.rect(hx + 3, hy - 2, 1, 3, kClothShade);
    } else {
        c.rect(hx, hy + 1, 2, 3, kClothShade);
    }
    // Tail.
    if (long_tail) {
        c.set(bx - 1, by + 1, kCloth);
        c.set(bx - 2, by, kCloth);
        // At f = 0 the tip is one pixel above the tail; at f = 1 it falls on the pixel just set,
        // so the tail seems to flick.
        c.set(bx - 2, by - 1 + f, kCloth);
    } else {
        c.set(bx - 1, by + 1, kClothLight);
    }
    c.outline(kInk);
    return c;
}

// The same animal from the front (toward the viewer) or from behind.
Canvas quadruped_front(int f, int body_w, int body_h, int head, bool back, bool ears_up) {
    Canvas c(kFrame, kFrame);
    // Seen end on, the animal is about two thirds as wide: whole-number division makes 10 into 7
    // and 8 into 6.
    const int w = body_w * 2 / 3 + 1;
    const int bx = 10 - w / 2, by = 17 - 2 - body_h;
    // The outer legs reach row 17 at f = 0 while the inner pair on the next line stops a row
    // short; at f = 1 it is the other way round.
    for (int lx : {bx + 1, bx + w - 2}) c.rect(lx, by + body_h - 1, 1, 18 - (by + body_h - 1) - (f == 0 ? 0 : 1), kClothShade);
    for (int lx : {bx + 2, bx + w - 3}) c.rect(lx, by + body_h - 1, 1, 18 - (by + body_h - 1) - (f == 0 ? 1 : 0), kClothShade);
    c.ellipse(bx, by, w, body_h, kCloth);
    c.hline(bx + 1, by + body_h - 2, w - 2, kClothShade);
    if (!back) {
        const int hx = 10 - head / 2, hy = by - head / 2 + 1;
        if (ears_up) {
            c.rect(hx, hy - 2, 1, 3, kCloth);
            c.rect(hx + head - 1, hy - 2, 1, 3, kCloth);
        } else {
            c.rect(hx - 1, hy + 1, 2, 3, kClothShade);
            c.rect(hx + head - 1, hy + 1, 2, 3, kClothShade);
        }
        // Drawn after the ears, so the head covers their lowest row and they seem to grow out of
        // it.
        c.ellipse(hx, hy, head, head, kCloth);
        c.set(hx + 1, hy + head / 2 - 1, kEyes);
        c.set(hx + head - 2, hy + head / 2 - 1, kEyes);
        c.set(9, hy + head / 2 + 1, kAccent);
        c.set(10, hy + head / 2 + 1, kAccent);
    } else {
        // From behind, the head is hidden by the body: only a tail that bobs by one row and the
        // tips of upright ears are drawn.
        c.set(9, by - 1 + f, kCloth);
        c.set(10, by - 2 + f, kCloth);
        if (ears_up) {
            c.rect(10 - head / 2, by - 3, 1, 3, kClothShade);
            c.rect(10 + head / 2 - 1, by - 3, 1, 3, kClothShade);
        }
    }
    c.outline(kInk);
    return c;
}

// The painters outline their own frames, so only the mirroring for the left is done here. The
// tail's length matters to the side view alone.
std::vector<gamekit::Pixels> quadruped(int body_w, int body_h, int head, bool long_tail, bool ears_up) {
    std::vector<gamekit::Pixels> frames;
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 2; ++f) {
            Canvas c = (d == kUp || d == kDown) ? quadruped_front(f, body_w, body_h, head, d == kUp, ears_up)
                                                : quadruped_side(f, body_w, body_h, head, long_tail, ears_up);
            if (d == kLeft) c = c.flipped();
            frames.push_back(c.pixels);
        }
    return frames;
}

std::vector<gamekit::Pixels> sheep() {
    std::vector<gamekit::Pixels> frames;
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 2; ++f) {
            Canvas c(kFrame, kFrame);
            const bool side = d == kRight || d == kLeft;
            int spread = f == 0 ? 1 : 0;
            if (side) {
                for (int lx : {4 - spread, 6 + spread, 12 - spread, 14 + spread}) c.rect(lx, 14, 1, 4, kLegs);
                // A woolly body of overlapping puffs.
                for (int x = 3; x <= 13; x += 3) c.ellipse(x, 6 + (x % 2), 5, 5, kCloth);
                // Joins the puffs above, whose tops alternate between rows 7 and 6, into one
                // fleece.
                c.ellipse(3, 8, 14, 7, kCloth);
                c.hline(5, 14, 10, kClothShade);
                c.rect(5, 7, 2, 1, kShine);
                // The face uses the skin shade slot, which walkabout_palettes() sets to a dark
                // grey for the sheep.
                c.ellipse(13, 5, 5, 6, kSkinShade);
                c.set(16, 7, kEyes);
                c.rect(13, 5, 2, 2, kClothShade);
            } else {
                // The outer legs are the longer pair at f = 0, the inner legs at f = 1, which
                // gives the walk from the front and behind.
                for (int lx : {6, 12}) c.rect(lx, 14, 1, 4 - (f == 0 ? 0 : 1), kLegs);
                for (int lx : {8, 11}) c.rect(lx, 14, 1, 4 - (f == 0 ? 1 : 0), kLegs);
                c.ellipse(4, 6, 12, 10, kCloth);
                for (int x = 4; x <= 12; x += 4) c.ellipse(x, 4, 5, 5, kCloth);
                c.hline(6, 15, 8, kClothShade);
                if (d == kDown) {
                    c.ellipse(7, 7, 6, 7, kSkinShade);
                    c.set(8, 9, kEyes);
                    c.set(11, 9, kEyes);
                    c.rect(5, 7, 2, 2, kClothShade);
                    c.rect(13, 7, 2, 2, kClothShade);
                    c.rect(8, 5, 4, 2, kShine);
                } else {
                    c.set(10, 5, kClothShade);
                    c.rect(7, 6, 3, 1, kShine);
                }
            }
            c.outline(kInk);
            if (d == kLeft) c = c.flipped();
            frames.push_back(c.pixels);
        }
    return frames;
}

std::vector<gamekit::Pixels> hen() {
    std::vector<gamekit::Pixels> frames;
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 2; ++f) {
            Canvas c(kFrame, kFrame);
            const bool side = d == kRight || d == kLeft;
            if (side) {
                // The legs stand in columns 9 and 11, then spread to 8 and 12. They are drawn
                // first so that the body covers their upper ends.
                c.rect(9 - f, 14, 1, 4, kAccent);
                c.rect(11 + f, 14, 1, 4, kAccent);
                c.ellipse(5, 8, 10, 7, kCloth);
                c.rect(4, 6, 3, 4, kCloth);  // tail feathers
                c.ellipse(11, 3, 5, 6, kCloth);
                c.rect(16, 6, 2, 1, kAccent);  // beak
                c.rect(12, 2, 3, 2, kHat);     // comb
                c.set(14, 5, kEyes);
                c.rect(7, 10, 5, 2, kClothShade);  // wing
            } else {
                // One leg is 4 rows long and the other 3, and f swaps them.
                c.rect(8, 14, 1, 4 - f, kAccent);
                c.rect(11, 14, 1, 3 + f, kAccent);
                c.ellipse(5, 7, 10, 8, kCloth);
                c.ellipse(7, 3, 6, 6, kCloth);
                c.rect(8, 1, 4, 2, kHat);
                if (d == kDown) {
                    c.set(8, 5, kEyes);
                    c.set(11, 5, kEyes);
                    c.rect(9, 6, 2, 2, kAccent);
                } else {
                    c.rect(8, 9, 4, 3, kClothShade);
                }
                c.rect(5, 9, 1, 4, kClothShade);
                c.rect(14, 9, 1, 4, kClothShade);
            }
            c.outline(kInk);
            if (d == kLeft) c = c.flipped();
            frames.push_back(c.pixels);
        }
    return frames;
}

std::vector<gamekit::Pixels> slime() {
    std::vector<gamekit::Pixels> frames;
    for (int d = 0; d < 4; ++d)
        for (int f = 0; f < 2; ++f) {
            Canvas c(kFrame, kFrame);
            // Squashed and stretched by turns.
            const int w = f == 0 ? 16 : 14, h = f == 0 ? 11 : 13;
            // Measuring up from row 18 keeps the slime on the ground: its top moves between rows 7
            // and 5 while its lowest row stays 17.
            c.ellipse(10 - w / 2, 18 - h, w, h, kCloth);
            c.rect(10 - w / 2 + 1, 17, w - 2, 1, kClothShade);
            c.ellipse(10 - w / 2 + 2, 18 - h + 1, 4, 3, kClothLight);
            c.set(10 - w / 2 + 3, 18 - h + 2, kShine);
            if (d != kUp) {
                // The eyes slide two columns toward the side it faces, so the left frames need no
                // mirroring and the highlight stays on the same side of the body.
                int shift = d == kRight ? 2 : d == kLeft ? -2 : 0;
                c.rect(7 + shift, 18 - h / 2 - 1, 2, 3, kEyes);
                c.rect(11 + shift, 18 - h / 2 - 1, 2, 3, kEyes);
                c.set(7 + shift, 18 - h / 2 - 1, kShine);
                c.set(11 + shift, 18 - h / 2 - 1, kShine);
            }
            c.outline(kInk);
            frames.push_back(c.pixels);
        }
    return frames;
}

// ---- palettes ----------------------------------------------------------------------

// A person's colours: skin ramp, hair, clothes, legs, shoes, accent and hat
// as (ramp, shade) pairs turned into master colours.
struct Look {
    int skin_ramp = kSkin;
    // Hair and cloth are given as a ramp and a shade, because person_palette() works out their
    // lighter and darker tones from them.
    int hair_ramp, hair_shade;
    int cloth_ramp, cloth_shade;
    // These are finished master colours, not shades. The looks below are filled in by position and
    // the fields are all plain numbers, so swapped values would still compile.
    int legs, shoes, accent, hat, hat_shade, shine = kWhite;
};

gamekit::Palette16 person_palette(const Look& l) {
    // The entries go by position and must follow the order of the palette slots. Shades are not
    // limited here, so hair_shade must be at least 4 and cloth_shade at least 3. Ash's red cloth
    // at shade 9 becomes 9, 6 and 12.
    return {0,
            shade(kGrey, 1),
            shade(l.skin_ramp, 12),
            shade(l.skin_ramp, 8),
            shade(l.hair_ramp, l.hair_shade),
            shade(l.hair_ramp, l.hair_shade - 4),
            shade(l.cloth_ramp, l.cloth_shade),
            shade(l.cloth_ramp, l.cloth_shade - 3),
            shade(l.cloth_ramp, l.cloth_shade + 3),
            l.legs,
            l.shoes,
            shade(kGrey, 2),
            l.accent,
            l.hat,
            l.shine,
            l.hat_shade};
}

// Body colours for animals and objects: the main ramp at three shades, then
// the eye, accent, second colour and shine.
gamekit::Palette16 body_palette(int ramp, int middle, int accent, int hat, int legs, int shine = kWhite) {
    // Starts from zeros; the hair slots stay that way, since the animals and objects do not draw
    // with them.
    gamekit::Palette16 p{};
    p[kInk] = shade(kGrey, 1);
    p[kSkinShade] = shade(kSkin, 8);
    p[kSkinLight] = shade(kSkin, 12);
    p[kCloth] = shade(ramp, middle);
    p[kClothShade] = shade(ramp, middle - 3);
    // Capped at 15, the top of a ramp: the hen's middle of 14 would otherwise ask for 17. The
    // darker tone has no such limit, so middle must be at least 3.
    p[kClothLight] = shade(ramp, middle + 3 > 15 ? 15 : middle + 3);
    p[kLegs] = legs;
    p[kShoes] = legs;
    p[kEyes] = shade(kGrey, 1);
    p[kAccent] = accent;
    p[kHat] = hat;
    p[kShine] = shine;
    p[kHatShade] = hat;
    return p;
}

}  // namespace

// Each set is stored under its picture number, so the order of these statements does not matter. A
// new picture needs an entry both here and in walkabout_palettes().
std::vector<std::vector<gamekit::Pixels>> walkabout_sets() {
    std::vector<std::vector<gamekit::Pixels>> sets(kWalkaboutCount);
    Person ash;
    ash.cape = true;
    Person bree;
    bree.long_hair = true;
    bree.hood = true;
    Person corin;
    corin.pointed_hat = true;
    corin.staff = true;
    Person dara;
    dara.long_hair = true;
    dara.skirt = true;
    Person elder;
    elder.beard = true;
    elder.staff = true;
    Person baker;
    baker.skirt = true;
    baker.apron = true;
    baker.long_hair = true;
    Person guard;
    guard.helmet = true;
    guard.spear = true;
    Person child;
    child.shorter = 2;
    sets[kAsh] = person(ash);
    sets[kBree] = person(bree);
    sets[kCorin] = person(corin);
    sets[kDara] = person(dara);
    sets[kElder] = person(elder);
    sets[kBaker] = person(baker);
    sets[kGuard] = person(guard);
    sets[kChild] = person(child);
    sets[kCrate] = same_frames(crate());
    sets[kChestClosed] = same_frames(chest(false));
    sets[kChestOpen] = same_frames(chest(true));
    sets[kGate] = same_frames(gate());
    sets[kDog] = dog();
    // Cat and rabbit share one painter: the rabbit is two columns shorter in the body and has a
    // single light pixel for a tail.
    sets[kCat] = quadruped(10, 6, 6, true, true);
    sets[kHen] = hen();
    sets[kSheep] = sheep();
    sets[kSlime] = slime();
    sets[kRabbit] = quadruped(8, 6, 6, false, true);
    sets[kBrazier] = brazier();
    sets[kCoin] = coin();
    Person wanderer;
    wanderer.hood = true;
    wanderer.staff = true;
    wanderer.cape = true;
    sets[kWanderer] = person(wanderer);
    return sets;
}

// The town and field maps give an NPC the same number for picture and palette, so the entries here
// must line up with the sets.
std::vector<gamekit::Palette16> walkabout_palettes() {
    std::vector<gamekit::Palette16> p(kWalkaboutCount);
    const int boots = shade(kWood, 4);
    p[kAsh] = person_palette({kSkin, kEarth, 6, kRed, 9, shade(kEarth, 5), boots, shade(kGold, 10), shade(kBlue, 6), shade(kBlue, 3)});
    p[kBree] = person_palette({kSkin, kGold, 12, kGreen, 8, shade(kWood, 6), boots, shade(kWood, 9), shade(kLeaf, 7), shade(kLeaf, 4)});
    p[kCorin] = person_palette({kSkin, kGrey, 11, kBlue, 9, shade(kBlue, 4), boots, shade(kGold, 11), shade(kPurple, 8), shade(kPurple, 5)});
    p[kDara] = person_palette({kSkin, kRoof, 5, kPurple, 9, shade(kPurple, 4), shade(kGrey, 3), shade(kGold, 11), shade(kPurple, 6), shade(kPurple, 3)});
    p[kElder] = person_palette({kSkin, kGrey, 13, kEarth, 8, shade(kEarth, 5), boots, shade(kWood, 8), shade(kEarth, 8), shade(kGrey, 6)});
    p[kBaker] = person_palette({kSkin, kWood, 7, kPink, 9, shade(kPink, 5), boots, shade(kRed, 8), shade(kGrey, 13), shade(kGrey, 10)});
    p[kGuard] = person_palette({kSkin, kEarth, 5, kBlue, 7, shade(kGrey, 5), shade(kGrey, 3), shade(kWood, 8), shade(kStone, 10), shade(kStone, 6)});
    p[kChild] = person_palette({kSkin, kGold, 9, kWater, 10, shade(kEarth, 7), boots, shade(kRed, 9), shade(kRed, 9), shade(kRed, 6)});
    p[kWanderer] = person_palette({kSkin, kGrey, 8, kSand, 8, shade(kEarth, 6), boots, shade(kWood, 8), shade(kEarth, 7), shade(kEarth, 4)});
    // Where a 0 is passed for the accent, hat or legs, the picture does not draw with that slot.
    p[kCrate] = body_palette(kWood, 9, shade(kGrey, 9), shade(kGrey, 9), 0, shade(kSand, 14));
    p[kChestClosed] = body_palette(kWood, 8, shade(kGold, 10), shade(kGold, 13), 0, shade(kGold, 14));
    // Wood and gold match the closed chest, so that the box looks the same once opened; only the
    // hat slot differs, and it colours something inside.
    p[kChestOpen] = body_palette(kWood, 8, shade(kGold, 10), shade(kRed, 10), 0, shade(kGold, 14));
    p[kGate] = body_palette(kWood, 8, shade(kGrey, 6), 0, 0, shade(kGrey, 10));
    p[kDog] = body_palette(kEarth, 10, shade(kGrey, 2), 0, 0);
    p[kCat] = body_palette(kGrey, 6, shade(kPink, 10), 0, 0);
    p[kHen] = body_palette(kSand, 14, shade(kGold, 10), shade(kRed, 9), shade(kGold, 10));
    p[kSheep] = body_palette(kGrey, 13, 0, 0, shade(kGrey, 3), kWhite);
    // Must come after the line above, which replaces the whole palette and would put the ordinary
    // skin tone back.
    p[kSheep][kSkinShade] = shade(kGrey, 4);
    p[kSlime] = body_palette(kGreen, 9, 0, 0, 0, kWhite);
    p[kRabbit] = body_palette(kSand, 11, shade(kPink, 11), 0, 0);
    p[kBrazier] = body_palette(kStone, 7, shade(kRoof, 10), shade(kGold, 12), 0, kWhite);
    p[kCoin] = body_palette(kGold, 10, shade(kGold, 7), 0, 0, shade(kGold, 15));
    return p;
}

}  // namespace demo
