#pragma once
// The MD edit dialogs' pictures: title plates, the point bars and sliders
// with their knob (the arrows, which the hard-disk unit shows too, are
// res/edit_art.h), the fast-search strip and the swap button.
#include "platform/ui/gdi.h"

namespace res {

void DrawAbEraseTitle(plat::Dc& dc);     // 430: 120 x 20
void DrawCombineTitle(plat::Dc& dc);     // 431
void DrawDivideTitle(plat::Dc& dc);      // 432
void DrawMoveTitle(plat::Dc& dc);        // 434
void DrawUndoTitle(plat::Dc& dc);        // 963
void DrawLevelShiftTitle(plat::Dc& dc);  // 627
void DrawFadeInTitle(plat::Dc& dc);      // 438
void DrawFadeOutTitle(plat::Dc& dc);     // 552
void DrawLevelMeter(plat::Dc& dc);       // 893: 187 x 112, the empty meter
void DrawLevelMeterColumn(plat::Dc& dc); // 894: 1 x 112
void DrawLevelMeterLeft(plat::Dc& dc);   // 895: 1 x 112, the left channel's segments
void DrawLevelMeterRight(plat::Dc& dc);  // 896
void DrawLevelMeterEdge(plat::Dc& dc);   // 897-900: the frame strips around the meter
void DrawDivideSlider(plat::Dc& dc);     // 846: 285 x 36
void DrawDividePointBar(plat::Dc& dc);   // 847: 275 x 100
void DrawEditKnob(plat::Dc& dc);         // 848: 14 x 32, normal and pressed rows
void DrawAbRangeSlider(plat::Dc& dc);    // 851: 322 x 40
void DrawAPointBar(plat::Dc& dc);        // 852: 150 x 100
void DrawBPointBar(plat::Dc& dc);        // 853
void DrawBPointBarActive(plat::Dc& dc);  // 854
void DrawFastSearchStrip(plat::Dc& dc);  // 571: 48 x 68, two 24 x 17 cells, four rows
void DrawSwapButton(plat::Dc& dc);       // 588: 52 x 22
void DrawSwapButtonPressed(plat::Dc& dc);// 589
// The recording-level dialogs.
void DrawRecLevelTitle(plat::Dc& dc);    // 892: 170 x 20
void DrawRecLevelTrack(plat::Dc& dc);    // 901: 16 x 109, the slider's groove
void DrawRecLevelKnob(plat::Dc& dc);     // 902: 14 x 5
// The fade dialogs' bars.
void DrawStartPointBack(plat::Dc& dc);   // 526: 273 x 36
void DrawRateBarBack(plat::Dc& dc);      // 527: 273 x 114
void DrawFadeSpritesIn(plat::Dc& dc);    // 528: 96 x 111, knob, handle, caps, time wells
void DrawFadeSpritesOut(plat::Dc& dc);   // 529
void DrawFadeShapeFastIn(plat::Dc& dc);  // 536: 247 x 53
void DrawFadeShapeSteepIn(plat::Dc& dc); // 537: 230 x 53
void DrawFadeShapeFastOut(plat::Dc& dc); // 538: 247 x 53
void DrawFadeShapeSteepOut(plat::Dc& dc);// 539: 230 x 53
void DrawCurve1In(plat::Dc& dc);         // 680: 45 x 90, rows normal, lit, pressed
void DrawCurve2In(plat::Dc& dc);         // 681: 60 x 90
void DrawCurve3In(plat::Dc& dc);         // 682: 50 x 90
void DrawCurve1Out(plat::Dc& dc);        // 683
void DrawCurve2Out(plat::Dc& dc);        // 684
void DrawCurve3Out(plat::Dc& dc);        // 685

}  // namespace res
