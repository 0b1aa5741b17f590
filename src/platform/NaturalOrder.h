/*
 * NaturalLess splits each name into a text part and its trailing run of digits. It compares the
 * texts ignoring ASCII case, then the numbers by value, then the whole names byte by byte. That
 * last step keeps names that differ only in case or leading zeros from counting as equal.
 */
#pragma once
// Orders names the way people count: "COM2" before "COM10", letters ignoring case.
#include <cctype>
#include <string_view>
#include <tuple>

#include "AsciiCase.h"

inline bool NaturalLess(std::string_view a, std::string_view b) {
    auto split = [](std::string_view name) {
        std::size_t digits = name.size();
        // "COM10" splits into "COM" and "10"; "A1B" has no trailing digits, so its number is "".
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) {
            --digits;
        }
        return std::pair{name.substr(0, digits), name.substr(digits)};
    };
    auto lowerLess = [](std::string_view x, std::string_view y) {
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
            const char cx = AsciiLower(x[i]);
            const char cy = AsciiLower(y[i]);
            if (cx != cy) {
                return cx < cy;
            }
        }
        return x.size() < y.size();
    };
    const auto [textA, numberA] = split(a);
    const auto [textB, numberB] = split(b);
    if (lowerLess(textA, textB) || lowerLess(textB, textA)) {
        return lowerLess(textA, textB);
    }
    // Trailing numbers compare by value: without leading zeros, the shorter one is smaller.
    const auto trim = [](std::string_view n) {
        // Keeps one digit, so "000" becomes "0", never empty; an empty number stays empty and
        // sorts first.
        while (n.size() > 1 && n.front() == '0') {
            n.remove_prefix(1);
        }
        return n;
    };
    const std::string_view valueA = trim(numberA);
    const std::string_view valueB = trim(numberB);
    // "COM2" vs "COM10": value sizes 1 < 2, so COM2 comes first. "COM02" vs "COM2" tie on size and
    // value, so the raw names decide: '0' < '2'. "COM1" comes before "com1" because 'C' < 'c'.
    return std::tuple(valueA.size(), valueA, a) < std::tuple(valueB.size(), valueB, b);
}
