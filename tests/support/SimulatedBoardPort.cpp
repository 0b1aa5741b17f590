#include "SimulatedBoardPort.h"

#include <cstdlib>

#include "PortTable.h"

SimulatedBoardPort::SimulatedBoardPort(std::string portName) {
    if (const char* links = std::getenv("TAMBERLOW_PORT_LINKS")) {
        previousLinks_ = links;
    }
    setenv("TAMBERLOW_PORT_LINKS", folder_.Path().c_str(), 1);
    SetDeviceSource([] { return std::vector<SerialDeviceInfo>{}; });
    link_ = std::make_unique<PortLink>(folder_.Path(), std::move(portName), board_.DevicePath());
}

SimulatedBoardPort::~SimulatedBoardPort() {
    link_.reset();
    SetDeviceSource({});
    if (previousLinks_) {
        setenv("TAMBERLOW_PORT_LINKS", previousLinks_->c_str(), 1);
    } else {
        unsetenv("TAMBERLOW_PORT_LINKS");
    }
}
