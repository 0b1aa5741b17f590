// The reads of a start-up against settings files of 10 KB to 100 MB and registry stores of 10 KB
// to 10 MB:
// the 61 private-profile reads the main window makes (band limits, test settings, the piece-sort
// names, the reference and the first sort loaded twice), and the registry's reads at start and
// its writes at exit. The bulk of each file is one of three shapes: ordinary entries, empty lines
// or one long line, placed in the piece-sort section that is read most. peak_rss_MB is the
// process's peak resident memory after the run; the sizes run from small to large, so its growth
// from one size to the next is what the larger file cost. minor_faults counts the pages a
// start-up's reads faulted in: reads whose memory grows with the file show it here first.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "PrivateProfile.h"
#include "RegistryStore.h"

namespace {

enum Shape { Entries, EmptyLines, LongLine };
const char* const ShapeNames[] = {"entries", "empty_lines", "long_line"};

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return pattern;
    }();
    return folder;
}

// Writes the bulk in pieces, so that making a 10 MB file costs the process no 10 MB of memory.
void WriteBulk(std::ofstream& out, Shape shape, std::size_t bytes) {
    if (shape == LongLine) {
        out << "Remark=";
        const std::string piece(65536, 'x');
        for (std::size_t done = 0; done < bytes; done += piece.size())
            out << piece;
        out << "\r\n";
        return;
    }
    std::size_t done = 0;
    for (int line = 0; done < bytes; ++line) {
        const std::string text =
            shape == Entries ? "Note" + std::to_string(line) + "=checked by the night shift\r\n"
                             : "\r\n";
        out << text;
        done += text.size();
    }
}

std::string SettingsFile(Shape shape, std::size_t bytes) {
    const std::string path =
        Folder() + "/settings-" + ShapeNames[shape] + "-" + std::to_string(bytes) + ".ini";
    std::ofstream out(path, std::ios::binary);
    out << "[Frequencies]\r\n";
    for (int i = 0; i <= 16; ++i)
        out << "FREQ" << (i < 10 ? "0" : "") << i << "=" << 1000 + 50 * i << "\r\n";
    out << "[PieceTest]\r\nMinPercentage=20\r\nMaxPercentage=80\r\nTestSquare=36\r\n";
    out << "[Rotated]\r\nRotate=0\r\n";
    out << "[RefSet]\r\nREFPOS=ijkmlkjihhhhhhhhaaaaaaaaaaamgaaaaaaaaaaaaaaaaaabbbbbbbbcdegfedc\r\n";
    out << "[Standard]\r\nSETNAAM=Walnut\r\nIMAGESUBDIR=Walnut\r\n";
    for (const char* key : {"BKING", "WKING", "BQUEEN", "WQUEEN", "BROOK", "WROOK", "BKNIGHT",
                            "WKNIGHT", "BBISHOP", "WBISHOP", "BPAWN", "WPAWN"}) {
        out << key << "=Walnut " << key << "\r\n";
    }
    // EMPTY and PIECE1 to PIECE3 are missing, so their reads go through the whole section.
    WriteBulk(out, shape, bytes);
    out << "[Trelan1]\r\nSETNAAM=Maple\r\n";
    return path;
}

void StartupReads(const std::string& path) {
    const char* file = path.c_str();
    char text[255];
    for (int i = 16; i >= 0; --i) {
        char key[8];
        std::snprintf(key, sizeof key, "FREQ%02d", i);
        benchmark::DoNotOptimize(GetPrivateProfileIntA("Frequencies", key, 10, file));
    }
    for (const char* key : {"MinPercentage", "MaxPercentage", "TestSquare"})
        benchmark::DoNotOptimize(GetPrivateProfileIntA("PieceTest", key, 10, file));
    benchmark::DoNotOptimize(GetPrivateProfileIntA("Rotated", "Rotate", 0, file));
    GetPrivateProfileStringA("Standard", "SETNAAM", "Standaard", text, sizeof text, file);
    char reference[65];
    GetPrivateProfileStringA("RefSet", "REFPOS", "", reference, sizeof reference, file);
    for (const char* section : {"Trelan1", "Trelan2", "Trelan3", "Trelan4"})
        GetPrivateProfileStringA(section, "SETNAAM", "-", text, sizeof text, file);
    for (int load = 0; load < 2; ++load) {
        for (const char* key : {"IMAGESUBDIR", "BKING", "WKING", "BQUEEN", "WQUEEN", "BROOK",
                                "WROOK", "BKNIGHT", "WKNIGHT", "BBISHOP", "WBISHOP", "BPAWN",
                                "WPAWN", "EMPTY", "PIECE1", "PIECE2", "PIECE3"}) {
            GetPrivateProfileStringA("Standard", key, "", text, sizeof text, file);
        }
    }
    benchmark::DoNotOptimize(text);
}

