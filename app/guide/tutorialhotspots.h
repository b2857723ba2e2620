// Where the tutorial's drawn buttons lie on its eleven pictures, at both
// picture sizes: the tutorial window places its invisible hotspots there,
// and the build's picture painter draws the buttons at the same places.
// Plain data, header only (the painter is a host tool without the client).
#pragma once

namespace tutorial {

struct Box
{
    int x, y, w, h; // w == 0: hidden
};

struct PageSpots
{
    Box next; // "labelXyb"
    Box leave; // "labelTcjc"
};

struct ModeSpots
{
    int width, height; // picture size
    PageSpots pages[11];
    Box close; // page 0: the close mark ("labelClose")
    Box jumps[3]; // page 0: to pictures 1, 3 and 6 ("labelStep1".."labelStep3")
};

constexpr int kPageCount = 11;
constexpr int kJumpTargets[3] = {1, 3, 6};
constexpr Box kHidden {0, 0, 0, 0};

constexpr ModeSpots kLarge {1200, 800,
    {
        {{492, 649, 217, 50}, kHidden}, {{545, 437, 251, 50}, {917, 567, 217, 50}},
        {{615, 384, 77, 30}, {917, 395, 218, 50}}, {{1059, 67, 117, 30}, {816, 484, 217, 50}},
        {{615, 471, 77, 30}, {916, 513, 217, 50}}, {{350, 180, 826, 70}, {827, 440, 217, 50}},
        {{165, 243, 285, 50}, {957, 640, 217, 50}}, {{608, 463, 77, 30}, {957, 640, 217, 50}},
        {{170, 282, 273, 40}, {957, 640, 217, 50}}, {{834, 651, 77, 32}, {957, 640, 217, 50}},
        {kHidden, {957, 640, 217, 50}}, // the leave button stays where page 9 put it
    },
    {1067, 113, 24, 20}, {{226, 346, 85, 85}, {442, 346, 85, 85}, {655, 346, 85, 85}}};

constexpr ModeSpots kSmall {873, 546,
    {
        {{358, 442, 159, 37}, kHidden},
        {{398, 304, 183, 36}, {667, 402, 158, 36}},
        {{448, 265, 57, 21}, {668, 274, 159, 36}},
        {{770, 48, 85, 22}, {595, 354, 159, 38}},
        {{449, 343, 55, 22}, {668, 374, 159, 38}},
        {{253, 133, 604, 48}, {604, 322, 159, 38}},
        {{120, 178, 208, 36}, {699, 469, 159, 38}},
        {{442, 338, 55, 22}, {699, 469, 159, 38}},
        {{125, 206, 200, 30}, {699, 469, 159, 38}},
        {{607, 475, 55, 22}, {699, 469, 159, 38}},
        {kHidden, {699, 469, 159, 38}},
    },
    {777, 51, 24, 20}, {{166, 222, 60, 60}, {322, 222, 60, 60}, {478, 222, 60, 60}}};

} // namespace tutorial
