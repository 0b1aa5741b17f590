#pragma once
// The main window in a test: the settings file and the log in a temporary application-data
// folder, the registry in another, a clock that does not wait, and the sounds recorded instead of
// played. Start() creates the window as the program does.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "Application.h"
#include "Boardlink.h"
#include "FakeClock.h"
#include "RegistryStore.h"
#include "TempFolder.h"
#include "WinSound.h"
#include "ZR1.h"
#include "ZR1State.h"

class WindowTest : public ::testing::Test {
protected:
    static constexpr const char* RegistryKey = "Software\\Orvane\\Morvelin";

    void SetUp() override {
        setenv("APPDATA", appData.Path().c_str(), 1);
        setenv("TAMBERLOW_REGISTRY_DIR", registry.Path().c_str(), 1);
        SetSoundSink([this](const SoundEvent& sound) { sounds.push_back(sound); });
        Application->Initialize();
        Application->SetTitle("Tamberlow");
    }

    void TearDown() override {
        Application->DestroyComponents();
        Form1 = nullptr;
        ComClose();
        SetSoundSink({});
        unsetenv("APPDATA");
        unsetenv("TAMBERLOW_REGISTRY_DIR");
    }

    void Start() { Application->CreateForm(Form1); }

    void WriteSettings(const std::string& content) { appData.Write("ZRstandaard.ini", content); }

    static void StoreDword(const char* name, DWORD value) {
        RegistryWriteValue(RegistryRoot::CurrentUser, RegistryKey, name,
                           {RegistryValueType::Dword, value, {}});
    }
    static void StorePort(const std::string& port) {
        RegistryWriteValue(RegistryRoot::LocalMachine, RegistryKey, "COMPort",
                           {RegistryValueType::String, 0, port});
    }
    // The automatic connection on a stored port, with the window's bounds.
    static void StoreConnection(const std::string& port) {
        StoreDword("AutoLoadSettings", 1);
        StoreDword("FormWidth", 800);
        StoreDword("FormHeight", 620);
        StoreDword("FormTop", 50);
        StoreDword("FormLeft", 60);
        StorePort(port);
    }
    static std::optional<RegistryValue> Stored(RegistryRoot root, const char* name) {
        return RegistryReadValue(root, RegistryKey, name);
    }

    std::string LogText() const { return appData.Read("ZRlogfile.txt"); }
    // The log's lines without their CR LF.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::string text = LogText();
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    TempFolder appData;
    TempFolder registry;
    FakeClock clock;
    std::vector<SoundEvent> sounds;
};

// "Run,16 Dec 2026 13:23:34" -> "Run,": the event's name, for comparing lines without the time.
inline std::string EventOf(const std::string& line) {
    return line.substr(0, line.find(',') + 1);
}
