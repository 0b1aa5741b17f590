#pragma once
// The chess diagram with its fields open to the tests, and helpers to look at its picture.
#include <QImage>
#include <cstring>
#include <functional>
#include <string>

#include "ChessDiagram.h"

class DiagramProbe : public TChessDiagram {
public:
    using TChessDiagram::FAnimationSpeed;
    using TChessDiagram::FBoardLeft;
    using TChessDiagram::FBoardRect;
    using TChessDiagram::FBoardTop;
    using TChessDiagram::FBorderWidth;
    using TChessDiagram::FHLFrom;
    using TChessDiagram::FHLTo;
    using TChessDiagram::FImageList;
    using TChessDiagram::FImageSize;
    using TChessDiagram::FLastBoardSize;
    using TChessDiagram::FLastPosition;
    using TChessDiagram::FPosition;
    using TChessDiagram::FSelected;
    using TChessDiagram::FSquareSize;
    using TChessDiagram::TChessDiagram;

    // A diagram of the given size, painted once.
    static std::unique_ptr<DiagramProbe> Painted(int width, int height) {
        auto diagram = std::make_unique<DiagramProbe>(nullptr);
        diagram->SetBounds(0, 0, width, height);
        diagram->Paint();
        return diagram;
    }

    TColor Pixel(int x, int y) { return Canvas()->GetPixel(x, y); }

    // A control of the same size painted afresh with the same pieces and marks.
    std::unique_ptr<DiagramProbe> Repainted() {
        auto fresh = Painted(GetWidth(), GetHeight());
        std::memcpy(fresh->FSelected, FSelected, 64);
        fresh->SetPosition(FPosition);
        fresh->Paint();
        return fresh;
    }

    QImage Picture() {
        return BitmapToQImage(
            static_cast<const GdiBitmap*>(GetCurrentObject(Canvas()->GetHandle(), OBJ_BITMAP)));
    }
};

// How many drawing steps (fills, texts, pieces) an action runs on the diagram's canvas.
inline int CountSteps(DiagramProbe& diagram, const std::function<void()>& action) {
    int steps = 0;
    diagram.Canvas()->OnChange = [&steps](TObject*) { ++steps; };
    action();
    diagram.Canvas()->OnChange = nullptr;
    return steps;
}

// The folder that CTest names for pictures made by tests (the working folder without it).
std::string TestOutputFolder();
