/*
 * TStrings keeps its texts in a vector and hands each change to Changed, which runs OnChange so
 * the control showing the list can refresh. Calls taking an index check it first and throw
 * EStringListError, so a bad index changes nothing and notifies nobody.
 */
#include "Strings.h"

#include <algorithm>

#include "Exceptions.h"

namespace {
class EStringListError : public Exception {
public:
    using Exception::Exception;
};
}  // namespace

void TStrings::CheckIndex(int index, bool endAllowed) const {
    // endAllowed admits index == count for Insert, which then appends: with 3 items Insert(3)
    // works, Delete(3) throws.
    if (index < 0 || index > GetCount() || (index == GetCount() && !endAllowed))
        throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

int TStrings::Add(const std::string& text) {
    items_.push_back(text);
    Changed();
    return GetCount() - 1;
}

void TStrings::Insert(int index, const std::string& text) {
    CheckIndex(index, true);
    items_.insert(items_.begin() + index, text);
    Changed();
}

void TStrings::Delete(int index) {
    CheckIndex(index, false);
    items_.erase(items_.begin() + index);
    Changed();
}

void TStrings::Clear() {
    // An already empty list stays silent.
    if (items_.empty())
        return;
    items_.clear();
    Changed();
}

const std::string& TStrings::Get(int index) const {
    CheckIndex(index, false);
    return items_[static_cast<std::size_t>(index)];
}

void TStrings::Put(int index, const std::string& text) {
    CheckIndex(index, false);
    items_[static_cast<std::size_t>(index)] = text;
    Changed();
}

int TStrings::IndexOf(const std::string& text) const {
    const auto found = std::find(items_.begin(), items_.end(), text);
    // The first exact, case-sensitive match; -1 when absent.
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

std::string TStrings::GetText() const {
    std::string text;
    for (const std::string& item : items_)
        text += item + "\n";
    return text;
}

void TStrings::SetText(const std::string& text) {
    items_.clear();
    std::size_t start = 0;
    // A final LF adds no empty line: "a\r\nb\n" gives "a" and "b". Empty text leaves the list
    // empty yet still notifies.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        items_.push_back(line);
        start = end + 1;
    }
    Changed();
}

void TStrings::Changed() {
    if (OnChange)
        OnChange();
}
