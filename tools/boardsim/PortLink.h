#pragma once
// A port name registered in a folder of port links for as long as the object lives.
#include <filesystem>
#include <string>

class PortLink {
public:
    // Creates `folder` when missing and the link folder/name -> target. Throws
    // std::runtime_error when the name is taken or the link cannot be made.
    PortLink(std::filesystem::path folder, std::string name, std::string target);
    ~PortLink();  // removes the link, if it still points where it was made to
    PortLink(const PortLink&) = delete;
    PortLink& operator=(const PortLink&) = delete;

    const std::string& Name() const { return name_; }
    std::filesystem::path Path() const { return folder_ / name_; }

private:
    std::filesystem::path folder_;
    std::string name_;
    std::string target_;
};
