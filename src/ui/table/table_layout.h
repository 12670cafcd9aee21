#pragma once

#include <array>

namespace quillor::layout {

// Places in the playing area, in twips (15 twips are one pixel at the normal size). Positions are
// 0 Down (own seat), 1 Right, 2 Top, 3 Left.
struct Point {
    int x = 0;
    int y = 0;
};

constexpr int tileW = 315;  // upright tile; also the step along a row
constexpr int tileH = 405;  // upright tile's height, a sideways tile's width, the river row step

constexpr std::array<Point, 4> handOrigin{{{1020, 5010}, {7190, 5500}, {6800, 650}, {630, 140}}};
constexpr std::array<Point, 4> riverOrigin{
    {{2640, 3580}, {5810, 3920}, {5170, 2050}, {1920, 1400}}};
constexpr std::array<Point, 4> meldOrigin{{{6750, 5610}, {7740, 140}, {1140, 120}, {130, 5690}}};
constexpr std::array<Point, 4> firstDealerAt{
    {{4440, 4560}, {6750, 3150}, {4440, 1260}, {1050, 3150}}};
constexpr std::array<Point, 4> popupAt{{{3780, 3870}, {6540, 2370}, {3780, 600}, {870, 2370}}};
// Inside a player panel.
constexpr std::array<Point, 4> panelWindAt{{{1410, 990}, {1585, 795}, {1410, 600}, {1225, 795}}};

constexpr Point deadWallOrigin{3600, 2740};
constexpr Point actionAt{5600, 4460};

// The playing area at the normal window size, and the window around it.
constexpr int pictureW = 8310;
constexpr int pictureH = 7110;
constexpr int windowW = 8430;
constexpr int windowH = 9000;
// The window height counts its title bar; the rest is the panel strip and the playing area.
constexpr int titleBarH = 300;
constexpr int panelStripH = 1590;
constexpr int chatTop = 6180;
constexpr int chatH = 630;
constexpr int inputTop = 6810;
constexpr int inputH = 300;
constexpr int stripH = 480;

// Player panels along the top edge, by absolute seat.
constexpr std::array<int, 4> panelX{90, 2130, 4170, 6210};
constexpr int panelW = 2040;
constexpr int panelH = 1590;

// Places the layout leaves open, chosen to stay clear of hands, rivers and melds.
constexpr std::array<Point, 4> centreWindAt{{{6050, 5150}, {7250, 5830}, {7150, 670}, {640, 4850}}};
constexpr std::array<Point, 4> reachMarkAt{
    {{3555, 3370}, {5620, 2420}, {3555, 2520}, {2400, 2420}}};
constexpr Point roundMarkAt{1500, 700};
constexpr Point wallCountAt{2610, 2730};
constexpr std::array<Point, 2> stickLabelAt{{{3210, 2940}, {3210, 3120}}};
constexpr std::array<Point, 2> stickPictureAt{{{2580, 2960}, {2580, 3140}}};
constexpr Point timeLeftAt{3750, 4680};
constexpr Point nextTimeAt{3300, 4560};
constexpr Point nextGameAt{5220, 4560};
constexpr Point showTableAt{1080, 4560};
constexpr Point gameMenuAt{6960, 6210};
constexpr Point largeResultAt{1230, 1260};
constexpr Point smallResultAt{1230, 2130};
constexpr int largeResultW = 5745;
constexpr int largeResultH = 3225;
constexpr int smallResultW = 5715;
constexpr int smallResultH = 1575;
// The small window's one line of text, inside the window.
constexpr Point smallResultTextAt{300, 560};
// Below an own hand tile, where the cursor and the underlines go.
constexpr int underlineDrop = 545;
constexpr int cursorDrop = 430;
constexpr int hoverRaise = 60;

}  // namespace quillor::layout
