// Settings: the window's bounds, the automatic connection and the port in the registry; band
// limits, the accepted window, the test square, the rotation, the piece sorts and the reference
// set in the settings file.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "PrivateProfile.h"
#include "QtText.h"
#include "Registry.h"
#include "WinPath.h"
#include "ZR1.h"
#include "ZR1State.h"

namespace {
const char* const RegistryKey = "Software\\Orvane\\Morvelin\\";

// Text keys are read into a buffer of this size: at most 254 characters are taken.
constexpr DWORD TextBufferSize = 255;

struct NameKey {
    const char* key;
    int code;
    const char* defaultName;
};
const NameKey PieceNameKeys[16] = {
    {"BKING", BKING, "Black King"},       {"WKING", WKING, "White King"},
    {"BQUEEN", BQUEEN, "Black Queen"},    {"WQUEEN", WQUEEN, "White Queen"},
    {"BROOK", BROOK, "Black Rook"},       {"WROOK", WROOK, "White Rook"},
    {"BKNIGHT", BKNIGHT, "Black Knight"}, {"WKNIGHT", WKNIGHT, "White Knight"},
    {"BBISHOP", BBISHOP, "Black Bishop"}, {"WBISHOP", WBISHOP, "White Bishop"},
    {"BPAWN", BPAWN, "Black Pawn"},       {"WPAWN", WPAWN, "White Pawn"},
    {"EMPTY", EMPTY, "Empty..."},         {"PIECE1", PIECE1, "PIECE1"},
    {"PIECE2", PIECE2, "PIECE2"},         {"PIECE3", PIECE3, "PIECE3"},
};

std::string ReadText(const char* section, const char* key, const char* defaultValue,
                     const std::string& path) {
    char buffer[TextBufferSize];
    GetPrivateProfileStringA(section, key, defaultValue, buffer, sizeof buffer, path.c_str());
    return buffer;
}

int ReadInt(const char* section, const char* key, int defaultValue, const std::string& path) {
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, path.c_str()));
}

// The stored form holds one letter per square, 'a' + code. A value that stops short leaves the
// squares after its end empty.
void ReadReference(const std::string& path) {
    char text[65] = {};
    const DWORD length =
        GetPrivateProfileStringA("RefSet", "REFPOS", "", text, sizeof text, path.c_str());
    if (length == 0) {
        std::memcpy(Reference, DefaultReference, sizeof DefaultReference);
    } else {
        for (DWORD i = 0; i < 64; ++i)
            Reference[i] = i < length ? static_cast<PieceCode>(text[i] - 97) : EMPTY;
    }
    Reference[64] = 0;
}
}  // namespace

// A name that does not fit is not taken: cut short it could name another port.
void SetComPort(const std::string& name) {
    if (name.size() < sizeof ComPort)
        std::strcpy(ComPort, name.c_str());
    else
        ComPort[0] = '\0';
}

std::string SettingsFilePath() {
    return AppDataFolder() + "/ZRstandaard.ini";
}

void LoadRegistrySettings() {
    TRegistry registry;
    try {
        if (registry.OpenKey(RegistryKey, true)) {
            Form1->ReconnectAtStart->SetChecked(registry.ReadBool("AutoLoadSettings"));
            Form1->SetWidth(registry.ReadInteger("FormWidth"));
            Form1->SetHeight(registry.ReadInteger("FormHeight"));
            Form1->SetTop(registry.ReadInteger("FormTop"));
            Form1->SetLeft(registry.ReadInteger("FormLeft"));
        }
        if (Form1->ReconnectAtStart->GetChecked()) {
            registry.SetRootKey(HKEY_LOCAL_MACHINE);
            if (registry.OpenKey(RegistryKey, true))
                SetComPort(registry.ReadString("COMPort"));
        }
    } catch (...) {
        // A missing or damaged value ends the load; what was read stays.
    }
}

void SaveRegistrySettings() {
    TRegistry registry;
    try {
        registry.OpenKey(RegistryKey, true);
        registry.WriteInteger("AutoLoadSettings", Form1->ReconnectAtStart->GetChecked() ? 1 : 0);
        registry.WriteInteger("FormHeight", Form1->GetHeight());
        registry.WriteInteger("FormWidth", Form1->GetWidth());
        registry.WriteInteger("FormTop", Form1->GetTop());
        registry.WriteInteger("FormLeft", Form1->GetLeft());
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        registry.OpenKey(RegistryKey, true);
        registry.WriteString("COMPort", ComPort);
    } catch (...) {
        // A store that cannot be written ends the save.
    }
}

void ReadPieceTestSettings() {
    const std::string path = SettingsFilePath();
    for (int i = 16; i >= 0; --i) {
        char key[8];
        std::snprintf(key, sizeof key, "FREQ%02d", i);
        Freq[i] = GetPrivateProfileIntA("Frequencies", key, 10, path.c_str());
    }
    MinPercentage = ReadInt("PieceTest", "MinPercentage", 10, path);
    MaxPercentage = ReadInt("PieceTest", "MaxPercentage", 90, path);
    TestSquare = ReadInt("PieceTest", "TestSquare", 0, path);
    Rotate = ReadInt("Rotated", "Rotate", 0, path);
}

void LayOutAcceptedWindow() {
    // Percentages far outside 0 to 100 would overflow or make huge panels; edges more than one
    // bar's width beyond the bar look the same as edges at that distance.
    const std::int64_t barWidth = Form1->PanelMinMax->GetWidth();
    auto edge = [barWidth](int percentage) {
        return static_cast<int>(
            std::clamp<std::int64_t>(barWidth * percentage / 100, -barWidth, 2 * barWidth));
    };
    const int left = edge(MinPercentage);
    Form1->PanelOKRange->SetLeft(left);
    Form1->PanelOKRange->SetWidth(std::max(0, edge(MaxPercentage) - left));
}

void ReadPieceSortsAndReference() {
    const std::string path = SettingsFilePath();
    TStrings* items = Form1->SetSelectGroup1->Items();
    PieceSortSections.clear();
    items->Add(ReadText(SetSections[0], "SETNAAM", "Standaard", path));
    PieceSortSections.push_back(0);
    ReadReference(path);
    for (int section = 1; section < 5; ++section) {
        const std::string name = ReadText(SetSections[section], "SETNAAM", "-", path);
        if (name == "-")
            continue;
        items->Add(name);
        PieceSortSections.push_back(section);
    }
}

void LoadPieceSort(int item) {
    if (item < 0 || item >= static_cast<int>(PieceSortSections.size()))
        return;
    const std::string path = SettingsFilePath();
    const char* section = SetSections[PieceSortSections[static_cast<std::size_t>(item)]];
    ImageSubDir = ReadText(section, "IMAGESUBDIR", "Standard", path);
    for (const NameKey& name : PieceNameKeys)
        PieceNames[name.code] = ReadText(section, name.key, name.defaultName, path);
    // The log is UTF-8 whatever the settings file holds.
    const std::string caption = ToUtf8(Form1->SetSelectGroup1->Items()->Get(item));
    AppendLog(("Changes/Start," + LogDateTime() + " " + caption + "\n").c_str());
}

void TForm1::SetSelectGroup1Click(TObject*) {
    LoadPieceSort(SetSelectGroup1->GetItemIndex());
}
