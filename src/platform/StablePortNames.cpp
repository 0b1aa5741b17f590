#include "StablePortNames.h"

#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <sstream>

#include "AsciiCase.h"
#include "FileUpdate.h"
#include "Folders.h"
#include "WholeFile.h"

namespace fs = std::filesystem;

namespace {

// "COM12 usb 0403:6001 A10K 00" -> 12 and the identity; nothing for any other line.
bool ParseLine(const std::string& line, int& number, std::string& identity) {
    if (line.size() < 5 || !EqualIgnoringAsciiCase(std::string_view(line).substr(0, 3), "COM")) {
        return false;
    }
    const char* first = line.data() + 3;
    const char* last = line.data() + line.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end == first || end == last || *end != ' ' || number < 1 ||
        number > kMaxStablePortNumber) {
        return false;
    }
    identity.assign(end + 1, last);
    return !identity.empty();
}

using Numbers = std::map<std::string, int>;  // identity -> number

Numbers ParseNumbers(const std::string& content) {
    Numbers numbers;
    std::istringstream in(content);
    std::string line;
    while (std::getline(in, line)) {
        int number = 0;
        std::string identity;
        if (ParseLine(line, number, identity)) {
            numbers.emplace(identity, number);  // the first line for a device counts
        }
    }
    return numbers;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string Written(const Numbers& numbers) {
    std::string content;
    for (const auto& [identity, number] : numbers) {
        content += "COM" + std::to_string(number) + " " + identity + "\n";
    }
    return content;
}

// Names the devices from `numbers`, adding the numbers of devices seen for the first time; true
// when it added any.
bool Assign(std::vector<DiscoveredSerialDevice>& devices, Numbers& numbers,
            const std::vector<std::string>& reservedNames) {
    std::set<std::string> unavailable;  // upper-case names no new device may take
    for (const auto& [identity, number] : numbers) {
        unavailable.insert("COM" + std::to_string(number));
    }
    for (const std::string& name : reservedNames) {
        unavailable.insert(Upper(name));
    }
    std::set<int> usedThisRun;
    bool added = false;
    auto lowestFree = [&]() -> int {
        for (int n = 1; n <= kMaxStablePortNumber; ++n) {
            if (!unavailable.contains("COM" + std::to_string(n))) {
                return n;
            }
        }
        return 0;
    };
    for (DiscoveredSerialDevice& device : devices) {
        auto known = numbers.find(device.identity);
        int number = known != numbers.end() ? known->second : 0;
        if (number == 0 || usedThisRun.contains(number)) {
            number = lowestFree();
            if (number == 0) {
                continue;  // all numbers taken: the device stays out of the table
            }
            unavailable.insert("COM" + std::to_string(number));
            if (known == numbers.end()) {
                numbers.emplace(device.identity, number);
                added = true;
            }
        }
        usedThisRun.insert(number);
        device.info.portName = "COM" + std::to_string(number);
        device.info.friendlyName = device.kind + " (" + device.info.portName + ")";
    }
    std::erase_if(devices, [](const auto& device) { return device.info.portName.empty(); });
    return added;
}

}  // namespace

void AssignStablePortNames(std::vector<DiscoveredSerialDevice>& devices, const fs::path& mapFile,
                           const std::vector<std::string>& reservedNames) {
    const std::vector<DiscoveredSerialDevice> found = devices;
    Numbers numbers =
        ParseNumbers(mapFile.empty() ? "" : ReadWholeFile(mapFile.string()).value_or(""));
    if (!Assign(devices, numbers, reservedNames) || mapFile.empty()) {
        return;
    }
    // New devices are numbered again from the file as it is under the writers' lock, so that two
    // programs that see new devices at once never give one number to two devices.
    CreateFolders(mapFile.parent_path().string());
    UpdateFile(mapFile.string(), [&](const std::string& content) {
        Numbers current = ParseNumbers(content);
        devices = found;
        return Assign(devices, current, reservedNames) ? Written(current) : content;
    });
}
