#pragma once
// The room the screens give windows: the limit of a form's bounds and of the scale a stretched
// picture is decoded at. All in logical pixels.
#include <QMargins>
#include <QRect>
#include <optional>
#include <vector>

// The free area of each screen (without panels and docks), the primary screen's first; none when
// no GUI application runs.
std::vector<QRect> FreeScreenAreas();

// The most a window's inside can take on any screen: the largest width and the largest height of
// the free areas, less the frame the desktop draws around the window; nullopt without screens.
std::optional<QSize> LargestWindowInside(const QMargins& frame = {});
