#pragma once
// The machine's serial ports, for the port box: a list filled by one scan of the device setup at
// its first use, or with the names COM1 to COM8 when the scan finds no port.

// One node of a TLList; destroying it leaves its item alone.
template <typename T>
class TLListItem {
public:
    explicit TLListItem(T* data) : Data(data) {}
    TLListItem(const TLListItem&) = delete;
    TLListItem& operator=(const TLListItem&) = delete;

    T* Data;
    TLListItem* NextNode = nullptr;
};

// A singly linked list of items with a cursor for walking it (First, then Next with the item last
// handed out). An owning list destroys its items with it.
template <typename T>
class TLList {
public:
    explicit TLList(bool owns) : Owns(owns) {}
    TLList(const TLList&) = delete;
    TLList& operator=(const TLList&) = delete;
    ~TLList() {
        TLListItem<T>* node = Head;
        while (node != nullptr) {
            TLListItem<T>* next = node->NextNode;
            if (Owns) {
                delete node->Data;
            }
            node->Data = nullptr;
            delete node;
            node = next;
        }
    }

    T* First() {
        if (Count == 0) {
            return nullptr;
        }
        Cursor = Head;
        return Cursor->Data;
    }

    // The item after `item`; null at the end and for an item that is not in the list. Following
    // the item last handed out costs one step; any other item is looked up from the head.
    T* Next(const T* item) {
        if (item == nullptr) {
            return nullptr;
        }
        if (Cursor == nullptr || Cursor->Data != item) {
            Cursor = FindNode(item);
            if (Cursor == nullptr) {
                return nullptr;
            }
        }
        Cursor = Cursor->NextNode;
        return Cursor == nullptr ? nullptr : Cursor->Data;
    }

    TLListItem<T>* FindNode(const T* item) const {
        for (TLListItem<T>* node = Head; node != nullptr; node = node->NextNode) {
            if (node->Data == item) {
                return node;
            }
        }
        return nullptr;
    }

    void Append(T* item) {
        auto* node = new TLListItem<T>(item);
        if (Tail == nullptr) {
            Head = node;
        } else {
            Tail->NextNode = node;
        }
        Tail = node;
        ++Count;
    }

    bool Owns;
    int Count = 0;
    TLListItem<T>* Head = nullptr;
    TLListItem<T>* Tail = nullptr;
    TLListItem<T>* Cursor = nullptr;
};

// One serial port. The texts are owned copies; the three device texts are null for a port that
// the scan did not find (a fixed name) and empty where the device did not give them.
class TSerialPortInfo {
public:
    TSerialPortInfo() = default;
    TSerialPortInfo(const TSerialPortInfo&) = delete;
    TSerialPortInfo& operator=(const TSerialPortInfo&) = delete;
    ~TSerialPortInfo();

    char* PortName = nullptr;
    char* FriendlyName = nullptr;
    char* DeviceDesc = nullptr;
    char* LocationInfo = nullptr;
    bool IsUSB = false;
};

class TScanComs {
public:
    TScanComs() = default;
    TScanComs(const TScanComs&) = delete;
    TScanComs& operator=(const TScanComs&) = delete;

    // Walking the list; the first call fills it and throws when that fails.
    TSerialPortInfo* First();
    TSerialPortInfo* Next(const TSerialPortInfo* item);

    // Scans the ports, or takes COM1 to COM8 when there are none. Throws std::runtime_error
    // "could not get OS version" when the system's version cannot be read.
    void FillList();

    // The record of port `name`, added at the tail when it is new; null when `name` is no port
    // name (at least 4 characters beginning "COM" in any case).
    TSerialPortInfo* AddPort(const char* name);
    // The record whose name equals `name` ignoring case, or null.
    TSerialPortInfo* FindPort(const char* name);

    // Adds the present serial ports of the device setup, in its order.
    void ScanComPorts();

    TLList<TSerialPortInfo> List{true};
};
