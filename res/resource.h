#pragma once
// Resource ids of the viewer's pictures; the numbers are the ones the design fixes.

namespace res {

constexpr int IDI_APP = 5;
constexpr int IDB_LOST_CONNECTION = 189;
constexpr int IDB_ZOOM_4X = 191;
constexpr int IDB_ZOOM_5X = 192;
constexpr int IDB_ZOOM_6X = 193;
constexpr int IDB_ZOOM_8X = 194;
constexpr int IDB_ZOOM_10X = 195;
constexpr int IDB_ZOOM_12X = 196;
constexpr int IDB_ZOOM_15X = 197;
constexpr int IDB_COLOR_RED = 198;
constexpr int IDB_COLOR_WHITE = 199;
constexpr int IDB_HAND_L = 200;
constexpr int IDB_HAND_R = 202;
constexpr int IDB_HELP = 204;
constexpr int IDB_READ_ALOUD = 206;

} // namespace res
