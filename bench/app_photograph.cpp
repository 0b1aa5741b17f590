// Reports of the empty test square on the piece-test page while its photograph is large: the CPU
// per report with a camera-sized JPEG (4000 x 3000), unchanged, as while the tool stands idle, and
// rewritten before every report; the CPU per report with a truncated 8000 x 6000 progressive JPEG,
// which never decodes; and the resident memory that decoding a 16000 x 4000 progressive JPEG adds.
// The pictures are made at start in a temporary working folder; the window stands on one
// 1920 x 1080 screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageWriter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "Application.h"
#include "Boardlink.h"
#include "ResidentMemory.h"
#include "TempFolder.h"
#include "ZR1.h"
#include "ZR1State.h"

namespace {

enum class PictureKind { Camera, TruncatedProgressive, HugeProgressive };

// Smooth shading with sensor noise, so that the file decodes like a photograph.
void WritePicture(const std::filesystem::path& file, int width, int height, bool progressive) {
    QImage image(width, height, QImage::Format_RGB32);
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
    QImageWriter writer(QString::fromStdString(file.string()), "JPG");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        std::abort();
}

void Truncate(const std::filesystem::path& file) {
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

class PieceTestPage {
public:
    PieceTestPage() {
        const std::string screen = work_ / "screen.json";
        std::ofstream(screen) << R"({"screens": [{"name": "bench", "x": 0, "y": 0,
            "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str(), 1);
        setenv("APPDATA", appData_.Path().c_str(), 1);
        setenv("TAMBERLOW_REGISTRY_DIR", registry_.Path().c_str(), 1);
        std::filesystem::create_directories(EmptyPhotograph().parent_path());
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

    // Puts the photograph in place as the empty code's, written anew.
    void Use(PictureKind kind) {
        const std::filesystem::path made = Made(kind);
        std::filesystem::copy_file(made, EmptyPhotograph(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    static void ReportEmpty() {
        PT_pcode = EMPTY;
        PT_freq = 150;
        BoardEvent = BE_PIECETEST;
        OnBoardEvent();
        QApplication::processEvents();  // and show what changed
    }
    std::filesystem::path EmptyPhotograph() const {
        return std::filesystem::path(work_.Path()) / "Standard" / "Empty.jpg";
    }

private:
    std::filesystem::path Made(PictureKind kind) {
        auto found = made_.find(kind);
        if (found != made_.end())
            return found->second;
        const std::filesystem::path file =
            std::filesystem::path(pictures_.Path()) / (std::to_string(int(kind)) + ".jpg");
        switch (kind) {
            case PictureKind::Camera:
                WritePicture(file, 4000, 3000, false);
                break;
            case PictureKind::TruncatedProgressive:
                WritePicture(file, 8000, 6000, true);
                Truncate(file);
                break;
            case PictureKind::HugeProgressive:
                WritePicture(file, 16000, 4000, true);
                break;
        }
        return made_[kind] = file;
    }

    TempFolder appData_, registry_, work_, pictures_;
    std::map<PictureKind, std::filesystem::path> made_;
};

PieceTestPage& Page() {
    static PieceTestPage page;
    return page;
}

// Reports while the photograph stays as it is, as while the tool stands idle: the camera picture
// is shown, the truncated progressive one fails (every report after the first).
void EmptyReportPhotographUnchanged(benchmark::State& state, PictureKind kind) {
    PieceTestPage& page = Page();
    page.Use(kind);
    page.ReportEmpty();
    for (auto _ : state)
        page.ReportEmpty();
}
BENCHMARK_CAPTURE(EmptyReportPhotographUnchanged, Camera, PictureKind::Camera)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EmptyReportPhotographUnchanged, TruncatedProgressive,
                  PictureKind::TruncatedProgressive)
    ->Unit(benchmark::kMillisecond);

void EmptyReportPhotographRewritten(benchmark::State& state) {
    PieceTestPage& page = Page();
    page.Use(PictureKind::Camera);
    const std::filesystem::path file = page.EmptyPhotograph();
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::last_write_time(
            file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
        state.ResumeTiming();
        page.ReportEmpty();
    }
}
BENCHMARK(EmptyReportPhotographRewritten)->Unit(benchmark::kMillisecond);

// peak_MB: how far the resident set rose above what it was before the report; resident_MB: the
// peak of the whole process's resident set; shown: whether the report showed the photograph.
void EmptyReportHugeProgressiveMemory(benchmark::State& state) {
    PieceTestPage& page = Page();
    long peakKb = 0, residentKb = 0;
    bool shown = false;
    for (auto _ : state) {
        state.PauseTiming();
        page.Use(PictureKind::HugeProgressive);
        const long before = ProcessStatusKb("VmRSS");
        ResetPeakResident();
        state.ResumeTiming();
        page.ReportEmpty();
        state.PauseTiming();
        residentKb = std::max(residentKb, ProcessStatusKb("VmHWM"));
        peakKb = std::max(peakKb, ProcessStatusKb("VmHWM") - before);
        shown = Form1->Image1->Picture()->GetWidth() == 16000;
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024;
    state.counters["resident_MB"] = static_cast<double>(residentKb) / 1024;
    state.counters["shown"] = shown;
}
BENCHMARK(EmptyReportHugeProgressiveMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
