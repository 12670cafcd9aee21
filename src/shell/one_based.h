#pragma once

#include <cstddef>
#include <vector>

namespace quillor {

// A list numbered from 1, as the wire and the settings files number it. Element 0 exists but is
// never used, so list[n] means the same n as the file or the message.
template <typename T>
class OneBased {
  public:
    OneBased() : items_(1) {}

    void resize(std::size_t count) { items_.resize(count + 1); }
    std::size_t size() const { return items_.size() - 1; }
    bool empty() const { return size() == 0; }
    bool contains(std::size_t index) const { return index >= 1 && index < items_.size(); }

    T& operator[](std::size_t index) { return items_[index]; }
    const T& operator[](std::size_t index) const { return items_[index]; }

    // Iterates 1..size().
    auto begin() { return items_.begin() + 1; }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin() + 1; }
    auto end() const { return items_.end(); }

  private:
    std::vector<T> items_;
};

}  // namespace quillor
