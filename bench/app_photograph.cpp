// CPU per report of the empty test square on the piece-test page while its photograph is a
// camera-sized JPEG (4000 x 3000, made at start in a temporary working folder): unchanged, as
// while the tool stands idle, and rewritten before every report.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "Application.h"
#include "Boardlink.h"
#include "TempFolder.h"
#include "ZR1.h"
#include "ZR1State.h"

namespace {

// Smooth shading with sensor noise, so that the file decodes like a photograph.
void WriteCameraPicture(const std::filesystem::path& file) {
    QImage image(4000, 3000, QImage::Format_RGB32);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-12, 12);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int shade = (x / 16 + y / 12) % 200 + grain(noise);
            row[x] = qRgb(std::clamp(shade + 40, 0, 255), std::clamp(shade, 0, 255),
                          std::clamp(255 - shade, 0, 255));
        }
    }
    std::filesystem::create_directories(file.parent_path());
    image.save(QString::fromStdString(file.string()), "JPG", 90);
}

class PieceTestPage {
public:
    PieceTestPage() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("APPDATA", appData_.Path().c_str(), 1);
        setenv("TAMBERLOW_REGISTRY_DIR", registry_.Path().c_str(), 1);
        WriteCameraPicture(std::filesystem::path(work_.Path()) / "Standard" / "Empty.jpg");
        std::filesystem::current_path(work_.Path());
        Application->Initialize();
        Application->CreateForm(Form1);
        for (TTimer* timer : {Form1->Timer1, Form1->Timer2, Form1->Timer3})
            timer->SetEnabled(false);
        Form1->PageControl1->SetActivePageIndex(1);
        Form1->Show();
        QApplication::processEvents();
    }
    ~PieceTestPage() {
        std::filesystem::current_path(work_.Path() + "/..");
        Application->DestroyComponents();
    }

    static void ReportEmpty() {
        PT_pcode = EMPTY;
        PT_freq = 150;
        BoardEvent = BE_PIECETEST;
        OnBoardEvent();
        QApplication::processEvents();  // and show what changed
    }
    std::filesystem::path Photograph() const {
        return std::filesystem::path(work_.Path()) / "Standard" / "Empty.jpg";
    }

private:
    TempFolder appData_, registry_, work_;
};

PieceTestPage& Page() {
    static PieceTestPage page;
    return page;
}

void EmptyReportPhotographUnchanged(benchmark::State& state) {
    PieceTestPage& page = Page();
    page.ReportEmpty();
    for (auto _ : state)
        page.ReportEmpty();
}
BENCHMARK(EmptyReportPhotographUnchanged)->Unit(benchmark::kMillisecond);

void EmptyReportPhotographRewritten(benchmark::State& state) {
    PieceTestPage& page = Page();
    const std::filesystem::path file = page.Photograph();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::last_write_time(
            file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
        state.ResumeTiming();
        page.ReportEmpty();
    }
}
BENCHMARK(EmptyReportPhotographRewritten)->Unit(benchmark::kMillisecond);

}  // namespace
