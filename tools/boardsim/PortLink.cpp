/*
 * Registers a port as a symbolic link folder/name pointing at the target, and removes it when the
 * object ends.
 */
#include "PortLink.h"

#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

PortLink::PortLink(fs::path folder, std::string name, std::string target)
    : folder_(std::move(folder)), name_(std::move(name)), target_(std::move(target)) {
    std::error_code error;
    fs::create_directories(folder_, error);
    fs::create_symlink(target_, Path(), error);
    if (error) {
        throw std::runtime_error("cannot register " + Path().string() + ": " + error.message());
    }
}

PortLink::~PortLink() {
    std::error_code error;
    // A link that now points elsewhere is left alone.
    if (fs::read_symlink(Path(), error) == target_ && !error) {
        fs::remove(Path(), error);
    }
}
