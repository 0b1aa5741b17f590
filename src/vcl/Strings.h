#pragma once
// A list of texts (the lines of a memo, the items of a combo box or radio group). The control
// that shows the list hears of every change through OnChange.
#include <functional>
#include <string>
#include <vector>

class TStrings {
public:
    int Add(const std::string& text);
    void Insert(int index, const std::string& text);
    void Delete(int index);
    void Clear();

    int GetCount() const { return static_cast<int>(items_.size()); }
    // Raises EStringListError for an index out of range.
    const std::string& Get(int index) const;
    void Put(int index, const std::string& text);
    const std::string& operator[](int index) const { return Get(index); }
    int IndexOf(const std::string& text) const;
    const std::vector<std::string>& Items() const { return items_; }

    // All lines, each ended with a line feed; setting splits at LF or CR LF.
    std::string GetText() const;
    void SetText(const std::string& text);

    // Replaces the content without running OnChange: for a control taking over what the worker
    // typed into its widget.
    void Reset(std::vector<std::string> items) { items_ = std::move(items); }

    std::function<void()> OnChange;

private:
    void Changed();
    void CheckIndex(int index, bool endAllowed) const;

    std::vector<std::string> items_;
};