void ReportMemory(benchmark::State& state) {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

long MinorFaults() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void BM_SettingsStartupReads(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    const std::string path = SettingsFile(shape, static_cast<std::size_t>(state.range(1)));
    state.SetLabel(ShapeNames[shape]);
    const long faultsBefore = MinorFaults();
    for (auto _ : state)
        StartupReads(path);
    state.counters["minor_faults"] = benchmark::Counter(
        static_cast<double>(MinorFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
    ReportMemory(state);
    std::filesystem::remove(path);
}

// A store whose bulk is keys of other programs; the tool's own key comes after it.
void MakeRegistryStore(Shape shape, std::size_t bytes) {
    const std::string folder =
        Folder() + "/registry-" + ShapeNames[shape] + "-" + std::to_string(bytes);
    std::filesystem::create_directories(folder);
    setenv("TAMBERLOW_REGISTRY_DIR", folder.c_str(), 1);
    for (const char* name : {"current-user.txt", "local-machine.txt"}) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out << "[Software\\Other\\Program]\n";
        WriteBulk(out, shape, bytes);
        out << "[Software\\Orvane\\Morvelin]\nAutoLoadSettings=dword:1\nFormWidth=dword:800\n"
               "FormHeight=dword:620\nFormTop=dword:50\nFormLeft=dword:60\nCOMPort=sz:\"COM3\"\n";
    }
}

const char* const RegistryKey = "Software\\Orvane\\Morvelin";

void BM_RegistryStartupReads(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    MakeRegistryStore(shape, static_cast<std::size_t>(state.range(1)));
    state.SetLabel(ShapeNames[shape]);
    for (auto _ : state) {
        // What the class library's registry does for the start-up: open (create) the key, read
        // five values, open the other root's key, read the port.
        RegistryCreateKey(RegistryRoot::CurrentUser, RegistryKey);
        for (const char* name :
             {"AutoLoadSettings", "FormWidth", "FormHeight", "FormTop", "FormLeft"}) {
            benchmark::DoNotOptimize(
                RegistryReadValue(RegistryRoot::CurrentUser, RegistryKey, name));
        }
        RegistryCreateKey(RegistryRoot::LocalMachine, RegistryKey);
        benchmark::DoNotOptimize(
            RegistryReadValue(RegistryRoot::LocalMachine, RegistryKey, "COMPort"));
    }
    ReportMemory(state);
}

void BM_RegistryExitWrites(benchmark::State& state) {
    const auto shape = static_cast<Shape>(state.range(0));
    MakeRegistryStore(shape, static_cast<std::size_t>(state.range(1)));
    state.SetLabel(ShapeNames[shape]);
    DWORD width = 800;
    for (auto _ : state) {
        RegistryCreateKey(RegistryRoot::CurrentUser, RegistryKey);
        for (const char* name :
             {"AutoLoadSettings", "FormHeight", "FormWidth", "FormTop", "FormLeft"}) {
            RegistryWriteValue(RegistryRoot::CurrentUser, RegistryKey, name,
                               {RegistryValueType::Dword, ++width, {}});
        }
        RegistryCreateKey(RegistryRoot::LocalMachine, RegistryKey);
        RegistryWriteValue(RegistryRoot::LocalMachine, RegistryKey, "COMPort",
                           {RegistryValueType::String, 0, "COM3"});
    }
    ReportMemory(state);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (int shape : {Entries, EmptyLines, LongLine}) {
        for (int bytes : {10 << 10, 1 << 20, 10 << 20})
            benchmark->Args({shape, bytes});
    }
    benchmark->Unit(benchmark::kMillisecond);
}

// Settings files also at sizes above the allocator's mapping threshold many times over, where
// memory that grows with the file costs a fresh mapping and its page faults on every read.
void SettingsSizes(benchmark::internal::Benchmark* benchmark) {
    for (int shape : {Entries, EmptyLines, LongLine}) {
        for (int bytes : {10 << 10, 1 << 20, 10 << 20, 40 << 20, 100 << 20})
            benchmark->Args({shape, bytes});
    }
    benchmark->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_SettingsStartupReads)->Apply(SettingsSizes);
BENCHMARK(BM_RegistryStartupReads)->Apply(Sizes);
BENCHMARK(BM_RegistryExitWrites)->Apply(Sizes);
