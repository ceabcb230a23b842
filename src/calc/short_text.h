// A text of at most N bytes kept inline, so state fields and formatted numbers never allocate.
// Appends past the capacity are cut off rather than overflowing.
#pragma once
#include <cstddef>
#include <string_view>

namespace toneria {

template <std::size_t N>
class ShortText {
 public:
  constexpr ShortText() = default;
  constexpr ShortText(std::string_view s) { append(s); }  // NOLINT: implicit by design

  constexpr ShortText& append(std::string_view s) {
    for (char c : s) {
      if (size_ == N) break;
      data_[size_++] = c;
    }
    data_[size_] = '\0';
    return *this;
  }
  constexpr ShortText& append(char c) { return append(std::string_view(&c, 1)); }
  constexpr void clear() {
    size_ = 0;
    data_[0] = '\0';
  }
  constexpr std::string_view view() const { return std::string_view(data_, size_); }
  constexpr const char* c_str() const { return data_; }
  constexpr std::size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr bool operator==(std::string_view s) const { return view() == s; }

 private:
  char data_[N + 1] = {};
  std::size_t size_ = 0;
};

}  // namespace toneria
