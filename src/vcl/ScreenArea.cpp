/*
 * Asks Qt for each screen's free area and folds those areas into the largest interior a window
 * could have.
 */
#include "ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

std::vector<QRect> FreeScreenAreas() {
    std::vector<QRect> areas;
    // Screens are queried only under a QGuiApplication; any other application gets an empty list.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back(primary->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.push_back(screen->availableGeometry());
    }
    return areas;
}

std::optional<QSize> LargestWindowInside(const QMargins& frame) {
    const std::vector<QRect> areas = FreeScreenAreas();
    if (areas.empty())
        return std::nullopt;
    QSize largest(0, 0);
    // Width and height are maximised separately: 1920x1040 and 1280x1400 give 1920x1400, which may
    // fit no single screen.
    for (const QRect& area : areas)
        largest = largest.expandedTo(area.size());
    return QSize(std::max(0, largest.width() - frame.left() - frame.right()),
                 std::max(0, largest.height() - frame.top() - frame.bottom()));
}
