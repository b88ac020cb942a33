// Slots are numbered from 1, as the program's buttons and settings keys number them.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

namespace zarvo {

inline constexpr int LauncherSlots = 4; // RUN1..RUN4, the bar's button1..button4
inline constexpr int LinkSlots = 3;     // Title1/File1..Title3/File3 of a drop's section

template <typename T, int Count> class SlotArray {
public:
    T& operator[](int slot) { return items_.at(index(slot)); }
    const T& operator[](int slot) const { return items_.at(index(slot)); }
    static constexpr int first = 1;
    static constexpr int last = Count;

private:
    static std::size_t index(int slot) {
        if (slot < 1 || slot > Count) throw std::out_of_range("slot number out of range");
        return static_cast<std::size_t>(slot - 1);
    }
    std::array<T, Count> items_{};
};

} // namespace zarvo
