#pragma once

#include "Theme/Theme.h"

namespace tessary {

// The layout constants of the shared controls. Suffixes: PadV/PadH padding, Gap spacing between children,
// Radius corner radius, Shadow hard-shadow offset.
struct Theme::Metrics {
    // top strip
    static constexpr double bezelHeight = 64;
    // cards
    static constexpr double cardRadius = 14;
    static constexpr double cardPadV = 16;
    static constexpr double cardPadH = 18;
    static constexpr double cardTitleGap = 4;
    // page header
    static constexpr double titleSubGap = 3;
    static constexpr double subBelow = 20;
    // settings rows
    static constexpr double srowPadV = 11;
    static constexpr double srowGap = 12;
    static constexpr double srowSubGap = 1;
    // dictation rows and their bubbles
    static constexpr double hbubbleRadius = 10;
    static constexpr double hbubblePadV = 15;
    static constexpr double hbubblePadH = 14;
    static constexpr double hbubbleGap = 12;
    static constexpr double hrowGap = 12;
    static constexpr double hrowMetaGap = 4;
    // buttons
    static constexpr double btnPadV = 9;
    static constexpr double btnPadH = 14;
    static constexpr double btnRadius = 11;
    static constexpr double btnShadow = 3;
    static constexpr double btnShadowHover = 4;
    // selection chips
    static constexpr double selchipPadV = 8;
    static constexpr double selchipPadH = 13;
    static constexpr double selchipRadius = 10;
    static constexpr double selchipGap = 7;
    static constexpr double selchipShadow = 2;
    // segment control
    static constexpr double segPadV = 8;
    static constexpr double segPadH = 16;
    static constexpr double segRadius = 10;
    static constexpr double segShadow = 2;
    // key chips
    static constexpr double kbdRadius = 6;
    static constexpr double kbdBorderBottom = 3;
    static constexpr double kbdPadV = 5;
    static constexpr double kbdPadH = 9;
    // icon buttons
    static constexpr double iconBtn = 29;
    static constexpr double iconBtnRadius = 8;
    static constexpr double iconBtnPadH = 9;
    // switch
    static constexpr double tglW = 46;
    static constexpr double tglH = 26;
    static constexpr double tglKnob = 21;
    // sidebar column
    static constexpr double sidebarPadTop = 10;
    static constexpr double sidebarPadBottom = 12;
    static constexpr double sidebarPadH = 10;
    static constexpr double sidebarColumnGap = 2;
    // sidebar brand row
    static constexpr double brandGap = 9;
    static constexpr double brandMark = 40;
    static constexpr double brandWordmark = 24;
    static constexpr double brandPadTop = 0;
    static constexpr double brandPadH = 0;
    static constexpr double brandPadBottom = 10;
    // sidebar group labels
    static constexpr double groupH = 8;
    static constexpr double groupSlotH = 24;
    // sidebar items
    static constexpr double sitemGap = 9;
    static constexpr double sitemPadH = 11;
    static constexpr double sitemRadius = 10;
    static constexpr double sitemIcon = 18;
    static constexpr double sitemLabel = 15;
    static constexpr double sitemHeight = 39;
    static constexpr double sitemCollapsedBox = 40;
    // sidebar footer
    static constexpr double footPadTop = 8;
    static constexpr double footPadBottom = 2;
    // window
    static constexpr double windowCornerRadius = 10;
    static constexpr double contentCornerRadius = 14;
    // stat band
    static constexpr double statPadV = 16;
    static constexpr double statPadH = 18;
    // models page
    static constexpr double mbadge = 42;
    static constexpr double mbadgeRadius = 11;
    static constexpr double modelrowGap = 14;
    static constexpr double modelrowPadV = 13;
    // vocabulary and replacement lists
    static constexpr double vrowGap = 10;
    static constexpr double vrowPadV = 9;
    static constexpr double addrowGap = 9;
    static constexpr double addrowTop = 13;
};

} // namespace tessary
